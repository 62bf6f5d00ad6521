/*
 * Combines a fixed target, an optional base URI and a character data part that does the work on
 * the text. The data methods hand that part this node along with their arguments, since the part
 * holds the text but is not itself the node. Its document pointer also serves for copying strings,
 * cloning and making the second half of a split.
 */
#include <tolvar/dom/impl/DOMProcessingInstructionImpl.hpp>

#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

namespace tolvar {

DOMProcessingInstructionImpl::DOMProcessingInstructionImpl(DOMDocument* ownerDoc, const XMLCh* target,
    const XMLCh* data)
    : DOMChildPartOf(ownerDoc)
    , fCharacterData(ownerDoc, data)
    , fTarget(0)
    , fBaseURI(0)
{
    TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMProcessingInstructionImpl, 0);
    TOLVAR_DOM_CHECK_CHILD_LAYOUT(DOMProcessingInstructionImpl, false);
    fNode.setFlag(DOMNodeImpl::LEAFNODETYPE, true);
    fTarget = fCharacterData.fDocument->cloneString(target);
}

// The target and base URI strings are shared with the original; setBaseURI replaces the pointer
// only, so neither node disturbs the other.
DOMProcessingInstructionImpl::DOMProcessingInstructionImpl(const DOMProcessingInstructionImpl& other, bool)
    : DOMChildPartOf(other)
    , fCharacterData(other.fCharacterData)
    , fTarget(other.fTarget)
    , fBaseURI(other.fBaseURI)
{
}

DOMProcessingInstructionImpl::~DOMProcessingInstructionImpl()
{
}

const XMLCh* DOMProcessingInstructionImpl::getNodeName() const
{
    return fTarget;
}

short DOMProcessingInstructionImpl::getNodeType() const
{
    return DOMNode::PROCESSING_INSTRUCTION_NODE;
}

const XMLCh* DOMProcessingInstructionImpl::getNodeValue() const
{
    return fCharacterData.getNodeValue();
}

void DOMProcessingInstructionImpl::setNodeValue(const XMLCh* value)
{
    fCharacterData.setNodeValue(this, value);
}

DOMNode* DOMProcessingInstructionImpl::cloneNode(bool deep) const
{
    return fCharacterData.fDocument->cloneNodeOf(*this, DOMDocumentImpl::KIND_PI, deep);
}

const XMLCh* DOMProcessingInstructionImpl::getBaseURI() const
{
    // Without a base URI of its own the node answers with that of its owner node, which is the
    // parent while it is linked in.
    return fBaseURI ? fBaseURI : DOMNodeImpl::baseURIOf(fNode.fOwnerNode);
}

void DOMProcessingInstructionImpl::release()
{
    DOMDocumentImpl* const doc = fNode.prepareRelease();
    // The text buffer has to be given back before the document takes the node, since the member
    // must not be touched after that.
    fCharacterData.releaseBuffer();
    doc->release(this, DOMDocumentImpl::KIND_PI);
}

const XMLCh* DOMProcessingInstructionImpl::getTarget() const
{
    return fTarget;
}

const XMLCh* DOMProcessingInstructionImpl::getData() const
{
    return fCharacterData.getData();
}

void DOMProcessingInstructionImpl::setData(const XMLCh* data)
{
    fCharacterData.setData(this, data);
}

void DOMProcessingInstructionImpl::setBaseURI(const XMLCh* baseURI)
{
    fBaseURI = fCharacterData.fDocument->cloneString(baseURI);
}

void DOMProcessingInstructionImpl::deleteData(unsigned long offset, unsigned long count)
{
    fCharacterData.deleteData(this, offset, count);
}

const XMLCh* DOMProcessingInstructionImpl::substringData(unsigned long offset, unsigned long count) const
{
    return fCharacterData.substringData(this, offset, count);
}

DOMProcessingInstruction* DOMProcessingInstructionImpl::splitText(unsigned long offset)
{
    // The offset is checked before anything is made. Splitting "abcdef" at 2 creates an
    // instruction with the same target and the 6 - 2 = 4 characters "cdef", taken while this node
    // still has its whole text; finishSplit then gets both nodes and the offset.
    fCharacterData.checkSplit(this, offset);
    DOMProcessingInstruction* const newPI = fCharacterData.fDocument->createProcessingInstruction(
        fTarget, substringData(offset, fCharacterData.getLength() - offset));
    fCharacterData.finishSplit(this, newPI, offset);
    return newPI;
}

} // namespace tolvar
