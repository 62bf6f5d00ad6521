// Template definitions of RefHashTableOf and RefHashTableOfEnumerator.

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/NullPointerException.hpp>
#include <tolvar/util/RuntimeException.hpp>

namespace tolvar {

template <class TVal>
RefHashTableOf<TVal>::RefHashTableOf(const unsigned int modulus, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fAdoptedElems(true)
    , fBucketList(0)
    , fHashModulus(modulus)
    , fInitialModulus(modulus)
    , fCount(0)
    , fHash(0)
{
    initialize(modulus);
    fHash = detail::hasherOrDefault(0, fMemoryManager, fBucketList);
}

template <class TVal>
RefHashTableOf<TVal>::RefHashTableOf(const unsigned int modulus, const bool adoptElems,
    MemoryManager* const manager)
    : fMemoryManager(manager)
    , fAdoptedElems(adoptElems)
    , fBucketList(0)
    , fHashModulus(modulus)
    , fInitialModulus(modulus)
    , fCount(0)
    , fHash(0)
{
    initialize(modulus);
    fHash = detail::hasherOrDefault(0, fMemoryManager, fBucketList);
}

template <class TVal>
RefHashTableOf<TVal>::RefHashTableOf(const unsigned int modulus, const bool adoptElems, HashBase* hashBase,
    MemoryManager* const manager)
    : fMemoryManager(manager)
    , fAdoptedElems(adoptElems)
    , fBucketList(0)
    , fHashModulus(modulus)
    , fInitialModulus(modulus)
    , fCount(0)
    , fHash(0)
{
    initialize(modulus);
    fHash = detail::hasherOrDefault(hashBase, fMemoryManager, fBucketList);
}

template <class TVal>
RefHashTableOf<TVal>::~RefHashTableOf()
{
    cleanup();
}

template <class TVal>
void RefHashTableOf<TVal>::initialize(const unsigned int modulus)
{
    if (modulus == 0)
        ThrowXML(IllegalArgumentException, XMLExcepts::HashModulusCannotZero);
    fBucketList = detail::allocateZeroed<Elem*>(fMemoryManager, modulus);
}

template <class TVal>
void RefHashTableOf<TVal>::cleanup()
{
    removeAll();
    fMemoryManager->deallocate(fBucketList);
    fBucketList = 0;
    delete fHash;
    fHash = 0;
}

template <class TVal>
bool RefHashTableOf<TVal>::isEmpty() const
{
    return detail::allChainsEmpty(fBucketList, fHashModulus);
}

template <class TVal>
inline unsigned int RefHashTableOf<TVal>::bucketOf(const void* const key) const
{
    const unsigned int hashVal = fHash->getHashVal(key, fHashModulus);
    if (hashVal >= fHashModulus)
        ThrowXML(RuntimeException, XMLExcepts::HashingKeyReturnedInvalidBadHash);
    return hashVal;
}

template <class TVal>
inline RefHashTableBucketElem<TVal>* RefHashTableOf<TVal>::findBucketElem(const void* const key,
    unsigned int& hashVal) const
{
    hashVal = bucketOf(key);
    return detail::findInChain(fBucketList[hashVal], [&](const Elem& entry) { return fHash->equals(key, entry.fKey); });
}

template <class TVal>
inline TVal* RefHashTableOf<TVal>::get(const void* const key)
{
    unsigned int hashVal;
    const Elem* const entry = findBucketElem(key, hashVal);
    return entry ? entry->fData : 0;
}

template <class TVal>
inline const TVal* RefHashTableOf<TVal>::get(const void* const key) const
{
    unsigned int hashVal;
    const Elem* const entry = findBucketElem(key, hashVal);
    return entry ? entry->fData : 0;
}

template <class TVal>
inline unsigned int RefHashTableOf<TVal>::growthThreshold() const
{
    return detail::growthThreshold(fHashModulus);
}

// Putting the value an entry already holds keeps it rather than deleting it.
template <class TVal>
inline void RefHashTableOf<TVal>::replaceValue(Elem* const entry, void* key, TVal* const value)
{
    if (fAdoptedElems && entry->fData && entry->fData != value)
        detail::deleteOwned(entry->fData);
    entry->fData = value;
    entry->fKey = key;
}

template <class TVal>
void RefHashTableOf<TVal>::put(void* key, TVal* const valueToAdopt)
{
    // The growth test comes before the lookup, so a put that only replaces
    // a value can still grow the table.
    if (fCount >= growthThreshold())
        rehash();

    unsigned int hashVal;
    Elem* const existing = findBucketElem(key, hashVal);
    if (existing) {
        replaceValue(existing, key, valueToAdopt);
        return;
    }
    fBucketList[hashVal] = new (fMemoryManager) Elem(key, valueToAdopt, fBucketList[hashVal]);
    ++fCount;
}

template <class TVal>
void RefHashTableOf<TVal>::rehash()
{
    if (!detail::doubleBuckets(fBucketList, fHashModulus, fMemoryManager,
            [this](const Elem& entry, const unsigned int modulus) { return fHash->getHashVal(entry.fKey, modulus); }))
        ThrowXML(RuntimeException, XMLExcepts::HashingKeyReturnedInvalidBadHash);
}

template <class TVal>
RefHashTableBucketElem<TVal>* RefHashTableOf<TVal>::removeBucketElem(const void* const key, unsigned int& hashVal)
{
    hashVal = bucketOf(key);
    Elem* const entry = detail::unlinkFromChain(fBucketList[hashVal],
        [&](const Elem& candidate) { return fHash->equals(key, candidate.fKey); });
    if (!entry)
        ThrowXML(NoSuchElementException, XMLExcepts::KeyCouldNotFoundHashTable);
    return entry;
}

template <class TVal>
void RefHashTableOf<TVal>::removeKey(const void* const key)
{
    unsigned int hashVal;
    Elem* const entry = removeBucketElem(key, hashVal);
    if (fAdoptedElems && entry->fData)
        detail::deleteOwned(entry->fData);
    delete entry;
    --fCount;
}

template <class TVal>
TVal* RefHashTableOf<TVal>::orphanKey(const void* const key)
{
    unsigned int hashVal;
    Elem* const entry = removeBucketElem(key, hashVal);
    TVal* const value = entry->fData;
    delete entry;
    --fCount;
    return value;
}

// The same as orphanKey of fromKey then put under toKey, except that the
// entry itself moves: nothing is allocated after the value leaves its key,
// so a failure cannot lose it.
template <class TVal>
void RefHashTableOf<TVal>::transferElement(const void* const fromKey, void* toKey)
{
    unsigned int fromHash;
    if (!findBucketElem(fromKey, fromHash))
        ThrowXML(NoSuchElementException, XMLExcepts::KeyCouldNotFoundHashTable);
    if (fCount - 1 >= growthThreshold())
        rehash();

    Elem* const moved = removeBucketElem(fromKey, fromHash);
    --fCount;
    unsigned int toHash;
    Elem* existing;
    try {
        existing = findBucketElem(toKey, toHash);
    } catch (...) {
        moved->fNext = fBucketList[fromHash];
        fBucketList[fromHash] = moved;
        ++fCount;
        throw;
    }
    if (existing) {
        TVal* const value = moved->fData;
        delete moved;
        replaceValue(existing, toKey, value);
        return;
    }
    moved->fKey = toKey;
    moved->fNext = fBucketList[toHash];
    fBucketList[toHash] = moved;
    ++fCount;
}

template <class TVal>
void RefHashTableOf<TVal>::removeAll()
{
    // Emptying an empty table (most parses' ID table) walks no buckets.
    if (fCount == 0)
        return;
    detail::clearChains(fBucketList, fHashModulus, [this](Elem& entry) {
        if (fAdoptedElems && entry.fData)
            detail::deleteOwned(entry.fData);
    });
    fCount = 0;
}

template <class TVal>
void RefHashTableOf<TVal>::reinitialize(HashBase* hashBase)
{
    // What is new is made first, so a failed allocation leaves the table as
    // it was. The table's own hasher passed back in is kept, not deleted.
    Elem** const newList = detail::allocateZeroed<Elem*>(fMemoryManager, fInitialModulus);
    hashBase = detail::hasherOrDefault(hashBase, fMemoryManager, newList);
    removeAll();
    fMemoryManager->deallocate(fBucketList);
    if (fHash != hashBase)
        delete fHash;
    fBucketList = newList;
    fHashModulus = fInitialModulus;
    fHash = hashBase;
}

template <class TVal>
RefHashTableOfEnumerator<TVal>::RefHashTableOfEnumerator(RefHashTableOf<TVal>* const toEnum, const bool adopt)
    : fAdopted(adopt)
    , fCurElem(0)
    , fCurHash(0xFFFFFFFF)
    , fToEnum(toEnum)
{
    if (!toEnum)
        ThrowXML(NullPointerException, XMLExcepts::PointerNotSet);
    findNext();
}

template <class TVal>
RefHashTableOfEnumerator<TVal>::~RefHashTableOfEnumerator()
{
    if (fAdopted && fToEnum)
        delete fToEnum;
}

// At the end exactly when no entry is current: each step either finds an
// entry or stops at the table's bucket count.
template <class TVal>
bool RefHashTableOfEnumerator<TVal>::hasMoreElements() const
{
    return fCurElem != 0;
}

template <class TVal>
RefHashTableBucketElem<TVal>* RefHashTableOfEnumerator<TVal>::takeCurrent()
{
    if (!this->hasMoreElements())
        ThrowXML(NoSuchElementException, XMLExcepts::EnumeratorContainsNoMoreElements);
    RefHashTableBucketElem<TVal>* const current = fCurElem;
    findNext();
    return current;
}

template <class TVal>
TVal& RefHashTableOfEnumerator<TVal>::nextElement()
{
    return *takeCurrent()->fData;
}

template <class TVal>
void* RefHashTableOfEnumerator<TVal>::nextElementKey()
{
    return takeCurrent()->fKey;
}

template <class TVal>
void RefHashTableOfEnumerator<TVal>::Reset()
{
    fCurHash = 0xFFFFFFFF;
    fCurElem = 0;
    findNext();
}

template <class TVal>
void RefHashTableOfEnumerator<TVal>::findNext()
{
    detail::advanceInBuckets(fCurElem, fCurHash, fToEnum->fBucketList, fToEnum->fHashModulus);
}

} // namespace tolvar
