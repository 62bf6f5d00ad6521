// Template definitions of RefHash2KeysTableOf and its enumerator.

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/NullPointerException.hpp>
#include <tolvar/util/RuntimeException.hpp>

namespace tolvar {

template <class TVal>
RefHash2KeysTableOf<TVal>::RefHash2KeysTableOf(const unsigned int modulus, const bool adoptElems,
    MemoryManager* const manager)
    : fMemoryManager(manager)
    , fAdoptedElems(adoptElems)
    , fBucketList(0)
    , fHashModulus(modulus)
    , fHash(0)
    , fCount(0)
{
    initialize(modulus);
    fHash = detail::hasherOrDefault(0, fMemoryManager, fBucketList);
}

template <class TVal>
RefHash2KeysTableOf<TVal>::RefHash2KeysTableOf(const unsigned int modulus, const bool adoptElems,
    HashBase* hashBase, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fAdoptedElems(adoptElems)
    , fBucketList(0)
    , fHashModulus(modulus)
    , fHash(0)
    , fCount(0)
{
    initialize(modulus);
    fHash = detail::hasherOrDefault(hashBase, fMemoryManager, fBucketList);
}

template <class TVal>
RefHash2KeysTableOf<TVal>::RefHash2KeysTableOf(const unsigned int modulus, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fAdoptedElems(true)
    , fBucketList(0)
    , fHashModulus(modulus)
    , fHash(0)
    , fCount(0)
{
    initialize(modulus);
    fHash = detail::hasherOrDefault(0, fMemoryManager, fBucketList);
}

template <class TVal>
RefHash2KeysTableOf<TVal>::~RefHash2KeysTableOf()
{
    removeAll();
    fMemoryManager->deallocate(fBucketList);
    delete fHash;
}

template <class TVal>
void RefHash2KeysTableOf<TVal>::initialize(const unsigned int modulus)
{
    if (modulus == 0)
        ThrowXML(IllegalArgumentException, XMLExcepts::HashModulusCannotZero);
    fBucketList = detail::allocateZeroed<Elem*>(fMemoryManager, modulus);
}

template <class TVal>
bool RefHash2KeysTableOf<TVal>::isEmpty() const
{
    return detail::allChainsEmpty(fBucketList, fHashModulus);
}

template <class TVal>
inline unsigned int RefHash2KeysTableOf<TVal>::bucketOf(const void* const key1) const
{
    const unsigned int hashVal = fHash->getHashVal(key1, fHashModulus);
    if (hashVal >= fHashModulus)
        ThrowXML(RuntimeException, XMLExcepts::HashingKeyReturnedInvalidBadHash);
    return hashVal;
}

template <class TVal>
inline RefHash2KeysTableBucketElem<TVal>* RefHash2KeysTableOf<TVal>::findBucketElem(const void* const key1,
    const int key2, unsigned int& hashVal) const
{
    hashVal = bucketOf(key1);
    return detail::findInChain(fBucketList[hashVal],
        [&](const Elem& entry) { return entry.fKey2 == key2 && fHash->equals(key1, entry.fKey1); });
}

template <class TVal>
inline bool RefHash2KeysTableOf<TVal>::containsKey(const void* const key1, const int key2) const
{
    unsigned int hashVal;
    return findBucketElem(key1, key2, hashVal) != 0;
}

template <class TVal>
inline TVal* RefHash2KeysTableOf<TVal>::get(const void* const key1, const int key2)
{
    unsigned int hashVal;
    const Elem* const entry = findBucketElem(key1, key2, hashVal);
    return entry ? entry->fData : 0;
}

template <class TVal>
inline const TVal* RefHash2KeysTableOf<TVal>::get(const void* const key1, const int key2) const
{
    unsigned int hashVal;
    const Elem* const entry = findBucketElem(key1, key2, hashVal);
    return entry ? entry->fData : 0;
}

template <class TVal>
void RefHash2KeysTableOf<TVal>::put(void* key1, int key2, TVal* const valueToAdopt)
{
    unsigned int hashVal;
    Elem* const existing = findBucketElem(key1, key2, hashVal);
    if (existing) {
        // Putting the value the entry already holds keeps it.
        if (fAdoptedElems && existing->fData && existing->fData != valueToAdopt)
            detail::deleteOwned(existing->fData);
        existing->fData = valueToAdopt;
        existing->fKey1 = key1;
        existing->fKey2 = key2;
        return;
    }
    if (fCount >= detail::growthThreshold(fHashModulus)) {
        growBuckets();
        hashVal = bucketOf(key1);
    }
    fBucketList[hashVal] = new (fMemoryManager) Elem(key1, key2, valueToAdopt, fBucketList[hashVal]);
    ++fCount;
}

template <class TVal>
void RefHash2KeysTableOf<TVal>::growBuckets()
{
    if (!detail::doubleBuckets(fBucketList, fHashModulus, fMemoryManager,
            [this](const Elem& entry, const unsigned int modulus) { return fHash->getHashVal(entry.fKey1, modulus); }))
        ThrowXML(RuntimeException, XMLExcepts::HashingKeyReturnedInvalidBadHash);
}

template <class TVal>
void RefHash2KeysTableOf<TVal>::removeBucketElem(const void* const key1, const int key2, unsigned int& hashVal)
{
    hashVal = bucketOf(key1);
    Elem* const entry = detail::unlinkFromChain(fBucketList[hashVal],
        [&](const Elem& candidate) { return candidate.fKey2 == key2 && fHash->equals(key1, candidate.fKey1); });
    if (!entry)
        ThrowXML(NoSuchElementException, XMLExcepts::KeyCouldNotFoundHashTable);
    if (fAdoptedElems && entry->fData)
        detail::deleteOwned(entry->fData);
    delete entry;
    --fCount;
}

template <class TVal>
void RefHash2KeysTableOf<TVal>::removeKey(const void* const key1, const int key2)
{
    unsigned int hashVal;
    removeBucketElem(key1, key2, hashVal);
}

template <class TVal>
void RefHash2KeysTableOf<TVal>::removeAll()
{
    detail::clearChains(fBucketList, fHashModulus, [this](Elem& entry) {
        if (fAdoptedElems && entry.fData)
            detail::deleteOwned(entry.fData);
    });
    fCount = 0;
}

template <class TVal>
RefHash2KeysTableOfEnumerator<TVal>::RefHash2KeysTableOfEnumerator(RefHash2KeysTableOf<TVal>* const toEnum,
    const bool adopt)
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
RefHash2KeysTableOfEnumerator<TVal>::~RefHash2KeysTableOfEnumerator()
{
    if (fAdopted && fToEnum)
        delete fToEnum;
}

// At the end exactly when no entry is current: each step either finds an
// entry or stops at the table's bucket count.
template <class TVal>
bool RefHash2KeysTableOfEnumerator<TVal>::hasMoreElements() const
{
    return fCurElem != 0;
}

template <class TVal>
TVal& RefHash2KeysTableOfEnumerator<TVal>::nextElement()
{
    if (!this->hasMoreElements())
        ThrowXML(NoSuchElementException, XMLExcepts::EnumeratorContainsNoMoreElements);
    RefHash2KeysTableBucketElem<TVal>* const current = fCurElem;
    findNext();
    return *current->fData;
}

template <class TVal>
void RefHash2KeysTableOfEnumerator<TVal>::Reset()
{
    fCurHash = 0xFFFFFFFF;
    fCurElem = 0;
    findNext();
}

template <class TVal>
void RefHash2KeysTableOfEnumerator<TVal>::findNext()
{
    detail::advanceInBuckets(fCurElem, fCurHash, fToEnum->fBucketList, fToEnum->fHashModulus);
}

} // namespace tolvar
