#include <tolvar/dom/impl/DOMRangeImpl.hpp>

#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

namespace tolvar {

namespace {

bool isTextLike(const DOMNode* node)
{
    switch (node->getNodeType()) {
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
    case DOMNode::COMMENT_NODE:
        return true;
    default:
        return false;
    }
}

unsigned long indexOf(const DOMNode* node)
{
    unsigned long index = 0;
    for (const DOMNode* sibling = node->getPreviousSibling(); sibling; sibling = sibling->getPreviousSibling())
        ++index;
    return index;
}

bool isSelfOrAncestor(const DOMNode* candidate, const DOMNode* node)
{
    for (; node; node = node->getParentNode()) {
        if (node == candidate)
            return true;
    }
    return false;
}

} // namespace

DOMRangeImpl::DOMRangeImpl(DOMDocument* doc)
    : fStartNode(doc)
    , fStartIndex(0)
    , fEndNode(doc)
    , fEndIndex(0)
    , fDoc(doc)
    , fDetached(false)
    , fRemovingNode(0)
{
}

DOMRangeImpl::DOMRangeImpl(const DOMRangeImpl& other)
    : DOMRange(other)
    , fStartNode(other.fStartNode)
    , fStartIndex(other.fStartIndex)
    , fEndNode(other.fEndNode)
    , fEndIndex(other.fEndIndex)
    , fDoc(other.fDoc)
    , fDetached(other.fDetached)
    , fRemovingNode(other.fRemovingNode)
{
}

DOMRangeImpl::~DOMRangeImpl()
{
}

void DOMRangeImpl::checkAttached() const
{
    if (fDetached)
        throw DOMException(DOMException::INVALID_STATE_ERR, 0);
}

DOMNode* DOMRangeImpl::getStartContainer() const
{
    checkAttached();
    return fStartNode;
}

unsigned long DOMRangeImpl::getStartOffset() const
{
    checkAttached();
    return fStartIndex;
}

DOMNode* DOMRangeImpl::getEndContainer() const
{
    checkAttached();
    return fEndNode;
}

unsigned long DOMRangeImpl::getEndOffset() const
{
    checkAttached();
    return fEndIndex;
}

bool DOMRangeImpl::getCollapsed() const
{
    checkAttached();
    return fStartNode == fEndNode && fStartIndex == fEndIndex;
}

void DOMRangeImpl::detach()
{
    checkAttached();
    fDetached = true;
    static_cast<DOMDocumentImpl*>(fDoc)->removeRange(this);
}

void DOMRangeImpl::setStartContainer(const DOMNode* node)
{
    checkAttached();
    fStartNode = const_cast<DOMNode*>(node);
}

void DOMRangeImpl::setStartOffset(unsigned long offset)
{
    checkAttached();
    fStartIndex = offset;
}

void DOMRangeImpl::setEndContainer(const DOMNode* node)
{
    checkAttached();
    fEndNode = const_cast<DOMNode*>(node);
}

void DOMRangeImpl::setEndOffset(unsigned long offset)
{
    checkAttached();
    fEndIndex = offset;
}

void DOMRangeImpl::updateRangeForInsertedNode(DOMNode* node)
{
    if (!node)
        return;
    DOMNode* const parent = node->getParentNode();
    if (!parent)
        return;
    const unsigned long index = indexOf(node);
    if (fStartNode == parent && index < fStartIndex)
        ++fStartIndex;
    if (fEndNode == parent && index < fEndIndex)
        ++fEndIndex;
}

void DOMRangeImpl::updateRangeForDeletedNode(DOMNode* node)
{
    if (!node || node == fRemovingNode)
        return;
    DOMNode* const parent = node->getParentNode();
    if (!parent)
        return;
    const unsigned long index = indexOf(node);
    if (fStartNode == parent && index < fStartIndex)
        --fStartIndex;
    if (fEndNode == parent && index < fEndIndex)
        --fEndIndex;
    if (fStartNode == parent && fEndNode == parent)
        return;
    // A boundary inside the removed subtree moves to where it was.
    if (isSelfOrAncestor(node, fStartNode)) {
        fStartNode = parent;
        fStartIndex = index;
    }
    if (isSelfOrAncestor(node, fEndNode)) {
        fEndNode = parent;
        fEndIndex = index;
    }
}

void DOMRangeImpl::receiveReplacedText(DOMNode* node)
{
    if (!node || !isTextLike(node))
        return;
    if (fStartNode == node)
        fStartIndex = 0;
    if (fEndNode == node)
        fEndIndex = 0;
}

void DOMRangeImpl::updateRangeForInsertedText(DOMNode* node, unsigned long offset, int count)
{
    if (!node || !isTextLike(node))
        return;
    if (fStartNode == node && fStartIndex > offset)
        fStartIndex += count;
    if (fEndNode == node && fEndIndex > offset)
        fEndIndex += count;
}

void DOMRangeImpl::updateRangeForDeletedText(DOMNode* node, unsigned long offset, int count)
{
    if (!node || !isTextLike(node))
        return;
    const unsigned long end = offset + static_cast<unsigned long>(count);
    if (fStartNode == node) {
        if (end < fStartIndex)
            fStartIndex -= count;
        else if (offset < fStartIndex)
            fStartIndex = offset;
    }
    if (fEndNode == node) {
        if (end < fEndIndex)
            fEndIndex -= count;
        else if (offset < fEndIndex)
            fEndIndex = offset;
    }
}

void DOMRangeImpl::updateSplitInfo(DOMNode* oldNode, DOMNode* newNode, unsigned long offset)
{
    if (!oldNode || !newNode || !isTextLike(oldNode))
        return;
    if (fStartNode == oldNode && fStartIndex > offset) {
        fStartNode = newNode;
        fStartIndex -= offset;
    }
    if (fEndNode == oldNode && fEndIndex > offset) {
        fEndNode = newNode;
        fEndIndex -= offset;
    }
}

} // namespace tolvar
