/*
 * Implements a DOM range: two boundary points, each a container and an offset, over one document's
 * tree. setStart, setEnd and the relative setters validate a point, store it and collapse the
 * range if start and end would be out of order. The content operations run through
 * traverseContents, which picks one of four walks by how the containers are related and hands the
 * nodes on to be checked, cloned, extracted or deleted. The update and receive methods shift the
 * stored boundaries as nodes and text change. After detach, methods that call checkAttached throw
 * INVALID_STATE_ERR.
 */
#include <tolvar/dom/impl/DOMRangeImpl.hpp>

#include <tolvar/dom/DOMCharacterData.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMProcessingInstruction.hpp>
#include <tolvar/dom/DOMRangeException.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMCommentImpl.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMProcessingInstructionImpl.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

namespace {

DOMDocumentImpl* implOf(DOMDocument* doc)
{
    return static_cast<DOMDocumentImpl*>(doc);
}

[[noreturn]] void domError(const short code)
{
    throw DOMException(code, 0);
}

[[noreturn]] void rangeError(const DOMRangeException::RangeExceptionCode code)
{
    throw DOMRangeException(code, 0);
}

// Decides how an offset is read: in these four node types it counts characters, in other nodes
// children. Null is accepted and is not text-like, so a null container takes the child-based
// paths.
bool isTextLike(const DOMNode* node)
{
    if (!node)
        return false;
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

// The data of a text-like node.
struct TextOf {
    explicit TextOf(const DOMNode* node)
    {
        if (node->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE) {
            data = static_cast<const DOMProcessingInstruction*>(node)->getData();
            length = XMLString::stringLen(data);
        } else {
            const DOMCharacterData* const text = static_cast<const DOMCharacterData*>(node);
            data = text->getData();
            length = text->getLength();
        }
    }

    // The offset, no further than the end.
    unsigned long clamp(const unsigned long offset) const { return offset < length ? offset : length; }

    const XMLCh* data;
    unsigned long length;
};

bool isReadOnly(const DOMNode* node)
{
    return castToNodeImpl(node)->isReadOnly();
}

unsigned long indexOf(const DOMNode* child)
{
    unsigned long index = 0;
    for (const DOMNode* sibling = child->getPreviousSibling(); sibling; sibling = sibling->getPreviousSibling())
        ++index;
    return index;
}

// The child at index, or null when the children run out first.
DOMNode* childAt(const DOMNode* parent, unsigned long index)
{
    if (!parent)
        return 0;
    DOMNode* kid = parent->getFirstChild();
    for (; kid && index > 0; --index)
        kid = kid->getNextSibling();
    return kid;
}

unsigned long childCount(const DOMNode* parent)
{
    unsigned long count = 0;
    for (const DOMNode* kid = parent->getFirstChild(); kid; kid = kid->getNextSibling())
        ++count;
    return count;
}

// Characters of a text-like node, children of any other.
unsigned long lengthOf(const DOMNode* node)
{
    return isTextLike(node) ? TextOf(node).length : childCount(node);
}

bool isAncestorOrSelf(const DOMNode* candidate, const DOMNode* node)
{
    for (; node; node = node->getParentNode()) {
        if (node == candidate)
            return true;
    }
    return false;
}

// Whether a removed node holds the container: only a node with children
// can be more than the container itself.
bool holds(const DOMNode* removed, const DOMNode* container)
{
    if (removed == container)
        return true;
    return container && removed->getFirstChild() && isAncestorOrSelf(removed, container);
}

// The ancestor of node (or node) whose parent is parent, or null.
DOMNode* childOnLine(const DOMNode* node, const DOMNode* parent)
{
    if (!parent)
        return 0;
    for (const DOMNode* up = node; up; up = up->getParentNode()) {
        if (up->getParentNode() == parent)
            return const_cast<DOMNode*>(up);
    }
    return 0;
}

unsigned long depthOf(const DOMNode* node)
{
    unsigned long depth = 0;
    for (const DOMNode* up = node->getParentNode(); up; up = up->getParentNode())
        ++depth;
    return depth;
}

// a and b raised to one depth, then together until they share a parent
// (both tops, with a null parent, when they are in different trees).
void raiseToSiblings(const DOMNode*& a, const DOMNode*& b)
{
    unsigned long depthA = depthOf(a);
    unsigned long depthB = depthOf(b);
    for (; depthA > depthB; --depthA)
        a = a->getParentNode();
    for (; depthB > depthA; --depthB)
        b = b->getParentNode();
    // Both nodes are now equally deep, so lifting them in step brings them to the shared parent
    // together. If one held the other, the raise above has already made them equal and the loop
    // does not run.
    while (a != b && a->getParentNode() != b->getParentNode()) {
        a = a->getParentNode();
        b = b->getParentNode();
    }
}

// Returns null when just one node is null or the two lie in different trees. After the raise,
// equal nodes mean that one held the other and is itself the answer.
DOMNode* commonAncestorOf(const DOMNode* a, const DOMNode* b)
{
    if (a == b)
        return const_cast<DOMNode*>(a);
    if (!a || !b)
        return 0;
    raiseToSiblings(a, b);
    return a == b ? const_cast<DOMNode*>(a) : a->getParentNode();
}

// Where point B lies against point A: -1 before, 0 at, 1 after.
short comparePoints(const DOMNode* aNode, const unsigned long aOffset, const DOMNode* bNode,
    const unsigned long bOffset)
{
    if (aNode == bNode)
        return aOffset < bOffset ? 1 : (aOffset == bOffset ? 0 : -1);
    if (!aNode || !bNode)
        return -1;
    // B's container holds A's, so the child c that leads to A is set against B's offset. With c at
    // index 2, an offset of 3 puts B after A and gives 1, while 2 puts B just before c and gives
    // -1. The next test is the mirror case.
    if (const DOMNode* const c = childOnLine(aNode, bNode))
        return indexOf(c) < bOffset ? 1 : -1;
    if (const DOMNode* const c = childOnLine(bNode, aNode))
        return indexOf(c) < aOffset ? -1 : 1;
    raiseToSiblings(aNode, bNode);
    // Neither container holds the other, so the order of the two sibling ancestors decides and the
    // offsets do not matter.
    for (const DOMNode* s = aNode->getNextSibling(); s; s = s->getNextSibling()) {
        if (s == bNode)
            return 1;
    }
    return -1;
}

// The node after node in document order (its first child first when
// visitChildren), or null at the end of the tree.
DOMNode* nextInDocument(const DOMNode* node, const bool visitChildren)
{
    if (!node)
        return 0;
    if (visitChildren) {
        if (DOMNode* const first = node->getFirstChild())
            return first;
    }
    for (const DOMNode* up = node; up; up = up->getParentNode()) {
        if (DOMNode* const next = up->getNextSibling())
            return next;
    }
    return 0;
}

bool isLegalContainedNode(const DOMNode* node)
{
    if (!node)
        return false;
    switch (node->getNodeType()) {
    case DOMNode::ATTRIBUTE_NODE:
    case DOMNode::ENTITY_NODE:
    case DOMNode::DOCUMENT_NODE:
    case DOMNode::DOCUMENT_FRAGMENT_NODE:
    case DOMNode::NOTATION_NODE:
        return false;
    default:
        return true;
    }
}

// The tree of the node hangs from an attribute, a document or a fragment.
bool hasLegalRootContainer(const DOMNode* node)
{
    if (!node)
        return false;
    const DOMNode* top = node;
    while (const DOMNode* const parent = top->getParentNode())
        top = parent;
    switch (top->getNodeType()) {
    case DOMNode::ATTRIBUTE_NODE:
    case DOMNode::DOCUMENT_NODE:
    case DOMNode::DOCUMENT_FRAGMENT_NODE:
        return true;
    default:
        return false;
    }
}

// No document type, entity or notation at or above the node.
bool hasLegalAncestry(const DOMNode* node)
{
    for (; node; node = node->getParentNode()) {
        switch (node->getNodeType()) {
        case DOMNode::ENTITY_NODE:
        case DOMNode::DOCUMENT_TYPE_NODE:
        case DOMNode::NOTATION_NODE:
            return false;
        default:
            break;
        }
    }
    return true;
}

// The node a boundary selects: the child at the offset, or the container
// itself when it is text-like or has no such child.
DOMNode* selectedNode(DOMNode* container, const unsigned long offset)
{
    if (isTextLike(container))
        return container;
    DOMNode* const kid = childAt(container, offset);
    return kid ? kid : container;
}

// The child before the offset, or the container (text-like, offset 0, no
// such child).
DOMNode* selectedNodeBefore(DOMNode* container, const unsigned long offset)
{
    if (offset == 0)
        return container;
    return selectedNode(container, offset - 1);
}

void deleteText(DOMNode* node, const unsigned long offset, const unsigned long count)
{
    if (node->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE)
        static_cast<DOMProcessingInstructionImpl*>(node)->deleteData(offset, count);
    else
        static_cast<DOMCharacterData*>(node)->deleteData(offset, count);
}

void splitText(DOMNode* node, const unsigned long offset)
{
    switch (node->getNodeType()) {
    case DOMNode::COMMENT_NODE:
        static_cast<DOMCommentImpl*>(node)->splitText(offset);
        break;
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
        static_cast<DOMProcessingInstructionImpl*>(node)->splitText(offset);
        break;
    default:
        static_cast<DOMText*>(node)->splitText(offset);
        break;
    }
}

// Sets node's value to count characters of text (which node's value may
// hold) through a terminated copy.
void setTextPiece(DOMNode* node, XMLBuffer& work, const XMLCh* text, const unsigned long count)
{
    work.clear();
    if (count)
        work.append(text, static_cast<unsigned int>(count));
    node->setNodeValue(work.terminatedText());
}

// Whether parent takes node (each child of a fragment) as its child, under
// the parent's and, for a document, the document's own rules; else
// HIERARCHY_REQUEST_ERR. A node held by a read-only parent cannot leave it.
void checkInsertion(const DOMNode* parent, const DOMNode* node)
{
    const bool isFragment = node->getNodeType() == DOMNode::DOCUMENT_FRAGMENT_NODE;
    unsigned long elements = 0;
    if (isFragment) {
        for (const DOMNode* kid = node->getFirstChild(); kid; kid = kid->getNextSibling()) {
            if (!DOMDocumentImpl::isKidOK(parent, kid))
                domError(DOMException::HIERARCHY_REQUEST_ERR);
            if (kid->getNodeType() == DOMNode::ELEMENT_NODE)
                ++elements;
        }
    } else {
        if (!DOMDocumentImpl::isKidOK(parent, node))
            domError(DOMException::HIERARCHY_REQUEST_ERR);
        if (node->getNodeType() == DOMNode::ELEMENT_NODE)
            elements = 1;
    }
    if (parent->getNodeType() == DOMNode::DOCUMENT_NODE) {
        const DOMDocument* const doc = static_cast<const DOMDocument*>(parent);
        if ((elements && doc->getDocumentElement()) || elements > 1)
            domError(DOMException::HIERARCHY_REQUEST_ERR);
        if (node->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE && doc->getDoctype())
            domError(DOMException::HIERARCHY_REQUEST_ERR);
    }
    if (!isFragment) {
        if (const DOMNode* const oldParent = node->getParentNode()) {
            if (isReadOnly(oldParent))
                domError(DOMException::NO_MODIFICATION_ALLOWED_ERR);
        }
    }
}

// A subtree that an extraction moves: no document type (a fragment cannot
// hold one) and nothing read-only, checked in document order.
void checkMovableSubtree(const DOMNode* top)
{
    const DOMNode* node = top;
    // Walks the subtree without recursion, so a deep tree does not use up the stack.
    for (;;) {
        if (node->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE)
            domError(DOMException::HIERARCHY_REQUEST_ERR);
        if (isReadOnly(node))
            domError(DOMException::NO_MODIFICATION_ALLOWED_ERR);
        if (const DOMNode* const first = node->getFirstChild()) {
            node = first;
            continue;
        }
        // Climbs from the end of a branch until a node has a next sibling. Reaching top ends the
        // walk before its own sibling is looked at, so nothing outside the subtree is checked.
        while (node != top && !node->getNextSibling())
            node = node->getParentNode();
        if (node == top)
            return;
        node = node->getNextSibling();
    }
}

// Clears the range's removal target however the removal ends.
class RemovingNode {
public:
    RemovingNode(DOMNode*& slot, DOMNode* node)
        : fSlot(slot)
    {
        fSlot = node;
    }
    ~RemovingNode() { fSlot = 0; }

private:
    RemovingNode(const RemovingNode&) = delete;
    RemovingNode& operator=(const RemovingNode&) = delete;

    DOMNode*& fSlot;
};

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

// ---------------------------------------------------------------------------
//  Checks
// ---------------------------------------------------------------------------

void DOMRangeImpl::checkAttached() const
{
    if (fDetached)
        domError(DOMException::INVALID_STATE_ERR);
}

void DOMRangeImpl::validateNode(const DOMNode* node) const
{
    checkAttached();
    if (!node || !hasLegalAncestry(node))
        rangeError(DOMRangeException::INVALID_NODE_TYPE_ERR);
}

// An offset equal to the length is allowed, since a boundary may lie after the last character or
// child. With three children, 3 passes, while 4 finds kid null on the last turn and throws. Null
// is not handled, so validateNode must come first.
void DOMRangeImpl::checkIndex(const DOMNode* node, const unsigned long offset) const
{
    if (isTextLike(node)) {
        if (offset > TextOf(node).length)
            domError(DOMException::INDEX_SIZE_ERR);
        return;
    }
    // Only as many children as the offset are counted.
    const DOMNode* kid = node->getFirstChild();
    for (unsigned long i = 0; i < offset; ++i) {
        if (!kid)
            domError(DOMException::INDEX_SIZE_ERR);
        kid = kid->getNextSibling();
    }
}

// In DOM the owner document of a document node is null, so the node itself is compared first.
bool DOMRangeImpl::inThisDocument(const DOMNode* node) const
{
    return node == fDoc || node->getOwnerDocument() == fDoc;
}

// ---------------------------------------------------------------------------
//  Boundary points
// ---------------------------------------------------------------------------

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

DOMNode* DOMRangeImpl::getCommonAncestorContainer() const
{
    checkAttached();
    return commonAncestorOf(fStartNode, fEndNode);
}

// Like the three setters after it, this stores its value with no check of type, document, range or
// order. The caller must leave a usable pair of boundaries; setStart and setEnd are the checked
// way.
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

// Keeps the start from passing the end by pulling the end along. With the end at 2 and the start
// moved to 5 in the same node, comparePoints gives 1 and both become 5. Containers in different
// trees have no order, so they collapse too. endMoved does the same with the end as the winner.
void DOMRangeImpl::startMoved()
{
    if (!commonAncestorOf(fStartNode, fEndNode) || comparePoints(fEndNode, fEndIndex, fStartNode, fStartIndex) == 1)
        collapse(true);
}

void DOMRangeImpl::endMoved()
{
    if (!commonAncestorOf(fStartNode, fEndNode) || comparePoints(fStartNode, fStartIndex, fEndNode, fEndIndex) == -1)
        collapse(false);
}

// A bad node type or offset throws with the range untouched. A node of another document does
// change it: the range collapses to its present start before WRONG_DOCUMENT_ERR is thrown.
void DOMRangeImpl::setStart(const DOMNode* refNode, unsigned long offset)
{
    validateNode(refNode);
    checkIndex(refNode, offset);
    if (!inThisDocument(refNode)) {
        collapse(true);
        domError(DOMException::WRONG_DOCUMENT_ERR);
    }
    setStartIn(refNode, offset);
}

void DOMRangeImpl::setEnd(const DOMNode* refNode, unsigned long offset)
{
    validateNode(refNode);
    checkIndex(refNode, offset);
    if (!inThisDocument(refNode)) {
        collapse(false);
        domError(DOMException::WRONG_DOCUMENT_ERR);
    }
    setEndIn(refNode, offset);
}

void DOMRangeImpl::setStartIn(const DOMNode* parent, unsigned long offset)
{
    fStartNode = const_cast<DOMNode*>(parent);
    fStartIndex = offset;
    startMoved();
}

void DOMRangeImpl::setEndIn(const DOMNode* parent, unsigned long offset)
{
    fEndNode = const_cast<DOMNode*>(parent);
    fEndIndex = offset;
    endMoved();
}

// A node that passes has a parent, which the relative setters then use without a test: its tree
// must hang from an attribute, document or fragment, and isLegalContainedNode refuses those types.
// forStart tells which boundary survives the collapse for a node of another document.
void DOMRangeImpl::checkRelativeNode(const DOMNode* refNode, const bool forStart)
{
    checkAttached();
    if (!hasLegalRootContainer(refNode) || !isLegalContainedNode(refNode))
        rangeError(DOMRangeException::INVALID_NODE_TYPE_ERR);
    if (!inThisDocument(refNode)) {
        collapse(forStart);
        domError(DOMException::WRONG_DOCUMENT_ERR);
    }
}

void DOMRangeImpl::setStartBefore(const DOMNode* refNode)
{
    checkRelativeNode(refNode, true);
    setStartIn(refNode->getParentNode(), indexOf(refNode));
}

void DOMRangeImpl::setStartAfter(const DOMNode* refNode)
{
    checkRelativeNode(refNode, true);
    setStartIn(refNode->getParentNode(), indexOf(refNode) + 1);
}

void DOMRangeImpl::setEndBefore(const DOMNode* refNode)
{
    checkRelativeNode(refNode, false);
    setEndIn(refNode->getParentNode(), indexOf(refNode));
}

void DOMRangeImpl::setEndAfter(const DOMNode* refNode)
{
    checkRelativeNode(refNode, false);
    setEndIn(refNode->getParentNode(), indexOf(refNode) + 1);
}

void DOMRangeImpl::collapse(bool toStart)
{
    checkAttached();
    if (toStart) {
        fEndNode = fStartNode;
        fEndIndex = fStartIndex;
    } else {
        fStartNode = fEndNode;
        fStartIndex = fEndIndex;
    }
}

void DOMRangeImpl::selectNodeContents(const DOMNode* refNode)
{
    validateNode(refNode);
    if (!inThisDocument(refNode))
        domError(DOMException::WRONG_DOCUMENT_ERR);
    fStartNode = const_cast<DOMNode*>(refNode);
    fStartIndex = 0;
    fEndNode = const_cast<DOMNode*>(refNode);
    fEndIndex = lengthOf(refNode);
}

// A text-like node is selected from the inside, by its characters, so it becomes the container of
// both boundaries. Another node is selected from its parent, between index and index + 1. A node
// without a parent, unless text-like, leaves the range as it was.
void DOMRangeImpl::selectNode(const DOMNode* refNode)
{
    validateNode(refNode);
    if (!isLegalContainedNode(refNode))
        rangeError(DOMRangeException::INVALID_NODE_TYPE_ERR);
    if (!inThisDocument(refNode))
        domError(DOMException::WRONG_DOCUMENT_ERR);
    if (isTextLike(refNode)) {
        selectNodeContents(refNode);
        return;
    }
    DOMNode* const parent = refNode->getParentNode();
    if (!parent)
        return;
    const unsigned long index = indexOf(refNode);
    fStartNode = parent;
    fStartIndex = index;
    fEndNode = parent;
    fEndIndex = index + 1;
}

// The source's point is passed as A and this range's as B, so 1 means that this range's point
// comes later. With the source start at 1 and this start at 3 in one node, START_TO_START gives 1.
// The first word of a CompareHow name picks the source's point, the last word this range's. A
// detached source throws from its own getters.
short DOMRangeImpl::compareBoundaryPoints(CompareHow how, const DOMRange* sourceRange) const
{
    if (!sourceRange || static_cast<const DOMRangeImpl*>(sourceRange)->getDocument() != fDoc)
        domError(DOMException::WRONG_DOCUMENT_ERR);
    checkAttached();
    switch (how) {
    case START_TO_START:
        return comparePoints(sourceRange->getStartContainer(), sourceRange->getStartOffset(), fStartNode,
            fStartIndex);
    case START_TO_END:
        return comparePoints(sourceRange->getStartContainer(), sourceRange->getStartOffset(), fEndNode, fEndIndex);
    case END_TO_END:
        return comparePoints(sourceRange->getEndContainer(), sourceRange->getEndOffset(), fEndNode, fEndIndex);
    case END_TO_START:
        return comparePoints(sourceRange->getEndContainer(), sourceRange->getEndOffset(), fStartNode, fStartIndex);
    }
    domError(DOMException::NOT_SUPPORTED_ERR);
}

// Gathers the text in three steps: the tail of a text-like start container, the text-like nodes
// between, then the head of a text-like end container. Offsets are clamped because the unchecked
// setters may have stored one beyond the text. The result is pooled, so it outlives the local
// buffer.
const XMLCh* DOMRangeImpl::toString() const
{
    checkAttached();
    DOMDocumentImpl* const doc = implOf(fDoc);
    if (fStartNode == fEndNode && fStartIndex == fEndIndex)
        return doc->getPooledString(XMLUni::fgZeroLenString);

    XMLBuffer text(1023, doc->getMemoryManager());
    const bool endIsText = isTextLike(fEndNode);
    DOMNode* node;
    if (isTextLike(fStartNode)) {
        const TextOf start(fStartNode);
        const unsigned long from = start.clamp(fStartIndex);
        if (fStartNode == fEndNode) {
            const unsigned long to = start.clamp(fEndIndex);
            if (to > from)
                text.append(start.data + from, static_cast<unsigned int>(to - from));
            return doc->getPooledString(text.terminatedText());
        }
        if (from < start.length)
            text.append(start.data + from, static_cast<unsigned int>(start.length - from));
        node = nextInDocument(fStartNode, true);
    } else {
        // With no child at the offset the start lies after the last child, so the walk must pass
        // over the container's subtree and not enter it.
        node = childAt(fStartNode, fStartIndex);
        if (!node)
            node = nextInDocument(fStartNode, false);
    }

    // The first node that the walk does not take. A text-like end container stops the walk at
    // itself and its head is added afterwards; otherwise the child at the end offset stops it, or
    // the node after the container's subtree. Null lets the walk run to the end of the tree.
    DOMNode* stop;
    if (endIsText) {
        stop = fEndNode;
    } else {
        stop = childAt(fEndNode, fEndIndex);
        if (!stop)
            stop = nextInDocument(fEndNode, false);
    }
    for (; node && node != stop; node = nextInDocument(node, true)) {
        if (!isTextLike(node))
            continue;
        const TextOf piece(node);
        if (piece.length)
            text.append(piece.data, static_cast<unsigned int>(piece.length));
    }
    if (endIsText) {
        const TextOf end(fEndNode);
        const unsigned long to = end.clamp(fEndIndex);
        if (to)
            text.append(end.data, static_cast<unsigned int>(to));
    }
    return doc->getPooledString(text.terminatedText());
}

// The start must be set first: a new range sits at offset 0 of the document, so setStart pulls the
// end along when it passes it, and setEnd then moves the end to its place. Both repeat their full
// checks.
DOMRange* DOMRangeImpl::cloneRange() const
{
    checkAttached();
    DOMRange* const range = fDoc->createRange();
    range->setStart(fStartNode, fStartIndex);
    range->setEnd(fEndNode, fEndIndex);
    return range;
}

// The document is told to drop the range before the boundaries are cleared. A second call throws
// INVALID_STATE_ERR, and so does release after detach.
void DOMRangeImpl::detach()
{
    checkAttached();
    implOf(fDoc)->removeRange(this);
    fDetached = true;
    fStartNode = 0;
    fStartIndex = 0;
    fEndNode = 0;
    fEndIndex = 0;
    fRemovingNode = 0;
}

void DOMRangeImpl::release()
{
    detach();
}

// The walks remove whole nodes through here. While the child is in fRemovingNode,
// updateRangeForDeletedNode ignores it, so this range's offsets stay fixed during a walk, and the
// walk collapses the range at its end.
DOMNode* DOMRangeImpl::removeChild(DOMNode* parent, DOMNode* child)
{
    RemovingNode removing(fRemovingNode, child);
    return parent->removeChild(child);
}

// ---------------------------------------------------------------------------
//  Content operations
// ---------------------------------------------------------------------------

void DOMRangeImpl::deleteContents()
{
    traverseContents(DELETE_CONTENTS);
}

DOMDocumentFragment* DOMRangeImpl::extractContents()
{
    checkAttached();
    // A dry run over the same nodes throws before anything has moved, so a refusal found here
    // leaves the tree whole.
    traverseContents(CHECK_CONTENTS);
    return traverseContents(EXTRACT_CONTENTS);
}

DOMDocumentFragment* DOMRangeImpl::cloneContents() const
{
    // Cloning changes neither the tree nor the boundaries.
    return const_cast<DOMRangeImpl*>(this)->traverseContents(CLONE_CONTENTS);
}

// Null for deleting and checking. In those two modes the traverse helpers return null as well, so
// the walks do not come to use the null result.
DOMDocumentFragment* DOMRangeImpl::newResult(const TraversalType how) const
{
    if (how == EXTRACT_CONTENTS || how == CLONE_CONTENTS)
        return fDoc->createDocumentFragment();
    return 0;
}

// Picks the walk by how the containers are related: the same node, start holding end, end holding
// start, or neither. In the last case both are raised to sibling ancestors under the common
// ancestor. A null container gives null in every mode.
DOMDocumentFragment* DOMRangeImpl::traverseContents(const TraversalType how)
{
    checkAttached();
    if (!fStartNode || !fEndNode)
        return 0;
    if (fStartNode == fEndNode)
        return traverseSameContainer(how);
    if (DOMNode* const endAncestor = childOnLine(fEndNode, fStartNode))
        return traverseCommonStartContainer(endAncestor, how);
    if (DOMNode* const startAncestor = childOnLine(fStartNode, fEndNode))
        return traverseCommonEndContainer(startAncestor, how);
    const DOMNode* startAncestor = fStartNode;
    const DOMNode* endAncestor = fEndNode;
    raiseToSiblings(startAncestor, endAncestor);
    // Only boundaries stored unchecked can lie in two trees.
    if (!startAncestor->getParentNode())
        rangeError(DOMRangeException::BAD_BOUNDARYPOINTS_ERR);
    return traverseCommonAncestors(const_cast<DOMNode*>(startAncestor), const_cast<DOMNode*>(endAncestor), how);
}

DOMDocumentFragment* DOMRangeImpl::traverseSameContainer(const TraversalType how)
{
    DOMDocumentFragment* const result = newResult(how);
    if (fStartIndex == fEndIndex)
        return result;

    if (isTextLike(fStartNode)) {
        if (how == CHECK_CONTENTS) {
            if (isReadOnly(fStartNode))
                domError(DOMException::NO_MODIFICATION_ALLOWED_ERR);
            return 0;
        }
        const TextOf text(fStartNode);
        // Clamping and the test below keep count from wrapping: offsets 4 and 9 in a text of 6
        // characters give from 4, to 6 and count 2.
        const unsigned long from = text.clamp(fStartIndex);
        const unsigned long to = text.clamp(fEndIndex);
        const unsigned long count = to > from ? to - from : 0;
        if (result) {
            XMLBuffer work(1023, implOf(fDoc)->getMemoryManager());
            DOMNode* const piece = fStartNode->cloneNode(false);
            setTextPiece(piece, work, TextOf(fStartNode).data + from, count);
            result->appendChild(piece);
        }
        if (how != CLONE_CONTENTS && count)
            deleteText(fStartNode, from, count);
    } else {
        DOMNode* kid = childAt(fStartNode, fStartIndex);
        // The number of children is fixed before the first removal: offsets 1 and 4 take three,
        // and a reversed pair takes none. next is read first because an extracted or deleted kid
        // no longer leads to its siblings.
        for (unsigned long n = fEndIndex > fStartIndex ? fEndIndex - fStartIndex : 0; kid && n > 0; --n) {
            DOMNode* const next = kid->getNextSibling();
            if (DOMNode* const taken = traverseFullySelected(kid, how))
                result->appendChild(taken);
            kid = next;
        }
    }
    if (how == EXTRACT_CONTENTS || how == DELETE_CONTENTS)
        collapse(true);
    return result;
}

// The start container holds the end container, and endAncestor is its child on the way to the end.
// That child is handled as a partly selected branch. The children between the start offset and it
// are then taken whole, from right to left, so each goes in front of the result.
DOMDocumentFragment* DOMRangeImpl::traverseCommonStartContainer(DOMNode* endAncestor, const TraversalType how)
{
    DOMDocumentFragment* const result = newResult(how);
    if (DOMNode* const right = traverseRightBoundary(endAncestor, how))
        result->appendChild(right);

    const unsigned long index = indexOf(endAncestor);
    // With a start offset of 1 and endAncestor at index 4, the siblings at 3, 2 and 1 are taken.
    unsigned long n = index > fStartIndex ? index - fStartIndex : 0;
    for (DOMNode* sibling = endAncestor->getPreviousSibling(); sibling && n > 0; --n) {
        DOMNode* const previous = sibling->getPreviousSibling();
        if (DOMNode* const taken = traverseFullySelected(sibling, how))
            result->insertBefore(taken, result->getFirstChild());
        sibling = previous;
    }
    if (how == EXTRACT_CONTENTS || how == DELETE_CONTENTS) {
        // endAncestor is still in the tree, with its index lowered by the siblings removed: from 4
        // to 1 when three are gone. The range collapses just before it.
        setEndBefore(endAncestor);
        collapse(false);
    }
    return result;
}

// The mirror case, with the start container inside the end container. The branch with the start
// comes first and whole siblings follow to its right, so appending keeps document order.
DOMDocumentFragment* DOMRangeImpl::traverseCommonEndContainer(DOMNode* startAncestor, const TraversalType how)
{
    DOMDocumentFragment* const result = newResult(how);
    if (DOMNode* const left = traverseLeftBoundary(startAncestor, how))
        result->appendChild(left);

    const unsigned long index = indexOf(startAncestor);
    // With startAncestor at index 1 and an end offset of 5, the siblings at 2, 3 and 4 are taken.
    // The comparison guards the unsigned subtraction.
    unsigned long n = fEndIndex > index + 1 ? fEndIndex - (index + 1) : 0;
    for (DOMNode* sibling = startAncestor->getNextSibling(); sibling && n > 0; --n) {
        DOMNode* const next = sibling->getNextSibling();
        if (DOMNode* const taken = traverseFullySelected(sibling, how))
            result->appendChild(taken);
        sibling = next;
    }
    if (how == EXTRACT_CONTENTS || how == DELETE_CONTENTS) {
        setStartAfter(startAncestor);
        collapse(true);
    }
    return result;
}

// Builds the result from left to right: the selected part of startAncestor, the whole siblings
// between, then the selected part of endAncestor. The two must be children of one parent, in that
// order. Both stay in the tree, so the range can collapse into the gap between them.
DOMDocumentFragment* DOMRangeImpl::traverseCommonAncestors(DOMNode* startAncestor, DOMNode* endAncestor,
    const TraversalType how)
{
    DOMDocumentFragment* const result = newResult(how);
    if (DOMNode* const left = traverseLeftBoundary(startAncestor, how))
        result->appendChild(left);

    const unsigned long startIndex = indexOf(startAncestor);
    const unsigned long endIndex = indexOf(endAncestor);
    unsigned long n = endIndex > startIndex + 1 ? endIndex - startIndex - 1 : 0;
    for (DOMNode* sibling = startAncestor->getNextSibling(); sibling && n > 0; --n) {
        DOMNode* const next = sibling->getNextSibling();
        if (DOMNode* const taken = traverseFullySelected(sibling, how))
            result->appendChild(taken);
        sibling = next;
    }

    if (DOMNode* const right = traverseRightBoundary(endAncestor, how))
        result->appendChild(right);
    if (how == EXTRACT_CONTENTS || how == DELETE_CONTENTS) {
        setStartAfter(startAncestor);
        collapse(true);
    }
    return result;
}

// Takes what lies from the start boundary to the end of root's subtree, climbing from the start
// container to root. Each level on the way gets a shallow copy to hold what is taken there. Say
// root A holds B and C, and B holds the text hello with the start at 2: the copy of B gets llo,
// then the copy of A gets that copy and all of C. When deleting or checking, the copies are null
// and the nodes are just visited.
DOMNode* DOMRangeImpl::traverseLeftBoundary(DOMNode* root, const TraversalType how)
{
    DOMNode* next = selectedNode(fStartNode, fStartIndex);
    // False when the start container itself was selected, being text-like or having no child at
    // the offset. Only that first node is partial; the siblings after it are taken whole.
    bool fully = next != fStartNode;
    if (next == root)
        return traverseNode(next, fully, true, how);

    DOMNode* parent = next->getParentNode();
    DOMNode* copy = traverseNode(parent, false, true, how);
    for (;;) {
        while (next) {
            DOMNode* const sibling = next->getNextSibling();
            DOMNode* const taken = traverseNode(next, fully, true, how);
            if (copy && taken)
                copy->appendChild(taken);
            fully = true;
            next = sibling;
        }
        if (parent == root || !parent->getParentNode())
            return copy;
        // parent is already represented by its copy, so the next level begins with the sibling
        // after it.
        next = parent->getNextSibling();
        parent = parent->getParentNode();
        DOMNode* const parentCopy = traverseNode(parent, false, true, how);
        if (parentCopy && copy)
            parentCopy->appendChild(copy);
        copy = parentCopy;
    }
}

// The mirror of traverseLeftBoundary, from the end boundary back to the beginning of root's
// subtree. Nodes are met from right to left, so each goes in front of those already in the copy.
// With root A holding B and C, and the end at 3 in the text world under C, the copy of C gets wor,
// and the copy of A gets that copy with B in front.
DOMNode* DOMRangeImpl::traverseRightBoundary(DOMNode* root, const TraversalType how)
{
    DOMNode* next = selectedNodeBefore(fEndNode, fEndIndex);
    bool fully = next != fEndNode;
    if (next == root)
        return traverseNode(next, fully, false, how);

    DOMNode* parent = next->getParentNode();
    DOMNode* copy = traverseNode(parent, false, false, how);
    for (;;) {
        while (next) {
            DOMNode* const sibling = next->getPreviousSibling();
            DOMNode* const taken = traverseNode(next, fully, false, how);
            if (copy && taken)
                copy->insertBefore(taken, copy->getFirstChild());
            fully = true;
            next = sibling;
        }
        if (parent == root || !parent->getParentNode())
            return copy;
        next = parent->getPreviousSibling();
        parent = parent->getParentNode();
        DOMNode* const parentCopy = traverseNode(parent, false, false, how);
        // parentCopy is still empty here, so appending is enough; the earlier siblings are put
        // before it on the next turn.
        if (parentCopy && copy)
            parentCopy->appendChild(copy);
        copy = parentCopy;
    }
}

DOMNode* DOMRangeImpl::traverseNode(DOMNode* node, const bool fullySelected, const bool isLeft,
    const TraversalType how)
{
    if (fullySelected)
        return traverseFullySelected(node, how);
    if (isTextLike(node))
        return traverseTextNode(node, isLeft, how);
    return traversePartiallySelected(node, how);
}

// When extracting or cloning, the returned node has no parent yet and the caller must put it into
// its result. Extracting and deleting unlink the node, so callers read the sibling they go on to
// before this call.
DOMNode* DOMRangeImpl::traverseFullySelected(DOMNode* node, const TraversalType how)
{
    switch (how) {
    case EXTRACT_CONTENTS:
        // Out of the tree as its own removal, which this range need not
        // hear of (it collapses at the end); the caller appends it.
        removeChild(node->getParentNode(), node);
        return node;
    case CLONE_CONTENTS:
        return node->cloneNode(true);
    case DELETE_CONTENTS:
        removeChild(node->getParentNode(), node);
        return 0;
    case CHECK_CONTENTS:
        checkMovableSubtree(node);
        if (const DOMNode* const parent = node->getParentNode()) {
            if (isReadOnly(parent))
                domError(DOMException::NO_MODIFICATION_ALLOWED_ERR);
        }
        return 0;
    }
    return 0;
}

DOMNode* DOMRangeImpl::traversePartiallySelected(DOMNode* node, const TraversalType how)
{
    switch (how) {
    case EXTRACT_CONTENTS:
    case CLONE_CONTENTS:
        return node->cloneNode(false);
    case CHECK_CONTENTS:
        // Its copy goes into the fragment, which cannot hold a document type.
        if (node->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE)
            domError(DOMException::HIERARCHY_REQUEST_ERR);
        return 0;
    case DELETE_CONTENTS:
        return 0;
    }
    return 0;
}

// isLeft tells which part is selected: from the start offset on, or up to the end offset. When
// extracting, hello with a start at 2 gives llo to the copy and keeps he; world with an end at 3
// gives wor and keeps ld.
DOMNode* DOMRangeImpl::traverseTextNode(DOMNode* node, const bool isLeft, const TraversalType how)
{
    if (how == CHECK_CONTENTS) {
        if (isReadOnly(node))
            domError(DOMException::NO_MODIFICATION_ALLOWED_ERR);
        return 0;
    }
    XMLBuffer work(1023, implOf(fDoc)->getMemoryManager());
    // Fixed before any text changes, because receiveReplacedText resets a boundary in this node to
    // 0.
    const unsigned long offset = TextOf(node).clamp(isLeft ? fStartIndex : fEndIndex);

    // The selected part goes into a copy, the rest stays in the node.
    DOMNode* copy = 0;
    if (how != DELETE_CONTENTS) {
        copy = node->cloneNode(false);
        const TextOf text(node);
        if (isLeft)
            setTextPiece(copy, work, text.data + offset, text.length - offset);
        else
            setTextPiece(copy, work, text.data, offset);
    }
    if (how != CLONE_CONTENTS) {
        const TextOf text(node);
        if (isLeft)
            setTextPiece(node, work, text.data, offset);
        else
            setTextPiece(node, work, text.data + offset, text.length - offset);
    }
    return copy;
}

// Puts the node at the start boundary, splitting a text-like start container unless the boundary
// is at its beginning. A null node, or a text-like container without a parent, is ignored without
// an error.
void DOMRangeImpl::insertNode(DOMNode* newNode)
{
    if (!newNode)
        return;
    checkAttached();
    switch (newNode->getNodeType()) {
    case DOMNode::ATTRIBUTE_NODE:
    case DOMNode::ENTITY_NODE:
    case DOMNode::NOTATION_NODE:
    case DOMNode::DOCUMENT_NODE:
        rangeError(DOMRangeException::INVALID_NODE_TYPE_ERR);
    default:
        break;
    }
    if (isAncestorOrSelf(newNode, fStartNode))
        domError(DOMException::HIERARCHY_REQUEST_ERR);
    for (const DOMNode* up = fStartNode; up; up = up->getParentNode()) {
        if (isReadOnly(up))
            domError(DOMException::NO_MODIFICATION_ALLOWED_ERR);
    }
    if (newNode->getOwnerDocument() != fDoc)
        domError(DOMException::WRONG_DOCUMENT_ERR);

    DOMNode* parent;
    DOMNode* reference;
    if (isTextLike(fStartNode)) {
        // The container is split only when the node can go in after it.
        parent = fStartNode->getParentNode();
        if (!parent)
            return;
        checkInsertion(parent, newNode);
        // For abcd with the start at 1, the split leaves a in the container and bcd in its next
        // sibling, and the new node goes between them. updateSplitInfo moves only a boundary
        // beyond the split, so fStartNode is still the first half.
        if (fStartIndex != 0) {
            splitText(fStartNode, fStartIndex);
            reference = fStartNode->getNextSibling();
        } else {
            reference = fStartNode;
        }
    } else {
        parent = fStartNode;
        if (!parent)
            return;
        reference = childAt(fStartNode, fStartIndex);
    }
    if (reference)
        parent->insertBefore(newNode, reference);
    else
        parent->appendChild(newNode);
}

void DOMRangeImpl::checkSurround(const DOMNode* newParent)
{
    // What the extraction would refuse.
    traverseContents(CHECK_CONTENTS);

    // The extraction leaves the range collapsed in its container, or in
    // the element that holds both text-like boundary containers; the new
    // parent goes in there.
    const bool startIsText = isTextLike(fStartNode);
    const DOMNode* const holder = startIsText ? fStartNode->getParentNode() : fStartNode;
    // For a single text-like container this is the text node itself, so newParent may not be that
    // node, and its own read-only state is checked along with that of its ancestors.
    const DOMNode* const collapsedIn = fStartNode == fEndNode ? fStartNode : holder;
    if (isAncestorOrSelf(newParent, collapsedIn))
        domError(DOMException::HIERARCHY_REQUEST_ERR);
    for (const DOMNode* up = collapsedIn; up; up = up->getParentNode()) {
        if (isReadOnly(up))
            domError(DOMException::NO_MODIFICATION_ALLOWED_ERR);
    }
    if (holder)
        checkInsertion(holder, newParent);

    // Then it takes the selection: the nodes at the top of the result.
    if (isReadOnly(newParent))
        domError(DOMException::NO_MODIFICATION_ALLOWED_ERR);
    if (castToNodeImpl(newParent)->isLeafNode())
        domError(DOMException::HIERARCHY_REQUEST_ERR);
    const auto checkTakes = [newParent](const DOMNode* kid) {
        if (!DOMDocumentImpl::isKidOK(newParent, kid))
            domError(DOMException::HIERARCHY_REQUEST_ERR);
    };
    const bool endIsText = isTextLike(fEndNode);
    const DOMNode* from;
    const DOMNode* stop;
    if (fStartNode == fEndNode) {
        if (startIsText) {
            checkTakes(fStartNode);
            return;
        }
        if (fEndIndex <= fStartIndex)
            return;
        from = childAt(fStartNode, fStartIndex);
        stop = childAt(fStartNode, fEndIndex);
    } else {
        // The pieces of text-like boundary containers, and the whole
        // nodes between them.
        if (startIsText)
            checkTakes(fStartNode);
        if (endIsText)
            checkTakes(fEndNode);
        // The whole nodes begin after a text-like start container or at the start offset, and end
        // before a text-like end container or the end offset. A null stop means that the selection
        // reaches the last child.
        from = startIsText ? fStartNode->getNextSibling() : childAt(holder, fStartIndex);
        stop = endIsText ? fEndNode : childAt(holder, fEndIndex);
    }
    for (const DOMNode* kid = from; kid && kid != stop; kid = kid->getNextSibling())
        checkTakes(kid);
}

void DOMRangeImpl::surroundContents(DOMNode* newParent)
{
    if (!newParent)
        return;
    checkAttached();
    if (newParent->getOwnerDocument() != fDoc)
        domError(DOMException::WRONG_DOCUMENT_ERR);
    if (!isLegalContainedNode(newParent) || newParent->getNodeType() == DOMNode::DOCUMENT_TYPE_NODE)
        rangeError(DOMRangeException::INVALID_NODE_TYPE_ERR);
    // A text-like container counts as its parent, so boundaries in two sibling texts pass. A range
    // that cuts through an element does not, since one wrapper cannot enclose half of it.
    const DOMNode* const startParent = isTextLike(fStartNode) ? fStartNode->getParentNode() : fStartNode;
    const DOMNode* const endParent = isTextLike(fEndNode) ? fEndNode->getParentNode() : fEndNode;
    if (startParent != endParent)
        rangeError(DOMRangeException::BAD_BOUNDARYPOINTS_ERR);

    // The order matters: the checks come before any change, extraction leaves the range collapsed
    // where the contents were, and insertNode reads that start. Offsets 1 and 3 in the text abcd
    // end as a, then newParent holding bc, then d.
    checkSurround(newParent);
    DOMDocumentFragment* const contents = extractContents();
    insertNode(newParent);
    newParent->appendChild(contents);
    selectNode(newParent);
}

// ---------------------------------------------------------------------------
//  Notices from the tree
// ---------------------------------------------------------------------------

void DOMRangeImpl::updateRangeForInsertedNode(DOMNode* node)
{
    if (!node)
        return;
    DOMNode* const parent = node->getParentNode();
    if (!parent || (fStartNode != parent && fEndNode != parent))
        return;
    // The node must already be in the tree, since its parent and index are read from it. A start
    // offset of 3 becomes 4 for a node inserted at index 2 and stays 3 for one at index 3, so a
    // node inserted exactly at a boundary lies after it.
    const unsigned long index = indexOf(node);
    if (fStartNode == parent && index < fStartIndex)
        ++fStartIndex;
    if (fEndNode == parent && index < fEndIndex)
        ++fEndIndex;
}

// Must be called while the node is still in its parent, because the parent and index are read from
// it. A boundary in the parent may only shift its offset, while one inside the node has to move
// out to the parent.
void DOMRangeImpl::updateRangeForDeletedNode(DOMNode* node)
{
    if (!node || node == fRemovingNode)
        return;
    DOMNode* const parent = node->getParentNode();
    if (!parent)
        return;
    const bool startInParent = fStartNode == parent;
    const bool endInParent = fEndNode == parent;
    const bool startInside = !startInParent && holds(node, fStartNode);
    const bool endInside = !endInParent && holds(node, fEndNode);
    if (!startInParent && !endInParent && !startInside && !endInside)
        return;

    const unsigned long index = indexOf(node);
    // Only a node before the boundary shifts it: removing index 1 turns an offset of 3 into 2,
    // while removing index 3 leaves it at 3.
    if (startInParent && index < fStartIndex)
        --fStartIndex;
    if (endInParent && index < fEndIndex)
        --fEndIndex;
    if (startInParent && endInParent)
        return;
    // A boundary inside the removed subtree moves to where it was.
    if (startInside) {
        fStartNode = parent;
        fStartIndex = index;
    }
    if (endInside) {
        fEndNode = parent;
        fEndIndex = index;
    }
}

// Old offsets mean nothing in the new text, so a boundary in the node goes back to its beginning.
void DOMRangeImpl::receiveReplacedText(DOMNode* node)
{
    if (!node || (fStartNode != node && fEndNode != node) || !isTextLike(node))
        return;
    if (fStartNode == node)
        fStartIndex = 0;
    if (fEndNode == node)
        fEndIndex = 0;
}

// A boundary exactly at the insertion offset stays in front of the new text: inserting 4
// characters at 2 leaves an offset of 2 alone and turns 3 into 7.
void DOMRangeImpl::updateRangeForInsertedText(DOMNode* node, unsigned long offset, unsigned long count)
{
    if (!node || (fStartNode != node && fEndNode != node) || !isTextLike(node))
        return;
    if (fStartNode == node && fStartIndex > offset)
        fStartIndex += count;
    if (fEndNode == node && fEndIndex > offset)
        fEndIndex += count;
}

void DOMRangeImpl::updateRangeForDeletedText(DOMNode* node, unsigned long offset, unsigned long count)
{
    if (!node || (fStartNode != node && fEndNode != node) || !isTextLike(node))
        return;
    // offset + count < boundary, without forming the sum.
    if (fStartNode == node && fStartIndex > offset) {
        // Deleting 3 characters from offset 2 moves a boundary at 7 to 4, since 5 is more than 3.
        // One at 4 lay inside the deleted part and falls back to 2.
        if (fStartIndex - offset > count)
            fStartIndex -= count;
        else
            fStartIndex = offset;
    }
    if (fEndNode == node && fEndIndex > offset) {
        if (fEndIndex - offset > count)
            fEndIndex -= count;
        else
            fEndIndex = offset;
    }
}

// A boundary beyond the split goes to the new node with its offset counted from there: 5 with a
// split at 3 becomes 2. One exactly at 3 stays at the end of the old node, which insertNode
// depends on.
void DOMRangeImpl::updateSplitInfo(DOMNode* oldNode, DOMNode* newNode, unsigned long offset)
{
    if (!oldNode || !newNode || (fStartNode != oldNode && fEndNode != oldNode) || !isTextLike(oldNode))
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
