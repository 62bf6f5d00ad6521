/*
 * Steps through a root's subtree in document order, both ways, using only the tree's own links, a
 * reference node and the direction of the last move. nextNode and previousNode take single steps
 * until acceptNode lets a node through, and only then move the reference node. While that is null,
 * nextNode starts at the root. removeNode repairs the reference node, so it has to run while the
 * leaving child is still linked. Once detached, these three calls throw.
 */
#include <tolvar/dom/impl/DOMNodeIteratorImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMNode.hpp>
#include <tolvar/dom/DOMNodeFilter.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

namespace tolvar {

namespace {

// The bits of the twelve node types.
constexpr unsigned long kAllTypes = 0xFFF;

} // namespace

DOMNodeIteratorImpl::DOMNodeIteratorImpl(DOMDocument* doc, DOMNode* root, unsigned long whatToShow,
    DOMNodeFilter* nodeFilter, bool expandEntityRef)
    : fRoot(root)
    , fDocument(doc)
    , fWhatToShow(whatToShow)
    , fNodeFilter(nodeFilter)
    , fExpandEntityReferences(expandEntityRef)
    , fDetached(false)
    , fCurrentNode(0)
    , fForward(true)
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
    , fCurrentNode(other.fCurrentNode)
    , fForward(other.fForward)
{
}

DOMNodeIteratorImpl& DOMNodeIteratorImpl::operator=(const DOMNodeIteratorImpl& other)
{
    fRoot = other.fRoot;
    fDocument = other.fDocument;
    fWhatToShow = other.fWhatToShow;
    fNodeFilter = other.fNodeFilter;
    fExpandEntityReferences = other.fExpandEntityReferences;
    fDetached = other.fDetached;
    fCurrentNode = other.fRoot;
    fForward = other.fForward;
    return *this;
}

DOMNodeIteratorImpl::~DOMNodeIteratorImpl()
{
    fDetached = false;
}

void DOMNodeIteratorImpl::checkAttached() const
{
    if (fDetached)
        throw DOMException(DOMException::INVALID_STATE_ERR, 0);
}

void DOMNodeIteratorImpl::detach()
{
    fDetached = true;
    static_cast<DOMDocumentImpl*>(fDocument)->removeNodeIterator(this);
}

void DOMNodeIteratorImpl::release()
{
    detach();
}

bool DOMNodeIteratorImpl::acceptNode(const DOMNode* node) const
{
    // Every kind shown and no filter: no need to ask the node its type.
    if (!fNodeFilter && (fWhatToShow & kAllTypes) == kAllTypes)
        return true;
    // Node types run from 1 to 12; bits past 31 show nothing.
    const unsigned int bit = static_cast<unsigned int>(node->getNodeType() - 1);
    // Type 3, for instance, is tested against bit 2 of the mask (0x4). A type of 0 would wrap to a
    // huge unsigned value and is refused before the shift.
    if (bit > 31 || !(fWhatToShow & (1UL << bit)))
        return false;
    return !fNodeFilter || fNodeFilter->acceptNode(node) == DOMNodeFilter::FILTER_ACCEPT;
}

DOMNode* DOMNodeIteratorImpl::nextInDocument(DOMNode* node, bool visitChildren) const
{
    if (!node)
        return fRoot;
    if (visitChildren) {
        if (DOMNode* const first = node->getFirstChild())
            return first;
    }
    if (node == fRoot)
        return 0;
    if (DOMNode* const next = node->getNextSibling())
        return next;
    // Climbs to the nearest ancestor with a following sibling, stopping at the root so that the
    // walk cannot leave the subtree.
    for (DOMNode* up = node->getParentNode(); up && up != fRoot; up = up->getParentNode()) {
        if (DOMNode* const next = up->getNextSibling())
            return next;
    }
    return 0;
}

DOMNode* DOMNodeIteratorImpl::previousInDocument(DOMNode* node) const
{
    if (node == fRoot)
        return 0;
    DOMNode* previous = node->getPreviousSibling();
    if (!previous)
        return node->getParentNode();
    // The node just before is the deepest last descendant of the previous sibling: if A holds B
    // and C, the step back from A's next sibling gives C.
    while (DOMNode* const last = previous->getLastChild())
        previous = last;
    return previous;
}

DOMNode* DOMNodeIteratorImpl::nextNode()
{
    checkAttached();
    if (!fRoot)
        return 0;
    DOMNode* node = fCurrentNode;
    for (;;) {
        // Right after a turn the reference node is looked at again.
        if (fForward || !node)
            node = nextInDocument(node, true);
        // Set even when nothing is found: after a null at the end the reference node stays, and
        // previousNode looks at it again.
        fForward = true;
        if (!node)
            return 0;
        if (acceptNode(node)) {
            fCurrentNode = node;
            return node;
        }
    }
}

DOMNode* DOMNodeIteratorImpl::previousNode()
{
    checkAttached();
    if (!fRoot || !fCurrentNode)
        return 0;
    DOMNode* node = fCurrentNode;
    for (;;) {
        // After a forward move the reference node itself comes first: if nextNode gave A and then
        // B, previousNode gives B and then A.
        if (!fForward)
            node = previousInDocument(node);
        fForward = false;
        if (!node)
            return 0;
        if (acceptNode(node)) {
            fCurrentNode = node;
            return node;
        }
    }
}

void DOMNodeIteratorImpl::removeNode(DOMNode* node)
{
    checkAttached();
    if (!node || !fCurrentNode)
        return;
    // Only the reference node and its ancestors below the root matter: a
    // root that leaves its parent takes the whole iterated subtree along.
    bool inLine = false;
    for (const DOMNode* up = fCurrentNode; up; up = up->getParentNode()) {
        if (up == fRoot) {
            inLine = up == node && up == fCurrentNode;
            break;
        }
        if (up == node) {
            inLine = true;
            break;
        }
    }
    if (!inLine)
        return;

    if (fForward) {
        // The reference moves to just before the leaving subtree, so nextNode goes on with what
        // follows it. If the root is leaving, this is null.
        fCurrentNode = previousInDocument(node);
        return;
    }
    // Going backwards, the reference becomes the node after the subtree, and previousNode steps
    // from there to what came before it. Children are passed over because they leave too.
    if (DOMNode* const next = nextInDocument(node, false)) {
        fCurrentNode = next;
        return;
    }
    fCurrentNode = previousInDocument(node);
    // The reference now lies before the subtree, so the direction turns; otherwise previousNode
    // would step over this node unseen.
    fForward = true;
}

} // namespace tolvar
