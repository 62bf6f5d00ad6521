/*
 * Keeps the child list of a parent node and walks the subtree below it. Siblings are doubly
 * linked, with one twist: the first child's previous link holds the last child, while the last
 * child's next link is null, so both ends are reached from fFirstChild. An insertion checks,
 * links, counts the change and then tells the ranges; a removal tells iterators and ranges before
 * it unlinks. Merging, cloning, releasing and comparing climb back by parent links instead of
 * recursing, so a deep tree does not use up the call stack.
 */
#include <tolvar/dom/impl/DOMParentNode.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMNodeIteratorImpl.hpp>
#include <tolvar/dom/impl/DOMProcessingInstructionImpl.hpp>
#include <tolvar/dom/impl/DOMRangeNotices.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>

#include <new>

namespace tolvar {

namespace {

DOMDocumentImpl* implOf(DOMDocument* doc)
{
    return static_cast<DOMDocumentImpl*>(doc);
}

// The base URI of a child whose parent's base URI is known: what the
// child's own getBaseURI answers, without walking up to the root again.
const XMLCh* childBaseURI(const DOMNode* child, const XMLCh* parentBaseURI)
{
    // Only an element or a processing instruction can bring a base URI of its own here; character
    // data takes the parent's. Other kinds are asked directly, at the price of whatever walk their
    // getBaseURI makes.
    switch (child->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
        return DOMElementImpl::baseURIFrom(child, parentBaseURI);
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
    case DOMNode::COMMENT_NODE:
        return parentBaseURI;
    case DOMNode::PROCESSING_INSTRUCTION_NODE: {
        const XMLCh* const own = static_cast<const DOMProcessingInstructionImpl*>(child)->fBaseURI;
        return own ? own : parentBaseURI;
    }
    default:
        return child->getBaseURI();
    }
}

// Holds back the NODE_CLONED handlers of one node while it is copied.
class ClonedHandlersHold {
public:
    // The document returns the node held before, and the destructor puts it back. Holds can
    // therefore nest, and an exception out of cloneNode does not leave the handlers held. Without
    // a document both steps are skipped.
    ClonedHandlersHold(DOMDocumentImpl* doc, const DOMNode* node)
        : fDocument(doc)
        , fBefore(doc ? doc->holdClonedHandlers(castToNodeImpl(node)) : 0)
    {
    }
    ~ClonedHandlersHold()
    {
        if (fDocument)
            fDocument->holdClonedHandlers(fBefore);
    }

private:
    DOMDocumentImpl* fDocument;
    const DOMNodeImpl* fBefore;
};

} // namespace

DOMNodeList* DOMParentNode::getChildNodes() const
{
    // The list is a member of this node, so it must not be used after the node is gone.
    return const_cast<DOMNodeListImpl*>(&fChildNodeList);
}

DOMNode* DOMParentNode::lastChild() const
{
    return fFirstChild ? castToChildImpl(fFirstChild)->fPreviousSibling : 0;
}

// Does nothing while there is no first child, since the last child is recorded only in the first
// one's previous link.
void DOMParentNode::lastChild(DOMNode* node)
{
    if (fFirstChild)
        castToChildImpl(fFirstChild)->fPreviousSibling = node;
}

// The checks run from cheap to costly and come before any link is touched, so a refused call
// leaves both the old and the new place of newChild as they were. A null refChild means append.
DOMNode* DOMParentNode::insertBefore(DOMNode* newChild, DOMNode* refChild)
{
    DOMNode* const thisNode = castToNode(this);
    if (castToNodeImpl(thisNode)->isReadOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
    if (!newChild)
        throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0);
    if (newChild->getOwnerDocument() != fOwnerDocument)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR, 0);
    if (newChild == thisNode)
        throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0);
    // A node can only be put below itself if it has children, so for a childless one the walk up
    // to the root is saved.
    if (firstChildOf(newChild)) {
        for (const DOMNode* up = thisNode->getParentNode(); up; up = up->getParentNode()) {
            if (up == newChild)
                throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0);
        }
    }
    if (refChild && refChild->getParentNode() != thisNode)
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);
    // A child put before itself is already where it is asked to be.
    if (refChild == newChild)
        return newChild;

    const short childType = newChild->getNodeType();
    if (childType == DOMNode::DOCUMENT_FRAGMENT_NODE) {
        insertFragment(newChild, refChild);
    } else {
        if (!DOMDocumentImpl::isKidOK(thisNode->getNodeType(), childType))
            throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0);
        // The old links must be undone before linkChild overwrites them, also when the old parent
        // is this node: moving C before A in A, B, C gives A, B and then C, A, B. refChild is not
        // newChild at this point, so it is still a child here afterwards. If the old parent is
        // read-only, its removeChild throws and nothing has moved.
        DOMNode* const oldParent = parentOfChild(newChild);
        if (oldParent)
            oldParent->removeChild(newChild);
        linkChild(newChild, refChild);
    }

    changed();
    tellRanges(implOf(fOwnerDocument), [&](DOMRangeImpl* range) { range->updateRangeForInsertedNode(newChild); });
    return newChild;
}

