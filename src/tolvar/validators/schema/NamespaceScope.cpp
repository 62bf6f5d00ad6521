/*
 * Keeps the open scopes as the first fStackTop slots of an array, each slot holding a growable
 * list of prefix id and URI id pairs. Prefixes are interned in a pool, so a lookup turns the text
 * into an id once and then compares integers from an inner scope outwards. A scope must be opened
 * with increaseDepth before addPrefix can bind in it. Closing a scope or calling reset only lowers
 * the top, and the slots are reused later.
 */
#include <tolvar/validators/schema/NamespaceScope.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/EmptyStackException.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

namespace {

const unsigned int kInitialStackCapacity = 8;
const unsigned int kPrefixPoolModulus = 109;
const unsigned int kFirstMapCapacity = 16;

const XMLCh* prefixText(const XMLCh* const prefix)
{
    return prefix ? prefix : XMLUni::fgZeroLenString;
}

} // namespace

NamespaceScope::NamespaceScope(MemoryManager* const manager)
    : fEmptyNamespaceId(0)
    , fStackCapacity(kInitialStackCapacity)
    , fStackTop(0)
    , fPrefixPool(kPrefixPoolModulus, manager)
    , fStack(0)
    , fMemoryManager(manager)
{
    fStack = detail::allocateZeroed<StackElem*>(fMemoryManager, fStackCapacity);
}

NamespaceScope::~NamespaceScope()
{
    // Slots are filled from the bottom without gaps, so the first null one ends the walk. Closed
    // scopes are freed here too, since the loop does not stop at fStackTop.
    for (unsigned int index = 0; index < fStackCapacity && fStack[index]; ++index) {
        fMemoryManager->deallocate(fStack[index]->fMap);
        delete fStack[index];
    }
    fMemoryManager->deallocate(fStack);
}

unsigned int NamespaceScope::increaseDepth()
{
    if (fStackTop == fStackCapacity)
        expandStack();
    StackElem*& slot = fStack[fStackTop];
    if (!slot) {
        slot = new (fMemoryManager) StackElem;
        slot->fMap = 0;
        slot->fMapCapacity = 0;
    }
    // A reused slot still holds the bindings of its former scope; a zero count discards them and
    // keeps the array.
    slot->fMapCount = 0;
    return fStackTop++;
}

unsigned int NamespaceScope::decreaseDepth()
{
    if (!fStackTop)
        ThrowXML(EmptyStackException, XMLExcepts::ElementStackAlreadyEmptyWhenPop);
    return --fStackTop;
}

void NamespaceScope::addPrefix(const XMLCh* const prefixToAdd, const unsigned int uriId)
{
    if (!fStackTop)
        ThrowXML(EmptyStackException, XMLExcepts::ElementStackEmpty);
    StackElem* const scope = fStack[fStackTop - 1];
    const unsigned int prefixId = fPrefixPool.addOrFind(prefixText(prefixToAdd));
    if (scope->fMapCount == scope->fMapCapacity)
        expandMap(scope);
    scope->fMap[scope->fMapCount].fPrefId = prefixId;
    scope->fMap[scope->fMapCount].fURIId = uriId;
    ++scope->fMapCount;
}

unsigned int NamespaceScope::getNamespaceForPrefix(const XMLCh* const prefixToMap, const int depthToSearch) const
{
    // Id 0 is taken to mean a prefix that was never interned, so no scope can bind it.
    const unsigned int prefixId = fPrefixPool.getId(prefixText(prefixToMap));
    if (!prefixId || depthToSearch < 0 || !fStackTop)
        return fEmptyNamespaceId;

    // Closed scopes keep their bindings in their slots, so the search never
    // starts above the innermost open one.
    unsigned int depth = static_cast<unsigned int>(depthToSearch);
    if (depth >= fStackTop)
        depth = fStackTop - 1;
    // Testing before decrementing lets the unsigned counter reach level 0 without wrapping: from
    // depth 2 it visits 2, 1 and 0.
    for (unsigned int level = depth + 1; level-- > 0;) {
        const StackElem* const scope = fStack[level];
        // Bindings are scanned in the order they were added, so after p is bound to 5 and then to
        // 7 in one scope, the answer is 5.
        for (unsigned int index = 0; index < scope->fMapCount; ++index) {
            if (scope->fMap[index].fPrefId == prefixId)
                return scope->fMap[index].fURIId;
        }
    }
    return fEmptyNamespaceId;
}

void NamespaceScope::reset(const unsigned int emptyId)
{
    // Flushing the pool makes the ids stored in old bindings meaningless, so all scopes must be
    // closed along with it.
    fPrefixPool.flushAll();
    fStackTop = 0;
    fEmptyNamespaceId = emptyId;
}

unsigned int NamespaceScope::getMapCapacity(const unsigned int depth) const
{
    if (depth >= fStackTop)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::IndexBeyondArrayBounds);
    return fStack[depth]->fMapCapacity;
}

void NamespaceScope::expandStack()
{
    const unsigned int newCapacity = detail::grownByQuarter(fStackCapacity);
    detail::regrowArray(fStack, fStackCapacity, newCapacity, fMemoryManager);
    // Stored only after the array has grown, so a failed allocation leaves the old capacity in
    // force.
    fStackCapacity = newCapacity;
}

void NamespaceScope::expandMap(StackElem* const toExpand)
{
    const unsigned int newCapacity
        = toExpand->fMapCapacity ? detail::grownByQuarter(toExpand->fMapCapacity) : kFirstMapCapacity;
    detail::regrowArray(toExpand->fMap, toExpand->fMapCount, newCapacity, fMemoryManager);
    toExpand->fMapCapacity = newCapacity;
}

} // namespace tolvar
