/*
 * Implements the CDATA section node by forwarding most work to the parts its base templates stack
 * together: fNode, fParent and fCharacterData. What it adds itself is its name, type and storage
 * kind, the order of release, and a split that yields another CDATA section.
 */
#include <tolvar/dom/impl/DOMCDATASectionImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

namespace tolvar {

namespace {

const XMLCh gCDATAName[]
    = { '#', 'c', 'd', 'a', 't', 'a', '-', 's', 'e', 'c', 't', 'i', 'o', 'n', 0 };

} // namespace

DOMCDATASectionImpl::DOMCDATASectionImpl(DOMDocument* ownerDoc, const XMLCh* data)
    : DOMCharacterDataPartOf(ownerDoc, data)
{
    // Checked at compile time. The casts in DOMCasts.hpp reach the parts by offset alone, so a
    // reordered base must fail here.
    TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMCDATASectionImpl, 0);
    TOLVAR_DOM_CHECK_PARENT_LAYOUT(DOMCDATASectionImpl);
    TOLVAR_DOM_CHECK_CHILD_LAYOUT(DOMCDATASectionImpl, true);
}

// The deep flag is ignored because there are no children to copy.
DOMCDATASectionImpl::DOMCDATASectionImpl(const DOMCDATASectionImpl& other, bool)
    : DOMCharacterDataPartOf(other)
{
}

DOMCDATASectionImpl::~DOMCDATASectionImpl()
{
}

const XMLCh* DOMCDATASectionImpl::getNodeName() const
{
    return gCDATAName;
}

short DOMCDATASectionImpl::getNodeType() const
{
    return DOMNode::CDATA_SECTION_NODE;
}

DOMNode* DOMCDATASectionImpl::cloneNode(bool deep) const
{
    return fCharacterData.fDocument->cloneNodeOf(*this, DOMDocumentImpl::KIND_CDATA, deep);
}

void DOMCDATASectionImpl::release()
{
    // The document is fetched first and the object's own storage handed back last, after its parts
    // have let go.
    DOMDocumentImpl* const doc = fNode.prepareRelease();
    fParent.release();
    fCharacterData.releaseBuffer();
    doc->release(this, DOMDocumentImpl::KIND_CDATA);
}

void DOMCDATASectionImpl::normalize()
{
    fNode.normalize();
}

bool DOMCDATASectionImpl::isEqualNode(const DOMNode* arg) const
{
    return fNode.isEqualNode(arg);
}

DOMText* DOMCDATASectionImpl::splitText(unsigned long offset)
{
    fCharacterData.checkSplit(this, offset);
    // Copies the tail before finishSplit shortens this node: splitting abcdef at 2 gives the new
    // section 4 units, cdef.
    DOMText* const newText
        = fCharacterData.fDocument->createCDATASection(substringData(offset, getLength() - offset));
    fCharacterData.finishSplit(this, newText, offset);
    return newText;
}

bool DOMCDATASectionImpl::getIsWhitespaceInElementContent() const
{
    return isIgnorableWhitespace();
}

const XMLCh* DOMCDATASectionImpl::getWholeText()
{
    // Thrown on every call, so code holding a DOMText pointer must check getNodeType first.
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

DOMText* DOMCDATASectionImpl::replaceWholeText(const XMLCh*)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

bool DOMCDATASectionImpl::isIgnorableWhitespace() const
{
    return fNode.isIgnorableWhitespace();
}

} // namespace tolvar