void DOMParentNode::appendNewChild(DOMNode* newChild)
{
    linkChild(newChild, 0);
    changed();
    tellRanges(implOf(fOwnerDocument), [&](DOMRangeImpl* range) { range->updateRangeForInsertedNode(newChild); });
}

// Every child is checked before the first one moves, so a fragment with one unsuitable child is
// refused whole. refChild stays the same throughout, which keeps the order: X, Y before R gives X,
// R and then X, Y, R. The second loop ends because each insertion takes the child out of the
// fragment.
void DOMParentNode::insertFragment(DOMNode* fragment, DOMNode* refChild)
{
    DOMNode* const thisNode = castToNode(this);
    for (DOMNode* kid = firstChildOf(fragment); kid; kid = nextSiblingOf(kid)) {
        if (!DOMDocumentImpl::isKidOK(thisNode, kid))
            throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0);
    }
    // Each child moves with all the steps of its own insertion, its removal
    // from the fragment included.
    while (DOMNode* const kid = firstChildOf(fragment))
        insertBefore(kid, refChild);
}

// Expects an unlinked newChild and a refChild that is null or a child of this node; neither is
// checked here. FIRSTCHILD marks the one child whose previous link leads to the last child and not
// to a neighbour, so it has to move whenever fFirstChild does.
void DOMParentNode::linkChild(DOMNode* newChild, DOMNode* refChild)
{
    DOMNodeImpl* const newBase = castToNodeImpl(newChild);
    DOMChildNode* const newKid = castToChildImpl(newChild);
    newBase->fOwnerNode = castToNode(this);
    newBase->setFlag(DOMNodeImpl::OWNED, true);

    if (!fFirstChild) {
        fFirstChild = newChild;
        newBase->setFlag(DOMNodeImpl::FIRSTCHILD, true);
        // A sole child is also the last one, so its previous link points to itself.
        newKid->fPreviousSibling = newChild;
        newKid->fNextSibling = 0;
    } else if (!refChild) {
        DOMChildNode* const first = castToChildImpl(fFirstChild);
        // Appending C to A, B: A's previous link gives B, B and C are joined, and A's previous
        // link becomes C. No walk along the list is needed.
        DOMNode* const last = first->fPreviousSibling;
        castToChildImpl(last)->fNextSibling = newChild;
        newKid->fPreviousSibling = last;
        newKid->fNextSibling = 0;
        first->fPreviousSibling = newChild;
    } else if (refChild == fFirstChild) {
        DOMChildNode* const first = castToChildImpl(refChild);
        castToNodeImpl(refChild)->setFlag(DOMNodeImpl::FIRSTCHILD, false);
        newKid->fNextSibling = refChild;
        // The new first child takes over the link to the last one, so it must be read before the
        // next line overwrites it. For X before A, B: X's previous becomes B, and A's becomes X.
        newKid->fPreviousSibling = first->fPreviousSibling;
        first->fPreviousSibling = newChild;
        fFirstChild = newChild;
        newBase->setFlag(DOMNodeImpl::FIRSTCHILD, true);
    } else {
        DOMChildNode* const ref = castToChildImpl(refChild);
        DOMNode* const prev = ref->fPreviousSibling;
        newKid->fNextSibling = refChild;
        castToChildImpl(prev)->fNextSibling = newChild;
        ref->fPreviousSibling = newChild;
        newKid->fPreviousSibling = prev;
    }
}

