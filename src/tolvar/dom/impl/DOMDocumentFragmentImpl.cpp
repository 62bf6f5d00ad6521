/*
 * Builds, copies and recycles document fragments, whose memory is the owner document's: cloning
 * goes through the document, and release hands the object back under the fragment kind, for a
 * later fragment to be built in its place.
 */
#include <tolvar/dom/impl/DOMDocumentFragmentImpl.hpp>

#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

namespace tolvar {

namespace {

const XMLCh gFragmentName[] = { '#', 'd', 'o', 'c', 'u', 'm', 'e', 'n', 't', '-', 'f', 'r', 'a', 'g', 'm', 'e', 'n',
    't', 0 };

} // namespace

DOMDocumentFragmentImpl::DOMDocumentFragmentImpl(DOMDocument* ownerDoc)
    : DOMParentPartOf(ownerDoc)
{
    TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMDocumentFragmentImpl, 0);
    TOLVAR_DOM_CHECK_PARENT_LAYOUT(DOMDocumentFragmentImpl);
}

DOMDocumentFragmentImpl::DOMDocumentFragmentImpl(const DOMDocumentFragmentImpl& other, bool deep)
    : DOMParentPartOf(other)
{
    if (deep)
        fParent.cloneChildren(&other);
}

DOMDocumentFragmentImpl::~DOMDocumentFragmentImpl()
{
}

const XMLCh* DOMDocumentFragmentImpl::getNodeName() const
{
    return gFragmentName;
}

short DOMDocumentFragmentImpl::getNodeType() const
{
    return DOMNode::DOCUMENT_FRAGMENT_NODE;
}

DOMNode* DOMDocumentFragmentImpl::cloneNode(bool deep) const
{
    DOMDocumentImpl* const doc = static_cast<DOMDocumentImpl*>(fParent.fOwnerDocument);
    return doc->cloneNodeOf(*this, DOMDocumentImpl::KIND_FRAGMENT, deep);
}

void DOMDocumentFragmentImpl::release()
{
    // The order matters: the owner is fetched and the parent part released while this object is
    // whole, and the push comes last, as the memory may be handed out again from then on.
    DOMDocumentImpl* const doc = fNode.prepareRelease();
    fParent.release();
    doc->release(this, DOMDocumentImpl::KIND_FRAGMENT);
}

} // namespace tolvar
