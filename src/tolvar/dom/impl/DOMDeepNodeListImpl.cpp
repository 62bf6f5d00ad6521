/*
 * Lists the elements below a root that match a tag name, or a namespace and local name, without
 * storing them. The list keeps a cursor: the last match reached and its number, counted from 1,
 * with 0 standing for the root itself. item and getLength both move this cursor through cacheItem,
 * so ascending access costs one walk in total. A change counter on the root tells when the cursor
 * has gone stale.
 */
#include <tolvar/dom/impl/DOMDeepNodeListImpl.hpp>

#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/util/XMLString.hpp>

#include <climits>

namespace tolvar {

namespace {

const XMLCh gStar[] = { '*', 0 };

// Names of one document are pooled, so equal names are mostly one string.
bool sameName(const XMLCh* a, const XMLCh* b)
{
    return a == b || XMLString::equals(a, b);
}

DOMDocumentImpl* poolOf(const DOMNode* root)
{
    return static_cast<DOMDocumentImpl*>(castToNodeImpl(root)->getOwnerDocument());
}

// The root must be a node that can have children, as the counter belongs to its parent part.
int changesUnder(const DOMNode* root)
{
    return castToParentImpl(root)->changes();
}

} // namespace

// The name is pooled in the root's document, so that sameName can often settle a match by
// comparing pointers.
DOMDeepNodeListImpl::DOMDeepNodeListImpl(const DOMNode* rootNode, const XMLCh* tagName)
    : fListRoot(rootNode)
    , fMatchName(poolOf(rootNode)->getPooledString(tagName))
    , fAnyName(XMLString::equals(tagName, gStar))
    , fSeenChanges(0)
    , fCursorNode(0)
    , fCursorCount(0)
    , fMatchNamespace(0)
    , fAnyNamespace(false)
    , fByNamespace(false)
{
}

DOMDeepNodeListImpl::DOMDeepNodeListImpl(const DOMNode* rootNode, const XMLCh* namespaceURI,
    const XMLCh* localName)
    : fListRoot(rootNode)
    , fMatchName(poolOf(rootNode)->getPooledString(localName))
    , fAnyName(XMLString::equals(localName, gStar))
    , fSeenChanges(0)
    , fCursorNode(0)
    , fCursorCount(0)
    , fMatchNamespace(poolOf(rootNode)->getPooledString(namespaceURI))
    , fAnyNamespace(XMLString::equals(namespaceURI, gStar))
    , fByNamespace(true)
{
}

DOMDeepNodeListImpl::~DOMDeepNodeListImpl()
{
}

DOMNode* DOMDeepNodeListImpl::item(unsigned long index) const
{
    return const_cast<DOMDeepNodeListImpl*>(this)->cacheItem(index);
}

// Asks for a member that cannot exist, which drives the cursor to the last match; its number is
// then the length.
unsigned long DOMDeepNodeListImpl::getLength() const
{
    const_cast<DOMDeepNodeListImpl*>(this)->cacheItem(ULONG_MAX - 1);
    return fCursorCount;
}

// With three matches, item(1) leaves the cursor at 2, item(2) takes one step more, and item(0)
// starts again from the root. item(5) returns null and leaves the cursor at 3.
DOMNode* DOMDeepNodeListImpl::cacheItem(unsigned long index)
{
    // No list holds ULONG_MAX members; index + 1 must not wrap to 0, which
    // names the place before the first member.
    if (index == ULONG_MAX)
        return 0;
    const unsigned long wanted = index + 1;
    const int changes = changesUnder(fListRoot);
    if (changes != fSeenChanges) {
        // After a change the old cursor node may have moved or gone, so it is not used again.
        fCursorNode = const_cast<DOMNode*>(fListRoot);
        fCursorCount = 0;
        fSeenChanges = changes;
    } else if (fCursorCount > wanted) {
        // There is no step backwards.
        fCursorNode = const_cast<DOMNode*>(fListRoot);
        fCursorCount = 0;
    } else if (fCursorCount == wanted) {
        return fCursorNode;
    }

    DOMNode* node = fCursorNode;
    unsigned long count = fCursorCount;
    while (count < wanted && node) {
        DOMNode* const next = nextMatchingElementAfter(node);
        if (!next)
            break;
        node = next;
        ++count;
    }
    // Stored even when the walk falls short, because getLength reads the count from here.
    fCursorNode = node;
    fCursorCount = count;
    return count == wanted ? node : 0;
}

bool DOMDeepNodeListImpl::matches(const DOMNode* element) const
{
    if (fByNamespace) {
        if (!fAnyNamespace && !sameName(element->getNamespaceURI(), fMatchNamespace))
            return false;
        return fAnyName || sameName(element->getLocalName(), fMatchName);
    }
    return fAnyName || sameName(DOMElementImpl::tagNameOf(element), fMatchName);
}

// The root itself is never returned, since the search begins behind current.
DOMNode* DOMDeepNodeListImpl::nextMatchingElementAfter(DOMNode* current) const
{
    // Pre-order through the root's subtree, without recursion; attributes
    // are never visited.
    const DOMNode* const root = fListRoot;
    while (current) {
        DOMNode* next = firstChildOf(current);
        if (!next) {
            // Without a child, the walk climbs until a node has a next sibling. On reaching the
            // root, next is still null, which ends the outer loop before it can leave the subtree.
            while (current != root) {
                next = nextSiblingOf(current);
                if (next)
                    break;
                current = parentOfChild(current);
                if (!current)
                    return 0;
            }
        }
        current = next;
        if (next && next->getNodeType() == DOMNode::ELEMENT_NODE && matches(next))
            return next;
    }
    return 0;
}

} // namespace tolvar
