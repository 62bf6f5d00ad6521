// Template definitions of ValueHashTableOf.

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/RuntimeException.hpp>

namespace tolvar {

template <class TVal>
ValueHashTableOf<TVal>::ValueHashTableOf(const unsigned int modulus, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fBucketList(0)
    , fHashModulus(modulus)
    , fHash(0)
{
    initialize(modulus);
    fHash = detail::hasherOrDefault(0, fMemoryManager, fBucketList);
}

template <class TVal>
ValueHashTableOf<TVal>::ValueHashTableOf(const unsigned int modulus, HashBase* hashBase,
    MemoryManager* const manager)
    : fMemoryManager(manager)
    , fBucketList(0)
    , fHashModulus(modulus)
    , fHash(0)
{
    initialize(modulus);
    fHash = detail::hasherOrDefault(hashBase, fMemoryManager, fBucketList);
}

template <class TVal>
ValueHashTableOf<TVal>::~ValueHashTableOf()
{
    removeAll();
    fMemoryManager->deallocate(fBucketList);
    delete fHash;
}

template <class TVal>
void ValueHashTableOf<TVal>::initialize(const unsigned int modulus)
{
    if (modulus == 0)
        ThrowXML(IllegalArgumentException, XMLExcepts::HashModulusCannotZero);
    fBucketList = detail::allocateZeroed<Elem*>(fMemoryManager, modulus);
}

template <class TVal>
bool ValueHashTableOf<TVal>::isEmpty() const
{
    return detail::allChainsEmpty(fBucketList, fHashModulus);
}

template <class TVal>
inline unsigned int ValueHashTableOf<TVal>::bucketOf(const void* const key) const
{
    const unsigned int hashVal = fHash->getHashVal(key, fHashModulus);
    if (hashVal >= fHashModulus)
        ThrowXML(RuntimeException, XMLExcepts::HashingKeyReturnedInvalidBadHash);
    return hashVal;
}

template <class TVal>
inline ValueHashTableBucketElem<TVal>* ValueHashTableOf<TVal>::findBucketElem(const void* const key,
    unsigned int& hashVal) const
{
    hashVal = bucketOf(key);
    return detail::findInChain(fBucketList[hashVal], [&](const Elem& entry) { return fHash->equals(key, entry.fKey); });
}

template <class TVal>
inline ValueHashTableBucketElem<TVal>* ValueHashTableOf<TVal>::findExisting(const void* const key) const
{
    unsigned int hashVal;
    Elem* const entry = findBucketElem(key, hashVal);
    if (!entry)
        ThrowXML(NoSuchElementException, XMLExcepts::KeyCouldNotFoundHashTable);
    return entry;
}

template <class TVal>
inline bool ValueHashTableOf<TVal>::containsKey(const void* const key) const
{
    unsigned int hashVal;
    return findBucketElem(key, hashVal) != 0;
}

template <class TVal>
inline TVal& ValueHashTableOf<TVal>::get(const void* const key)
{
    return findExisting(key)->fData;
}

template <class TVal>
inline const TVal& ValueHashTableOf<TVal>::get(const void* const key) const
{
    return findExisting(key)->fData;
}

template <class TVal>
void ValueHashTableOf<TVal>::put(void* key, const TVal& valueToAdopt)
{
    unsigned int hashVal;
    Elem* const existing = findBucketElem(key, hashVal);
    if (existing) {
        existing->fData = valueToAdopt;
        existing->fKey = key;
        return;
    }
    fBucketList[hashVal] = new (fMemoryManager) Elem(key, valueToAdopt, fBucketList[hashVal]);
}

template <class TVal>
void ValueHashTableOf<TVal>::removeBucketElem(const void* const key, unsigned int& hashVal)
{
    hashVal = bucketOf(key);
    Elem* const entry = detail::unlinkFromChain(fBucketList[hashVal],
        [&](const Elem& candidate) { return fHash->equals(key, candidate.fKey); });
    if (!entry)
        ThrowXML(NoSuchElementException, XMLExcepts::KeyCouldNotFoundHashTable);
    delete entry;
}

template <class TVal>
void ValueHashTableOf<TVal>::removeKey(const void* const key)
{
    unsigned int hashVal;
    removeBucketElem(key, hashVal);
}

template <class TVal>
void ValueHashTableOf<TVal>::removeAll()
{
    detail::clearChains(fBucketList, fHashModulus, [](Elem&) {});
}

} // namespace tolvar