// Unlinks the child but does not release it: it stays with the document and the caller gets it
// back, ready to be inserted elsewhere.
DOMNode* DOMParentNode::removeChild(DOMNode* oldChild)
{
    DOMNode* const thisNode = castToNode(this);
    if (castToNodeImpl(thisNode)->isReadOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
    if (!oldChild || oldChild->getParentNode() != thisNode)
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);

    // Iterators and ranges see the child while it is still linked.
    DOMDocumentImpl* const doc = implOf(fOwnerDocument);
    if (doc) {
        if (RefVectorOf<DOMNodeIteratorImpl>* const iterators = doc->DOMDocumentImpl::getNodeIterators()) {
            for (unsigned int i = 0; i < iterators->size(); ++i) {
                // The list may hold null entries, which are passed over.
                if (DOMNodeIteratorImpl* const iterator = iterators->elementAt(i))
                    iterator->removeNode(oldChild);
            }
        }
    }
    tellRanges(doc, [&](DOMRangeImpl* range) { range->updateRangeForDeletedNode(oldChild); });

    DOMNodeImpl* const oldBase = castToNodeImpl(oldChild);
    DOMChildNode* const oldKid = castToChildImpl(oldChild);
    if (oldChild == fFirstChild) {
        oldBase->setFlag(DOMNodeImpl::FIRSTCHILD, false);
        fFirstChild = oldKid->fNextSibling;
        if (fFirstChild) {
            castToNodeImpl(fFirstChild)->setFlag(DOMNodeImpl::FIRSTCHILD, true);
            // The next child becomes first and inherits the link to the last one. Removing A from
            // A, B leaves B pointing back to itself, as a sole child must.
            castToChildImpl(fFirstChild)->fPreviousSibling = oldKid->fPreviousSibling;
        }
    } else {
        DOMNode* const prev = oldKid->fPreviousSibling;
        DOMNode* const next = oldKid->fNextSibling;
        castToChildImpl(prev)->fNextSibling = next;
        // With no next sibling the removed child was the last, so the first child has to record
        // prev as the new last one. Removing B from A, B makes A's previous link A itself.
        if (!next)
            castToChildImpl(fFirstChild)->fPreviousSibling = prev;
        else
            castToChildImpl(next)->fPreviousSibling = prev;
    }

    // fOwnerNode holds the parent while OWNED is set and the document otherwise, so the two change
    // together.
    oldBase->fOwnerNode = fOwnerDocument;
    oldBase->setFlag(DOMNodeImpl::OWNED, false);
    oldKid->fPreviousSibling = 0;
    oldKid->fNextSibling = 0;
    changed();
    return oldChild;
}

DOMNode* DOMParentNode::replaceChild(DOMNode* newChild, DOMNode* oldChild)
{
    // Without a child to replace the insertion would append; refuse first.
    if (!oldChild) {
        if (castToNodeImpl(castToNode(this))->isReadOnly())
            throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);
    }
    // Inserting first lets all the checks, oldChild's parentage among them, run while oldChild is
    // still in place; a refusal changes nothing. A fragment works too: its children land before
    // oldChild, which then goes.
    insertBefore(newChild, oldChild);
    // A child replaced by itself stays.
    if (newChild == oldChild)
        return oldChild;
    return removeChild(oldChild);
}

