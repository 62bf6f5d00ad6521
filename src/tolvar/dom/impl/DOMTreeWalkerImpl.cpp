/*
 * Moves a current node through the visible part of the tree under a root, asking the mask and the
 * filter about the nodes it meets. The moves call const lookups and hand the answer to moveTo, so
 * a lookup that finds nothing leaves the current node in place. The child and sibling lookups
 * share two pairs of loops: nextCandidate and previousCandidate pick the next raw node,
 * firstVisibleFrom and lastVisibleFrom test it and enter skipped ones. No verdict is stored, so a
 * filter may be asked about the same node again.
 */
#include <tolvar/dom/impl/DOMTreeWalkerImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMNode.hpp>
#include <tolvar/dom/DOMNodeFilter.hpp>

namespace tolvar {

namespace {

// The bits of the twelve node types.
constexpr unsigned long kAllTypes = 0xFFF;

} // namespace

DOMTreeWalkerImpl::DOMTreeWalkerImpl(DOMNode* root, unsigned long whatToShow, DOMNodeFilter* nodeFilter,
    bool expandEntityRef)
    : fWhatToShow(whatToShow)
    , fNodeFilter(nodeFilter)
    , fCurrentNode(root)
    , fRoot(root)
    , fExpandEntityReferences(expandEntityRef)
{
}

DOMTreeWalkerImpl::DOMTreeWalkerImpl(const DOMTreeWalkerImpl& other)
    : DOMTreeWalker(other)
    , fWhatToShow(other.fWhatToShow)
    , fNodeFilter(other.fNodeFilter)
    , fCurrentNode(other.fCurrentNode)
    , fRoot(other.fRoot)
    , fExpandEntityReferences(other.fExpandEntityReferences)
{
}

DOMTreeWalkerImpl& DOMTreeWalkerImpl::operator=(const DOMTreeWalkerImpl& other)
{
    if (this != &other) {
        fWhatToShow = other.fWhatToShow;
        fNodeFilter = other.fNodeFilter;
        fCurrentNode = other.fCurrentNode;
        fRoot = other.fRoot;
        fExpandEntityReferences = other.fExpandEntityReferences;
    }
    return *this;
}

DOMTreeWalkerImpl::~DOMTreeWalkerImpl()
{
}

// Nothing to free here: the walker sits in the document's arena.
void DOMTreeWalkerImpl::release()
{
}

void DOMTreeWalkerImpl::setCurrentNode(DOMNode* currentNode)
{
    // Null is refused. A node outside the root's subtree is taken, and climbs from it end where a
    // node has no parent.
    if (!currentNode)
        throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
    fCurrentNode = currentNode;
}

DOMTreeWalkerImpl::Verdict DOMTreeWalkerImpl::acceptNode(const DOMNode* node) const
{
    // Every kind shown and no filter: no need to ask the node its type.
    if (!fNodeFilter && (fWhatToShow & kAllTypes) == kAllTypes)
        return ACCEPT;
    // Node types run from 1 to 12; bits past 31 show nothing.
    const unsigned int bit = static_cast<unsigned int>(node->getNodeType() - 1);
    // An element has type 1 and so bit 0, a text node type 3 and bit 2: a mask of 0x4 shows text
    // alone.
    const bool shown = bit <= 31 && (fWhatToShow & (1UL << bit));
    if (!fNodeFilter)
        return shown ? ACCEPT : SKIP;
    // A kind the mask hides still goes to the filter, which can only
    // reject it. An answer that is none of the three hides like reject.
    switch (fNodeFilter->acceptNode(node)) {
    case DOMNodeFilter::FILTER_ACCEPT:
        return shown ? ACCEPT : SKIP;
    case DOMNodeFilter::FILTER_REJECT:
        return REJECT;
    case DOMNodeFilter::FILTER_SKIP:
        return SKIP;
    default:
        return shown ? REJECT : SKIP;
    }
}

// ---------------------------------------------------------------------------
//  Lookups
// ---------------------------------------------------------------------------

DOMNode* DOMTreeWalkerImpl::nextCandidate(DOMNode* node, const DOMNode* top) const
{
    for (;;) {
        // The root has no visible siblings, so the walk stops before it could leave the subtree.
        if (node == fRoot)
            return 0;
        if (DOMNode* const next = node->getNextSibling())
            return next;
        DOMNode* const parent = node->getParentNode();
        // A skipped parent is climbed through, since its children stand in its place. Let a hold b
        // and d, and b hold c: with b skipped, d comes after c; with b accepted, c has no next
        // sibling.
        if (!parent || parent == top || acceptNode(parent) != SKIP)
            return 0;
        node = parent;
    }
}

DOMNode* DOMTreeWalkerImpl::previousCandidate(DOMNode* node, const DOMNode* top) const
{
    for (;;) {
        if (node == fRoot)
            return 0;
        if (DOMNode* const previous = node->getPreviousSibling())
            return previous;
        DOMNode* const parent = node->getParentNode();
        if (!parent || parent == top || acceptNode(parent) != SKIP)
            return 0;
        node = parent;
    }
}

DOMNode* DOMTreeWalkerImpl::firstVisibleFrom(DOMNode* candidate, const DOMNode* top) const
{
    while (candidate) {
        const Verdict verdict = acceptNode(candidate);
        if (verdict == ACCEPT)
            return candidate;
        // A rejected node falls through to the next candidate, so its subtree is not entered. So
        // does a skipped node without children.
        if (verdict == SKIP) {
            if (DOMNode* const first = candidate->getFirstChild()) {
                candidate = first;
                continue;
            }
        }
        candidate = nextCandidate(candidate, top);
    }
    return 0;
}

// Mirror of firstVisibleFrom: a skipped node is entered by its last child, so nodes are met in
// reverse order.
DOMNode* DOMTreeWalkerImpl::lastVisibleFrom(DOMNode* candidate, const DOMNode* top) const
{
    while (candidate) {
        const Verdict verdict = acceptNode(candidate);
        if (verdict == ACCEPT)
            return candidate;
        if (verdict == SKIP) {
            if (DOMNode* const last = candidate->getLastChild()) {
                candidate = last;
                continue;
            }
        }
        candidate = previousCandidate(candidate, top);
    }
    return 0;
}

DOMNode* DOMTreeWalkerImpl::getParentNode(DOMNode* node) const
{
    // Skipped and rejected parents are both passed over. The root itself can be the answer, but
    // nothing above it.
    while (node && node != fRoot) {
        DOMNode* const parent = node->getParentNode();
        if (!parent)
            return 0;
        if (acceptNode(parent) == ACCEPT)
            return parent;
        node = parent;
    }
    return 0;
}

// A node's visible children stay inside it: when all are hidden, the
// answer is null, also for a skipped node, whose own siblings are not its
// children.
DOMNode* DOMTreeWalkerImpl::getFirstChild(DOMNode* node) const
{
    return node ? firstVisibleFrom(node->getFirstChild(), node) : 0;
}

DOMNode* DOMTreeWalkerImpl::getLastChild(DOMNode* node) const
{
    return node ? lastVisibleFrom(node->getLastChild(), node) : 0;
}

DOMNode* DOMTreeWalkerImpl::getNextSibling(DOMNode* node) const
{
    // The node itself is not tested, just what follows it. With a null top, the climb ends at the
    // root or at a parent that is not skipped.
    return node ? firstVisibleFrom(nextCandidate(node, 0), 0) : 0;
}

DOMNode* DOMTreeWalkerImpl::getPreviousSibling(DOMNode* node) const
{
    return node ? lastVisibleFrom(previousCandidate(node, 0), 0) : 0;
}

// ---------------------------------------------------------------------------
//  Moves
// ---------------------------------------------------------------------------

namespace {

DOMNode* moveTo(DOMNode*& current, DOMNode* found)
{
    if (found)
        current = found;
    return found;
}

} // namespace

DOMNode* DOMTreeWalkerImpl::parentNode()
{
    return moveTo(fCurrentNode, getParentNode(fCurrentNode));
}

DOMNode* DOMTreeWalkerImpl::firstChild()
{
    return moveTo(fCurrentNode, getFirstChild(fCurrentNode));
}

DOMNode* DOMTreeWalkerImpl::lastChild()
{
    return moveTo(fCurrentNode, getLastChild(fCurrentNode));
}

DOMNode* DOMTreeWalkerImpl::previousSibling()
{
    return moveTo(fCurrentNode, getPreviousSibling(fCurrentNode));
}

DOMNode* DOMTreeWalkerImpl::nextSibling()
{
    return moveTo(fCurrentNode, getNextSibling(fCurrentNode));
}

DOMNode* DOMTreeWalkerImpl::nextNode()
{
    if (!fCurrentNode)
        return 0;
    if (DOMNode* const first = getFirstChild(fCurrentNode))
        return moveTo(fCurrentNode, first);
    if (DOMNode* const next = getNextSibling(fCurrentNode))
        return moveTo(fCurrentNode, next);
    // Climbs to the nearest accepted ancestor with a visible next sibling. The climb uses its own
    // pointer, so at the end of the tree fCurrentNode still names the last node.
    for (DOMNode* up = getParentNode(fCurrentNode); up; up = getParentNode(up)) {
        if (DOMNode* const next = getNextSibling(up))
            return moveTo(fCurrentNode, next);
    }
    return 0;
}

DOMNode* DOMTreeWalkerImpl::previousNode()
{
    if (!fCurrentNode)
        return 0;
    DOMNode* previous = getPreviousSibling(fCurrentNode);
    // With no visible sibling before it, a node is preceded in document order by its accepted
    // parent. At the root both lookups give null.
    if (!previous)
        return moveTo(fCurrentNode, getParentNode(fCurrentNode));
    // The deepest last visible descendant of the previous sibling.
    while (DOMNode* const last = getLastChild(previous))
        previous = last;
    return moveTo(fCurrentNode, previous);
}

} // namespace tolvar
