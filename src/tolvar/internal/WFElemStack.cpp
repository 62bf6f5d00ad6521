/*
 * Keeps the open elements' raw names, reader numbers and URI ids on a stack of reused level
 * objects, with the prefix bindings of those levels laid end to end in one array. A push copies
 * the parent's last binding index, so a child starts with its parent's view and addPrefix extends
 * it. Lookups go through the in-force table, which addPrefix and popTop update along with the
 * levels. reset supplies the namespace ids, so it belongs before a document's first push.
 */
#include <tolvar/internal/WFElemStack.hpp>

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/EmptyStackException.hpp>

#include <climits>
#include <cstring>

namespace tolvar {

WFElemStack::WFElemStack(MemoryManager* const manager)
    : fLevelCapacity(32)
    , fLevelCount(0)
    , fBindingCapacity(0)
    , fBindings(0)
    , fLevels(detail::allocateZeroed<StackElem*>(manager, 32))
    , fPrefixPool(109, manager)
    , fInForce(manager)
    , fMemoryManager(manager)
{
}

WFElemStack::~WFElemStack()
{
    // Levels are made in order and kept after a pop, so the first null slot ends them, whatever
    // the depth is now.
    for (unsigned int index = 0; index < fLevelCapacity && fLevels[index]; ++index) {
        fMemoryManager->deallocate(fLevels[index]->fRawName);
        delete fLevels[index];
    }
    fMemoryManager->deallocate(fBindings);
    fMemoryManager->deallocate(fLevels);
}

WFElemStack::StackElem* WFElemStack::pushLevel(const unsigned int readerNum)
{
    if (fLevelCount == fLevelCapacity) {
        const unsigned int newCapacity = detail::grownByQuarter(fLevelCapacity);
        detail::regrowArray(fLevels, fLevelCapacity, newCapacity, fMemoryManager);
        fLevelCapacity = newCapacity;
    }
    StackElem* level = fLevels[fLevelCount];
    if (!level) {
        level = new (fMemoryManager) StackElem;
        level->fNameCapacity = 0;
        level->fRawName = 0;
        fLevels[fLevelCount] = level;
    }
    // The first level starts at -1, so its first binding lands at index 0. After a pop the next
    // sibling copies the same parent index and overwrites the popped level's bindings: with a
    // parent at 2, both siblings write from 3.
    level->fLastBinding = fLevelCount ? fLevels[fLevelCount - 1]->fLastBinding : -1;
    level->fElementURIId = fIds.fUnknownNamespaceId;
    level->fReaderNumber = readerNum;
    return level;
}

// A level made by the argument-less push has no buffer yet, so even an empty
// name needs one.
void WFElemStack::setName(StackElem* const level, const XMLCh* const toSet, const unsigned int toSetLen)
{
    if (!level->fRawName || toSetLen > level->fNameCapacity) {
        // Allocated before the old buffer is freed: if this throws, the level still owns its old
        // name. The capacity leaves out the terminator, hence the extra unit.
        XMLCh* const newName = detail::allocateArray<XMLCh>(fMemoryManager, static_cast<std::size_t>(toSetLen) + 1);
        fMemoryManager->deallocate(level->fRawName);
        level->fRawName = newName;
        level->fNameCapacity = toSetLen;
    }
    if (toSetLen)
        std::memmove(level->fRawName, toSet, toSetLen * sizeof(XMLCh));
    level->fRawName[toSetLen] = 0;
}

unsigned int WFElemStack::addLevel()
{
    pushLevel(0xFFFFFFFF);
    return fLevelCount++;
}

unsigned int WFElemStack::addLevel(const XMLCh* const toSet, const unsigned int toSetLen, const unsigned int readerNum)
{
    // The count rises only after the name is stored, so an exception in between leaves the stack
    // at its old depth.
    setName(pushLevel(readerNum), toSet, toSetLen);
    return fLevelCount++;
}

const WFElemStack::StackElem* WFElemStack::setElement(const XMLCh* const toSet, const unsigned int toSetLen,
    const unsigned int readerNum)
{
    StackElem* const level = topLevel();
    setName(level, toSet, toSetLen);
    level->fReaderNumber = readerNum;
    return level;
}

void WFElemStack::addPrefix(const XMLCh* const prefixToAdd, const unsigned int uriId)
{
    StackElem* const level = topLevel();
    const unsigned int prefId = fPrefixPool.addOrFind(prefixToAdd);
    const unsigned int index = static_cast<unsigned int>(level->fLastBinding + 1);
    if (index >= fBindingCapacity) {
        const unsigned int newCapacity = fBindingCapacity ? detail::grownByQuarter(fBindingCapacity) : 16;
        // The indexes are ints.
        if (newCapacity > static_cast<unsigned int>(INT_MAX))
            throw std::bad_alloc();
        // index is also the number of bindings this level sees, so those before it are the ones to
        // carry over.
        detail::regrowArray(fBindings, index, newCapacity, fMemoryManager);
        fBindingCapacity = newCapacity;
    }
    fBindings[index].fPrefId = prefId;
    fBindings[index].fURIId = uriId;
    level->fLastBinding = static_cast<int>(index);
    fInForce.bind(prefId, uriId, fLevelCount, false);
}

unsigned int WFElemStack::mapPrefixToURI(const XMLCh* const prefixToMap, const MapModes mode, bool& unknown) const
{
    // The innermost binding counts; within a level, the last one made.
    auto findBinding = [this](const unsigned int prefId, unsigned int& uriId) { return fInForce.find(prefId, uriId); };
    return fIds.map(fPrefixPool, prefixToMap, mode == Mode_Attribute, findBinding, unknown);
}

void WFElemStack::reset(const unsigned int emptyId, const unsigned int unknownId, const unsigned int xmlId,
    const unsigned int xmlNSId)
{
    fLevelCount = 0;
    fInForce.reset();
    fIds.reset(fPrefixPool, emptyId, unknownId, xmlId, xmlNSId);
}

void WFElemStack::throwEmpty()
{
    ThrowXML(EmptyStackException, XMLExcepts::ElementStackEmpty);
}

void WFElemStack::throwPopEmpty()
{
    ThrowXML(EmptyStackException, XMLExcepts::ElementStackAlreadyEmptyWhenPop);
}

} // namespace tolvar