void DOMParentNode::normalize()
{
    // The subtree without recursion: each child list is merged in order,
    // and an element's list is done when the walk reaches that element.
    DOMNode* const top = castToNode(this);
    DOMNode* parent = top;
    DOMNode* kid = fFirstChild;
    for (;;) {
        while (kid) {
            DOMNode* const next = nextSiblingOf(kid);
            // kid stays put after a merge, so a run collapses into its first node: "a", "b", "c"
            // becomes "ab", "c" and then "abc". A CDATA section has another type and ends the run,
            // and a lone empty text node is kept.
            if (next && kid->getNodeType() == DOMNode::TEXT_NODE && next->getNodeType() == DOMNode::TEXT_NODE) {
                static_cast<DOMText*>(kid)->appendData(static_cast<DOMText*>(next)->getData());
                // Going through removeChild lets iterators and ranges hear of it. The merged node
                // is not released here.
                castToParentImpl(parent)->removeChild(next);
                continue;
            }
            if (kid->getNodeType() == DOMNode::ELEMENT_NODE && firstChildOf(kid)) {
                parent = kid;
                kid = firstChildOf(kid);
                continue;
            }
            kid = next;
        }
        if (parent == top)
            return;
        // The finished element's sibling is next; it is read before parent moves up a level.
        kid = nextSiblingOf(parent);
        parent = parentOfChild(parent);
    }
}

void DOMParentNode::cloneChildren(const DOMNode* other)
{
    // Copies the subtree without recursion, in the order a recursive deep
    // clone takes: a copied node's handlers hear of the clone once its
    // children are there.
    DOMNode* const top = castToNode(this);
    DOMDocumentImpl* const doc = implOf(fOwnerDocument);
    const DOMNode* srcParent = other;
    DOMNode* copyParent = top;
    const DOMNode* src = firstChildOf(other);
    while (src) {
        const bool hasChildren = firstChildOf(src) != 0;
        DOMNode* copy;
        if (hasChildren) {
            // The shallow clone would otherwise call the node's handlers before its children are
            // copied; they are called on the way back up instead.
            ClonedHandlersHold hold(doc, src);
            copy = src->cloneNode(false);
            // An entity reference is read-only from its making on: it is
            // filled first and made read-only again once complete.
            if (copy->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE)
                castToNodeImpl(copy)->setFlag(DOMNodeImpl::READONLY, false);
        } else {
            copy = src->cloneNode(true);
        }
        // The copy is linked before it is filled, because the climb below finds its way through
        // the copies' parents.
        castToParentImpl(copyParent)->appendChild(copy);
        if (hasChildren) {
            srcParent = src;
            copyParent = copy;
            src = firstChildOf(src);
            continue;
        }
        // Climbs out of each finished parent. For P(X), Q: after X, P's handlers are called with
        // its complete copy, then the walk goes on with Q. Reaching other ends it, leaving other's
        // own handlers to the caller.
        while (!nextSiblingOf(src)) {
            if (srcParent == other)
                return;
            if (copyParent->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE)
                castToNodeImpl(copyParent)->setReadOnly(true, true);
            castToNodeImpl(srcParent)->callUserDataHandlers(DOMUserDataHandler::NODE_CLONED, srcParent, copyParent);
            src = srcParent;
            srcParent = parentOfChild(srcParent);
            copyParent = parentOfChild(copyParent);
        }
        src = nextSiblingOf(src);
    }
}

void DOMParentNode::release()
{
    // Releases the subtree without recursion. A node with children hears of
    // its deletion before them, as its own release would tell it first; it
    // is released itself once they are gone, its child link cleared so
    // that it does not release them again. Every node is released with
    // TOBERELEASED set, its next sibling read before.
    DOMNode* const top = castToNode(this);
    DOMNode* parent = top;
    DOMNode* kid = fFirstChild;
    while (kid) {
        DOMNodeImpl* const base = castToNodeImpl(kid);
        base->setFlag(DOMNodeImpl::TOBERELEASED, true);
        // For P(X), Q the order is: P hears of its deletion, X is released, P is released with its
        // child link cleared, then Q. The top's own fFirstChild is not cleared, so it must not be
        // followed afterwards.
        if (DOMNode* const grandChild = firstChildOf(kid)) {
            base->callUserDataHandlers(DOMUserDataHandler::NODE_DELETED, 0, 0);
            parent = kid;
            kid = grandChild;
            continue;
        }
        for (;;) {
            DOMNode* const next = nextSiblingOf(kid);
            kid->release();
            if (next) {
                kid = next;
                break;
            }
            if (parent == top) {
                kid = 0;
                break;
            }
            kid = parent;
            parent = parentOfChild(parent);
            castToParentImpl(kid)->fFirstChild = 0;
        }
    }
}

