/*
 * Keeps the levels of open elements for reuse and, beside them, fInForce, an index of prefix
 * bindings that answers lookups without walking the levels. addPrefix writes a binding to both
 * under the current depth; popTop lowers the depth and has the index drop what lies above it.
 * reset must run before the first lookup, since it gives the reserved prefixes their pool ids;
 * until then even the empty prefix comes back as unknown.
 */
#include <tolvar/internal/ElemStack.hpp>

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/EmptyStackException.hpp>
#include <tolvar/util/NoSuchElementException.hpp>

namespace tolvar {

ElemStack::ElemStack(MemoryManager* const manager)
    : fPrefixPool(109, manager)
    , fInForce(manager)
    , fLevels(detail::allocateZeroed<StackElem*>(manager, 32))
    , fLevelCapacity(32)
    , fLevelCount(0)
    , fBindingsVersion(0)
    , fMemoryManager(manager)
{
}

ElemStack::~ElemStack()
{
    // Slots are filled in order and popped levels stay in place, so the first null ends the used
    // ones. Stopping at fLevelCount would leak the levels already popped.
    for (unsigned int index = 0; index < fLevelCapacity && fLevels[index]; ++index) {
        StackElem* const level = fLevels[index];
        fMemoryManager->deallocate(level->fChildren);
        fMemoryManager->deallocate(level->fBindings);
        delete level;
    }
    fMemoryManager->deallocate(fLevels);
}

void ElemStack::makeRoomForLevel()
{
    if (fLevelCount == fLevelCapacity) {
        const unsigned int newCapacity = detail::grownByQuarter(fLevelCapacity);
        detail::regrowArray(fLevels, fLevelCapacity, newCapacity, fMemoryManager);
        fLevelCapacity = newCapacity;
    }
    // Relies on unused slots being null, in a regrown array too. Just the arrays and their
    // capacities are set up here; pushLevel fills in the other fields at each push.
    if (!fLevels[fLevelCount]) {
        StackElem* const level = new (fMemoryManager) StackElem;
        level->fChildCapacity = 0;
        level->fChildren = 0;
        level->fBindings = 0;
        level->fBindingCapacity = 0;
        fLevels[fLevelCount] = level;
    }
}

const ElemStack::StackElem* ElemStack::setElement(XMLElementDecl* const toSet, const unsigned int readerNum)
{
    StackElem* const level = topLevel();
    level->fElementDecl = toSet;
    level->fReaderNumber = readerNum;
    return level;
}

unsigned int ElemStack::addChild(QName* const child, const bool toParent)
{
    if (!fLevelCount)
        throwEmpty();
    if (toParent && fLevelCount < 2)
        ThrowXML(NoSuchElementException, XMLExcepts::ParentOperationRequestedButOnlyOne);

    // With three levels open the top is index 2 and its parent index 1; the checks above keep the
    // subtraction from wrapping.
    StackElem* const level = fLevels[fLevelCount - (toParent ? 2 : 1)];
    if (level->fChildCount == level->fChildCapacity) {
        const unsigned int newCapacity =
            level->fChildCapacity ? detail::grownByQuarter(level->fChildCapacity) : 32;
        detail::regrowArray(level->fChildren, level->fChildCount, newCapacity, fMemoryManager);
        level->fChildCapacity = newCapacity;
    }
    level->fChildren[level->fChildCount++] = child;
    return level->fChildCount - 1;
}

void ElemStack::addPrefix(const XMLCh* const prefixToAdd, const unsigned int uriId)
{
    StackElem* const level = topLevel();
    const unsigned int prefId = fPrefixPool.addOrFind(prefixToAdd);
    if (level->fBindingCount == level->fBindingCapacity) {
        const unsigned int newCapacity =
            level->fBindingCapacity ? detail::grownByQuarter(level->fBindingCapacity) : 16;
        detail::regrowArray(level->fBindings, level->fBindingCount, newCapacity, fMemoryManager);
        level->fBindingCapacity = newCapacity;
    }
    level->fBindings[level->fBindingCount].fPrefId = prefId;
    level->fBindings[level->fBindingCount].fURIId = uriId;
    ++level->fBindingCount;
    ++fBindingsVersion;
    // The level passed is the depth counted from one, so a binding made at depth 3 goes when
    // popTop lowers the count to 2. A prefix repeated on one level is still stored in fBindings
    // and still changes the version, but the last argument keeps its first URI in force.
    fInForce.bind(prefId, uriId, fLevelCount, true);
}

unsigned int ElemStack::mapPrefixToURI(const XMLCh* const prefixToMap, const MapModes mode, bool& unknown) const
{
    // Innermost level first; within a level, the first binding made.
    auto findBinding = [this](const unsigned int prefId, unsigned int& uriId) { return fInForce.find(prefId, uriId); };
    return fIds.map(fPrefixPool, prefixToMap, mode == Mode_Attribute, findBinding, unknown);
}

void ElemStack::reset(const unsigned int emptyId, const unsigned int unknownId, const unsigned int xmlId,
    const unsigned int xmlNSId)
{
    fLevelCount = 0;
    ++fBindingsVersion;
    fInForce.reset();
    fIds.reset(fPrefixPool, emptyId, unknownId, xmlId, xmlNSId);
}

void ElemStack::throwEmpty()
{
    ThrowXML(EmptyStackException, XMLExcepts::ElementStackEmpty);
}

void ElemStack::throwPopEmpty()
{
    ThrowXML(EmptyStackException, XMLExcepts::ElementStackAlreadyEmptyWhenPop);
}

} // namespace tolvar
