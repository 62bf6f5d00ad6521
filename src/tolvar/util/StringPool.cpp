/*
 * Numbers strings through two views of the same entries: a hash table from text to entry, which
 * owns the entries, and an array indexed by id, which only points at them. Lookups by id first
 * pass exists, whose upper bound is fCurId, the next id to give out.
 */
#include <tolvar/util/StringPool.hpp>

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

XMLStringPool::PoolElem::PoolElem(const XMLCh* const string, const unsigned int id, MemoryManager* const manager)
    : fId(id)
    , fString(XMLString::replicate(string, manager))
    , fMemoryManager(manager)
{
}

XMLStringPool::PoolElem::~PoolElem()
{
    fMemoryManager->deallocate(fString);
}

void XMLStringPool::PoolElem::reset(const XMLCh* const string, const unsigned int id)
{
    // Copying before the release lets string be the entry's current text.
    XMLCh* const newString = XMLString::replicate(string, fMemoryManager);
    fMemoryManager->deallocate(fString);
    fString = newString;
    fId = id;
}

XMLStringPool::XMLStringPool(const unsigned int modulus, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fIdMap(0)
    , fHashTable(0)
    , fMapCapacity(64)
    , fCurId(1)
{
    fHashTable = new (fMemoryManager) RefHashTableOf<PoolElem>(modulus, true, fMemoryManager);
    try {
        fIdMap = detail::allocateZeroed<PoolElem*>(fMemoryManager, fMapCapacity);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the table is freed here.
        delete fHashTable;
        throw;
    }
}

XMLStringPool::~XMLStringPool()
{
    delete fHashTable;
    fMemoryManager->deallocate(fIdMap);
}

unsigned int XMLStringPool::addOrFind(const XMLCh* const newString)
{
    const PoolElem* const found = fHashTable->get(newString);
    return found ? found->fId : addNewEntry(newString);
}

unsigned int XMLStringPool::getId(const XMLCh* const toFind) const
{
    const PoolElem* const found = fHashTable->get(toFind);
    return found ? found->fId : 0;
}

const XMLCh* XMLStringPool::getValueForId(const unsigned int id) const
{
    if (!exists(id))
        ThrowXML(IllegalArgumentException, XMLExcepts::StringPoolIdNotLegal);
    return fIdMap[id]->fString;
}

bool XMLStringPool::exists(const XMLCh* const newString) const
{
    return fHashTable->containsKey(newString);
}

void XMLStringPool::flushAll()
{
    // Stale pointers stay in fIdMap, but exists refuses each id until it is given out again.
    fCurId = 1;
    fHashTable->removeAll();
}

unsigned int XMLStringPool::addNewEntry(const XMLCh* const newString)
{
    // Once every slot from 1 up is taken, the map grows by half.
    if (fCurId == fMapCapacity)
        detail::growIdSlots(fIdMap, fMapCapacity, fMemoryManager);

    PoolElem* const newElem = new (fMemoryManager) PoolElem(newString, fCurId, fMemoryManager);
    try {
        // The key is the entry's own copy, because the table keeps only the pointer.
        fHashTable->put(newElem->fString, newElem);
    } catch (...) {
        delete newElem;
        throw;
    }
    // fCurId moves only after the put has succeeded, so a failed one uses up no id.
    fIdMap[fCurId] = newElem;
    return fCurId++;
}

} // namespace tolvar
