#include <tolvar/dom/impl/DOMNodeIteratorImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

namespace tolvar {

DOMNodeIteratorImpl::DOMNodeIteratorImpl(DOMDocument* doc, DOMNode* root, unsigned long whatToShow,
    DOMNodeFilter* nodeFilter, bool expandEntityRef)
    : fRoot(root)
    , fDocument(doc)
    , fWhatToShow(whatToShow)
    , fNodeFilter(nodeFilter)
    , fExpandEntityReferences(expandEntityRef)
    , fDetached(false)
{
}

DOMNodeIteratorImpl::DOMNodeIteratorImpl(const DOMNodeIteratorImpl& other)
    : DOMNodeIterator(other)
    , fRoot(other.fRoot)
    , fDocument(other.fDocument)
    , fWhatToShow(other.fWhatToShow)
    , fNodeFilter(other.fNodeFilter)
    , fExpandEntityReferences(other.fExpandEntityReferences)
    , fDetached(other.fDetached)
{
}

DOMNodeIteratorImpl::~DOMNodeIteratorImpl()
{
}

void DOMNodeIteratorImpl::detach()
{
    fDetached = true;
    static_cast<DOMDocumentImpl*>(fDocument)->removeNodeIterator(this);
}

void DOMNodeIteratorImpl::removeNode(DOMNode*)
{
    if (fDetached)
        throw DOMException(DOMException::INVALID_STATE_ERR, 0);
}

} // namespace tolvar
