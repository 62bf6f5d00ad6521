/*
 * Implements a text node mostly by delegation: flags and release preparation go to fNode, the data
 * to fCharacterData, and cloning, creation and disposal to the owning document, which is told the
 * node's kind. The whole-text operations always throw.
 */
#include <tolvar/dom/impl/DOMTextImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

namespace tolvar {

namespace {

const XMLCh gTextName[] = { '#', 't', 'e', 'x', 't', 0 };

} // namespace

DOMTextImpl::DOMTextImpl(const DOMTextImpl& other, bool)
    : DOMCharacterDataPartOf(other)
{
}

DOMTextImpl::~DOMTextImpl()
{
}

const XMLCh* DOMTextImpl::getNodeName() const
{
    return gTextName;
}

short DOMTextImpl::getNodeType() const
{
    return DOMNode::TEXT_NODE;
}

DOMNode* DOMTextImpl::cloneNode(bool deep) const
{
    return fCharacterData.fDocument->cloneNodeOf(*this, DOMDocumentImpl::KIND_TEXT, deep);
}

void DOMTextImpl::release()
{
    // The document is fetched first and called last: once it has been given this node, no member
    // is touched again.
    DOMDocumentImpl* const doc = fNode.prepareRelease();
    fCharacterData.releaseBuffer();
    doc->release(this, DOMDocumentImpl::KIND_TEXT);
}

DOMText* DOMTextImpl::splitText(unsigned long offset)
{
    // Checked before the unsigned subtraction below, which would wrap for an offset past the
    // length. Splitting "hello" at 2 copies 5 - 2 = 3 units, "llo", into the new node.
    fCharacterData.checkSplit(this, offset);
    DOMText* const newText = fCharacterData.fDocument->createTextNode(substringData(offset, getLength() - offset));
    fCharacterData.finishSplit(this, newText, offset);
    return newText;
}

bool DOMTextImpl::getIsWhitespaceInElementContent() const
{
    return isIgnorableWhitespace();
}

const XMLCh* DOMTextImpl::getWholeText()
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

DOMText* DOMTextImpl::replaceWholeText(const XMLCh*)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

bool DOMTextImpl::isIgnorableWhitespace() const
{
    return fNode.isIgnorableWhitespace();
}

void DOMTextImpl::setIgnorableWhitespace(bool ignorable)
{
    fNode.setFlag(DOMNodeImpl::IGNORABLEWS, ignorable);
}

} // namespace tolvar
