// Template definitions of RefHash3KeysIdPool and its enumerator.

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/NullPointerException.hpp>
#include <tolvar/util/RuntimeException.hpp>

#include <climits>
#include <cstdint>

namespace tolvar {

template <class TVal>
RefHash3KeysIdPool<TVal>::RefHash3KeysIdPool(const unsigned int modulus, const bool adoptElems,
    const unsigned int initSize, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fAdoptedElems(adoptElems)
    , fBucketList(0)
    , fHashModulus(modulus)
    , fCount(0)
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
    , fCount(0)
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
    , fCount(0)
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

namespace detail {

// The largest prime below 2^31: the modulus over which the first key of a
// triple is hashed before the pool mixes in the other two.
constexpr unsigned int kTripleKeyModulus = 0x7FFFFFFF;

inline unsigned int mixTriple(const unsigned int keyHash, const int key2, const int key3)
{
    std::uint64_t x = keyHash;
    x ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(key2)) << 32;
    x ^= static_cast<std::uint32_t>(key3) * 0x9E3779B97F4A7C15ULL;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<unsigned int>(x);
}

} // namespace detail

template <class TVal>
inline unsigned int RefHash3KeysIdPool<TVal>::tripleHash(const void* const key1, const int key2, const int key3) const
{
    const unsigned int keyHash = fHash->getHashVal(key1, detail::kTripleKeyModulus);
    if (keyHash >= detail::kTripleKeyModulus)
        ThrowXML(RuntimeException, XMLExcepts::HashingKeyReturnedInvalidBadHash);
    return detail::mixTriple(keyHash, key2, key3);
}

template <class TVal>
inline RefHash3KeysTableBucketElem<TVal>* RefHash3KeysIdPool<TVal>::findBucketElem(const void* const key1,
    const int key2, const int key3, unsigned int& hashCode) const
{
    hashCode = tripleHash(key1, key2, key3);
    return detail::findInChain(fBucketList[hashCode % fHashModulus], [&](const Elem& entry) {
        return entry.fHashCode == hashCode && entry.fKey2 == key2 && entry.fKey3 == key3
            && fHash->equals(key1, entry.fKey1);
    });
}

template <class TVal>
inline bool RefHash3KeysIdPool<TVal>::containsKey(const void* const key1, const int key2, const int key3) const
{
    unsigned int hashCode;
    return findBucketElem(key1, key2, key3, hashCode) != 0;
}

template <class TVal>
inline TVal* RefHash3KeysIdPool<TVal>::getByKey(const void* const key1, const int key2, const int key3)
{
    unsigned int hashCode;
    const Elem* const entry = findBucketElem(key1, key2, key3, hashCode);
    return entry ? entry->fData : 0;
}

template <class TVal>
inline const TVal* RefHash3KeysIdPool<TVal>::getByKey(const void* const key1, const int key2,
    const int key3) const
{
    unsigned int hashCode;
    const Elem* const entry = findBucketElem(key1, key2, key3, hashCode);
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
    unsigned int hashCode;
    Elem* const existing = findBucketElem(key1, key2, key3, hashCode);

    // Room for the next id and the entry come first: a failure then
    // changes nothing.
    if (fIdPtrsCount == fIdCounter + 1)
        detail::growIdSlots(fIdPtrs, fIdPtrsCount, fMemoryManager);

    if (existing) {
        replaceValue(existing, valueToAdopt);
        existing->fKey1 = key1;
    } else {
        if (fCount >= (static_cast<std::size_t>(fHashModulus) * 3) >> 2)
            growBuckets();
        Elem*& head = fBucketList[hashCode % fHashModulus];
        head = new (fMemoryManager) Elem(key1, key2, key3, valueToAdopt, head, hashCode);
        ++fCount;
    }

    fIdPtrs[++fIdCounter] = valueToAdopt;
    valueToAdopt->setId(fIdCounter);
    return fIdCounter;
}

template <class TVal>
void RefHash3KeysIdPool<TVal>::growBuckets()
{
    const std::size_t doubled = static_cast<std::size_t>(fHashModulus) * 2;
    if (doubled > UINT_MAX)
        return; // no more bucket counts to grow to: the chains grow instead
    const unsigned int newModulus = static_cast<unsigned int>(doubled);
    Elem** const newList = detail::allocateZeroed<Elem*>(fMemoryManager, newModulus);
    for (unsigned int index = 0; index < fHashModulus; ++index) {
        Elem* entry = fBucketList[index];
        while (entry) {
            Elem* const next = entry->fNext;
            Elem*& head = newList[entry->fHashCode % newModulus];
            entry->fNext = head;
            head = entry;
            entry = next;
        }
    }
    fMemoryManager->deallocate(fBucketList);
    fBucketList = newList;
    fHashModulus = newModulus;
}

// While no triple has been put twice there are as many ids as entries, each
// id on the value of its own entry: the values then go in id order, the
// order they came in, which walks memory forward rather than by hash.
template <class TVal>
void RefHash3KeysIdPool<TVal>::removeAll()
{
    const bool byId = fAdoptedElems && fIdCounter == fCount;
    if (byId) {
        for (unsigned int id = 1; id <= fIdCounter; ++id)
            detail::deleteOwned(fIdPtrs[id]);
    }
    detail::clearChains(fBucketList, fHashModulus, [this, byId](Elem& entry) {
        if (fAdoptedElems && !byId && entry.fData)
            detail::deleteOwned(entry.fData);
    });
    fIdCounter = 0;
    fCount = 0;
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
