// Template definitions of DOMDeepNodeListPool.

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/HashPtr.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

namespace detail {

// Key texts match when both are null or both hold the same units: a null
// key and an empty one are different keys.
inline bool sameKeyText(const XMLCh* const a, const XMLCh* const b)
{
    if (!a || !b)
        return a == b;
    return XMLString::equals(a, b);
}

} // namespace detail

template <class TVal>
DOMDeepNodeListPool<TVal>::DOMDeepNodeListPool(const unsigned int modulus, const bool adoptElems,
    HashBase* hashBase, const unsigned int initSize)
    : fAdopting(adoptElems)
    , fBucketHeads(0)
    , fModulus(modulus)
    , fHasher(hashBase)
    , fById(0)
    , fByIdCapacity(0)
    , fLastId(0)
    , fManager(XMLPlatformUtils::fgMemoryManager)
{
    try {
        initialize(modulus);
        makeIdArray(initSize);
    } catch (...) {
        // No destructor runs for a constructor that throws.
        giveBack(fBucketHeads);
        delete fHasher;
        throw;
    }
}

template <class TVal>
DOMDeepNodeListPool<TVal>::DOMDeepNodeListPool(const unsigned int modulus, const unsigned int initSize)
    : DOMDeepNodeListPool(modulus, true, new (XMLPlatformUtils::fgMemoryManager) HashPtr(), initSize)
{
}

template <class TVal>
DOMDeepNodeListPool<TVal>::DOMDeepNodeListPool(const unsigned int modulus, const bool adoptElems,
    const unsigned int initSize)
    : DOMDeepNodeListPool(modulus, adoptElems, new (XMLPlatformUtils::fgMemoryManager) HashPtr(), initSize)
{
}

template <class TVal>
DOMDeepNodeListPool<TVal>::~DOMDeepNodeListPool()
{
    cleanup();
}

template <class TVal>
void DOMDeepNodeListPool<TVal>::initialize(const unsigned int modulus)
{
    if (modulus == 0)
        ThrowXML(IllegalArgumentException, XMLExcepts::HashModulusCannotZero);
    fBucketHeads = detail::allocateZeroed<Elem*>(fManager, modulus);
}

// Slot 0 holds no value.
template <class TVal>
void DOMDeepNodeListPool<TVal>::makeIdArray(const unsigned int initSize)
{
    fByIdCapacity = initSize ? initSize : 256;
    fById = detail::allocateArray<TVal*>(fManager, fByIdCapacity);
    fById[0] = 0;
}

template <class TVal>
bool DOMDeepNodeListPool<TVal>::isEmpty() const
{
    return !fBucketHeads || detail::allChainsEmpty(fBucketHeads, fModulus);
}

template <class TVal>
inline DOMDeepNodeListPoolBucketElem<TVal>* DOMDeepNodeListPool<TVal>::findBucketElem(const void* const key1,
    const XMLCh* const key2, const XMLCh* const key3, const short kind, unsigned int& hashVal) const
{
    hashVal = fHasher->getHashVal(key1, fModulus);
    if (hashVal >= fModulus)
        ThrowXML(RuntimeException, XMLExcepts::HashingKeyReturnedInvalidBadHash);
    return detail::findInChain(fBucketHeads[hashVal], [&](const Elem& entry) {
        return entry.fKind == kind && fHasher->equals(key1, entry.fKey1) && detail::sameKeyText(key2, entry.fKey2)
            && detail::sameKeyText(key3, entry.fKey3);
    });
}

template <class TVal>
bool DOMDeepNodeListPool<TVal>::containsKey(const void* const key1, const XMLCh* const key2,
    const XMLCh* const key3, const short kind) const
{
    unsigned int hashVal;
    return findBucketElem(key1, key2, key3, kind, hashVal) != 0;
}

template <class TVal>
TVal* DOMDeepNodeListPool<TVal>::getByKey(const void* const key1, const XMLCh* const key2, const XMLCh* const key3,
    const short kind)
{
    unsigned int hashVal;
    const Elem* const entry = findBucketElem(key1, key2, key3, kind, hashVal);
    return entry ? entry->fData : 0;
}