bool DOMParentNode::isEqualNode(const DOMNode* arg) const
{
    const DOMNode* const thisNode = castToNode(this);
    if (arg == thisNode)
        return true;
    if (!arg || thisNode->getNodeType() != arg->getNodeType())
        return false;
    const XMLCh* thisBase = thisNode->getBaseURI();
    const XMLCh* argBase = arg->getBaseURI();
    if (!DOMNodeImpl::isEqualNodeWith(thisNode, arg, thisBase, argBase))
        return false;

    // Both subtrees in step, without recursion; the base URIs of the
    // parents above the current lists wait on a stack.
    MemoryManager* const manager = implOf(fOwnerDocument) ? implOf(fOwnerDocument)->getMemoryManager()
                                                          : XMLPlatformUtils::fgMemoryManager;
    ValueVectorOf<const XMLCh*>* bases = 0;
    Janitor<ValueVectorOf<const XMLCh*>> basesJanitor(0);
    const DOMNode* thisParent = thisNode;
    const DOMNode* argParent = arg;
    const DOMNode* a = firstChildOf(thisNode);
    const DOMNode* b = firstChildOf(arg);
    for (;;) {
        // Lists of different length end here with one side null. If both have ended, the walk
        // climbs one level, or is done when that was the top list.
        if (!a || !b) {
            if (a || b)
                return false;
            if (thisParent == thisNode)
                return true;
            a = nextSiblingOf(thisParent);
            b = nextSiblingOf(argParent);
            thisParent = parentOfChild(thisParent);
            argParent = parentOfChild(argParent);
            // Each level pushed two entries, this side's first, so they come off in reverse: with
            // four on the stack, argBase is entry 3 and thisBase entry 2. The stack exists
            // whenever the walk is below the top.
            const unsigned int depth = bases->size();
            argBase = bases->elementAt(depth - 1);
            thisBase = bases->elementAt(depth - 2);
            bases->removeElementAt(depth - 1);
            bases->removeElementAt(depth - 2);
            continue;
        }
        const XMLCh* const aBase = childBaseURI(a, thisBase);
        const XMLCh* const bBase = childBaseURI(b, argBase);
        if (!DOMNodeImpl::isEqualNodeWith(a, b, aBase, bBase))
            return false;
        const DOMNode* const aFirst = firstChildOf(a);
        const DOMNode* const bFirst = firstChildOf(b);
        // Going down when just one side has children is enough: the next pass sees one null and
        // answers false.
        if (aFirst || bFirst) {
            // Made on the first descent, so comparing nodes without grandchildren to visit
            // allocates nothing; the janitor deletes it on every return.
            if (!bases) {
                bases = new (manager) ValueVectorOf<const XMLCh*>(16, manager);
                basesJanitor.reset(bases);
            }
            bases->addElement(thisBase);
            bases->addElement(argBase);
            thisBase = aBase;
            argBase = bBase;
            thisParent = a;
            argParent = b;
            a = aFirst;
            b = bFirst;
            continue;
        }
        a = nextSiblingOf(a);
        b = nextSiblingOf(b);
    }
}

int DOMParentNode::changes() const
{
    // Without an owner document there is no counter to read, and the answer is 0.
    return fOwnerDocument ? implOf(fOwnerDocument)->DOMDocumentImpl::changes() : 0;
}

} // namespace tolvar
