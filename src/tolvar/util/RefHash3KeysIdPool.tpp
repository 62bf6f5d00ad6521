// Template definitions of RefHash3KeysIdPool and its enumerator.

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/NullPointerException.hpp>
#include <tolvar/util/RuntimeException.hpp>

namespace tolvar {

template <class TVal>
RefHash3KeysIdPool<TVal>::RefHash3KeysIdPool(const unsigned int modulus, const bool adoptElems,
    const unsigned int initSize, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fAdoptedElems(adoptElems)
    , fBucketList(0)
    , fHashModulus(modulus)
    , fHash(0)
    , fIdPtrs(0)
    , fIdPtrsCount(initSize)
    , fIdCounter(0)
{
    initialize(modulus);
    fHash = detail::hasherOrDefault(0, fMemoryManager, fBucketList);
    makeIdArray(initSize);
}

template <class TVal>
RefHash3KeysIdPool<TVal>::RefHash3KeysIdPool(const unsigned int modulus, const bool adoptElems,
    HashBase* hashBase, const unsigned int initSize, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fAdoptedElems(adoptElems)
    , fBucketList(0)
    , fHashModulus(modulus)
    , fHash(0)
    , fIdPtrs(0)
    , fIdPtrsCount(initSize)
    , fIdCounter(0)
{
    initialize(modulus);
    fHash = detail::hasherOrDefault(hashBase, fMemoryManager, fBucketList);
    makeIdArray(initSize);
}

template <class TVal>
RefHash3KeysIdPool<TVal>::RefHash3KeysIdPool(const unsigned int modulus, const unsigned int initSize,
    MemoryManager* const manager)
    : fMemoryManager(manager)
    , fAdoptedElems(true)
    , fBucketList(0)
    , fHashModulus(modulus)
    , fHash(0)
    , fIdPtrs(0)
    , fIdPtrsCount(initSize)
    , fIdCounter(0)
{
    initialize(modulus);
    fHash = detail::hasherOrDefault(0, fMemoryManager, fBucketList);
    makeIdArray(initSize);
}

template <class TVal>
RefHash3KeysIdPool<TVal>::~RefHash3KeysIdPool()
{
    removeAll();
    fMemoryManager->deallocate(fIdPtrs);
    fMemoryManager->deallocate(fBucketList);
    delete fHash;
}

template <class TVal>
void RefHash3KeysIdPool<TVal>::initialize(const unsigned int modulus)
{
    if (modulus == 0)
        ThrowXML(IllegalArgumentException, XMLExcepts::HashModulusCannotZero);
    fBucketList = detail::allocateZeroed<Elem*>(fMemoryManager, modulus);
}

// Slot 0 is never used for a value. A failure gives back what the
// constructor has made so far, since no destructor runs for it.
template <class TVal>
void RefHash3KeysIdPool<TVal>::makeIdArray(const unsigned int initSize)
{
    fIdPtrsCount = initSize ? initSize : 256;
    try {
        fIdPtrs = detail::allocateArray<TVal*>(fMemoryManager, fIdPtrsCount);
    } catch (...) {
        fMemoryManager->deallocate(fBucketList);
        delete fHash;
        throw;
    }
    fIdPtrs[0] = 0;
}

template <class TVal>
bool RefHash3KeysIdPool<TVal>::isEmpty() const
{
    return detail::allChainsEmpty(fBucketList, fHashModulus);
}

template <class TVal>
inline RefHash3KeysTableBucketElem<TVal>* RefHash3KeysIdPool<TVal>::findBucketElem(const void* const key1,
    const int key2, const int key3, unsigned int& hashVal) const
{
    hashVal = fHash->getHashVal(key1, fHashModulus);
    if (hashVal >= fHashModulus)
        ThrowXML(RuntimeException, XMLExcepts::HashingKeyReturnedInvalidBadHash);
    return detail::findInChain(fBucketList[hashVal], [&](const Elem& entry) {
        return entry.fKey2 == key2 && entry.fKey3 == key3 && fHash->equals(key1, entry.fKey1);
    });
}

template <class TVal>
inline bool RefHash3KeysIdPool<TVal>::containsKey(const void* const key1, const int key2, const int key3) const
{
    unsigned int hashVal;
    return findBucketElem(key1, key2, key3, hashVal) != 0;
}

template <class TVal>
inline TVal* RefHash3KeysIdPool<TVal>::getByKey(const void* const key1, const int key2, const int key3)
{
    unsigned int hashVal;
    const Elem* const entry = findBucketElem(key1, key2, key3, hashVal);
    return entry ? entry->fData : 0;
}

template <class TVal>
inline const TVal* RefHash3KeysIdPool<TVal>::getByKey(const void* const key1, const int key2,
    const int key3) const
{
    unsigned int hashVal;
    const Elem* const entry = findBucketElem(key1, key2, key3, hashVal);
    return entry ? entry->fData : 0;
}

template <class TVal>
inline TVal* RefHash3KeysIdPool<TVal>::getById(const unsigned int elemId)
{
    if (!elemId || elemId > fIdCounter)
        ThrowXML(IllegalArgumentException, XMLExcepts::PassedIdNotValidPool);
    return fIdPtrs[elemId];
}

template <class TVal>
inline const TVal* RefHash3KeysIdPool<TVal>::getById(const unsigned int elemId) const
{
    if (!elemId || elemId > fIdCounter)
        ThrowXML(IllegalArgumentException, XMLExcepts::PassedIdNotValidPool);
    return fIdPtrs[elemId];
}

// Every id that showed the old value shows the new one, so that no id is
// left on a value the pool has deleted.
template <class TVal>
void RefHash3KeysIdPool<TVal>::replaceValue(Elem* const entry, TVal* const value)
{
    TVal* const oldValue = entry->fData;
    if (oldValue == value)
        return;
    for (unsigned int id = 1; id <= fIdCounter; ++id) {
        if (fIdPtrs[id] == oldValue)
            fIdPtrs[id] = value;
    }
    if (fAdoptedElems && oldValue)
        detail::deleteOwned(oldValue);
    entry->fData = value;
}

template <class TVal>
unsigned int RefHash3KeysIdPool<TVal>::put(void* key1, int key2, int key3, TVal* const valueToAdopt)
{
    unsigned int hashVal;
    Elem* const existing = findBucketElem(key1, key2, key3, hashVal);

    // Room for the next id comes first: a failure then changes nothing.
    if (fIdPtrsCount == fIdCounter + 1)
        detail::growIdSlots(fIdPtrs, fIdPtrsCount, fMemoryManager);

    if (existing) {
        replaceValue(existing, valueToAdopt);
        existing->fKey1 = key1;
    } else {
        fBucketList[hashVal] = new (fMemoryManager) Elem(key1, key2, key3, valueToAdopt, fBucketList[hashVal]);
    }

    fIdPtrs[++fIdCounter] = valueToAdopt;
    valueToAdopt->setId(fIdCounter);
    return fIdCounter;
}

template <class TVal>
void RefHash3KeysIdPool<TVal>::removeAll()
{
    detail::clearChains(fBucketList, fHashModulus, [this](Elem& entry) {
        if (fAdoptedElems && entry.fData)
            detail::deleteOwned(entry.fData);
    });
    fIdCounter = 0;
}

template <class TVal>
RefHash3KeysIdPoolEnumerator<TVal>::RefHash3KeysIdPoolEnumerator(RefHash3KeysIdPool<TVal>* const toEnum,
    const bool adopt)
    : fAdopted(adopt)
    , fCurIndex(0)
    , fToEnum(toEnum)
{
    if (!toEnum)
        ThrowXML(NullPointerException, XMLExcepts::PointerNotSet);
    Reset();
}

template <class TVal>
RefHash3KeysIdPoolEnumerator<TVal>::~RefHash3KeysIdPoolEnumerator()
{
    if (fAdopted && fToEnum)
        delete fToEnum;
}

template <class TVal>
bool RefHash3KeysIdPoolEnumerator<TVal>::hasMoreElements() const
{
    return fCurIndex != 0 && fCurIndex <= fToEnum->fIdCounter;
}

template <class TVal>
TVal& RefHash3KeysIdPoolEnumerator<TVal>::nextElement()
{
    if (!hasMoreElements())
        ThrowXML(NoSuchElementException, XMLExcepts::EnumeratorContainsNoMoreElements);
    return *fToEnum->fIdPtrs[fCurIndex++];
}

template <class TVal>
void RefHash3KeysIdPoolEnumerator<TVal>::Reset()
{
    fCurIndex = fToEnum->fIdCounter ? 1 : 0;
}

} // namespace tolvar