template <class TVal>
const TVal* DOMDeepNodeListPool<TVal>::getByKey(const void* const key1, const XMLCh* const key2,
    const XMLCh* const key3, const short kind) const
{
    unsigned int hashVal;
    const Elem* const entry = findBucketElem(key1, key2, key3, kind, hashVal);
    return entry ? entry->fData : 0;
}

template <class TVal>
TVal* DOMDeepNodeListPool<TVal>::getById(const unsigned int elemId)
{
    if (!elemId || elemId > fLastId)
        ThrowXML(IllegalArgumentException, XMLExcepts::PassedIdNotValidPool);
    return fById[elemId];
}

template <class TVal>
const TVal* DOMDeepNodeListPool<TVal>::getById(const unsigned int elemId) const
{
    if (!elemId || elemId > fLastId)
        ThrowXML(IllegalArgumentException, XMLExcepts::PassedIdNotValidPool);
    return fById[elemId];
}

template <class TVal>
unsigned int DOMDeepNodeListPool<TVal>::put(const void* key1, const XMLCh* key2, const XMLCh* key3,
    TVal* const value, const short kind)
{
    unsigned int hashVal;
    Elem* const existing = findBucketElem(key1, key2, key3, kind, hashVal);

    // What can fail comes first (the id slot, the key copies, the entry),
    // so that a failure changes nothing.
    if (fByIdCapacity == fLastId + 1)
        detail::growIdSlots(fById, fByIdCapacity, fManager);
    XMLCh* const copy2 = key2 ? XMLString::replicate(key2, fManager) : 0;
    XMLCh* copy3 = 0;
    Elem* entry = existing;
    try {
        copy3 = key3 ? XMLString::replicate(key3, fManager) : 0;
        if (!entry)
            entry = detail::allocateArray<Elem>(fManager, 1);
    } catch (...) {
        giveBack(copy2);
        giveBack(copy3);
        throw;
    }

    if (existing) {
        TVal* const oldValue = existing->fData;
        if (fAdopting && oldValue && oldValue != value) {
            // The old ids must not name a deleted value.
            for (unsigned int id = 1; id <= fLastId; ++id) {
                if (fById[id] == oldValue)
                    fById[id] = value;
            }
            detail::deleteOwned(oldValue);
        }
        giveBack(existing->fKey2);
        giveBack(existing->fKey3);
    } else {
        entry->fNext = fBucketHeads[hashVal];
        fBucketHeads[hashVal] = entry;
    }
    entry->fData = value;
    entry->fKey1 = key1;
    entry->fKey2 = copy2;
    entry->fKey3 = copy3;
    entry->fKind = kind;

    fById[++fLastId] = value;
    return fLastId;
}

template <class TVal>
inline void DOMDeepNodeListPool<TVal>::giveBack(void* const block) const
{
    if (block)
        fManager->deallocate(block);
}

template <class TVal>
void DOMDeepNodeListPool<TVal>::freeEntry(Elem* const entry)
{
    if (fAdopting && entry->fData)
        detail::deleteOwned(entry->fData);
    giveBack(entry->fKey2);
    giveBack(entry->fKey3);
    giveBack(entry);
}

template <class TVal>
void DOMDeepNodeListPool<TVal>::removeAll()
{
    if (!fBucketHeads)
        return;
    for (unsigned int index = 0; index < fModulus; ++index) {
        Elem* entry = fBucketHeads[index];
        while (entry) {
            Elem* const next = entry->fNext;
            freeEntry(entry);
            entry = next;
        }
        fBucketHeads[index] = 0;
    }
    fLastId = 0;
}

template <class TVal>
void DOMDeepNodeListPool<TVal>::cleanup()
{
    removeAll();
    giveBack(fById);
    fById = 0;
    giveBack(fBucketHeads);
    fBucketHeads = 0;
    delete fHasher;
    fHasher = 0;
}

} // namespace tolvar
