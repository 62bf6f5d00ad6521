// Template definitions of NameIdPool and its enumerator.

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/NoSuchElementException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

template <class TElem>
NameIdPool<TElem>::NameIdPool(const unsigned int hashModulus, const unsigned int initSize,
    MemoryManager* const manager)
    : fMemoryManager(manager)
    , fBucketList(0)
    , fIdPtrs(0)
    , fIdPtrsCount(initSize)
    , fIdCounter(0)
    , fHashModulus(hashModulus)
{
    if (!fHashModulus)
        ThrowXML(IllegalArgumentException, XMLExcepts::ModulusValueCannotZero);
    fBucketList = detail::allocateZeroed<Elem*>(fMemoryManager, fHashModulus);

    // Slot 0 is never used for an element. No destructor runs for a
    // constructor that throws, so a failure frees the buckets here.
    if (!fIdPtrsCount)
        fIdPtrsCount = 256;
    try {
        fIdPtrs = detail::allocateArray<TElem*>(fMemoryManager, fIdPtrsCount);
    } catch (...) {
        fMemoryManager->deallocate(fBucketList);
        throw;
    }
    fIdPtrs[0] = 0;
}

template <class TElem>
NameIdPool<TElem>::~NameIdPool()
{
    fMemoryManager->deallocate(fIdPtrs);
    removeAll();
    fMemoryManager->deallocate(fBucketList);
}

template <class TElem>
inline NameIdPoolBucketElem<TElem>* NameIdPool<TElem>::findBucketElem(const XMLCh* const key,
    unsigned int& hashVal) const
{
    hashVal = XMLString::hash(key, fHashModulus);
    if (hashVal >= fHashModulus)
        ThrowXML(RuntimeException, XMLExcepts::HashingKeyReturnedInvalidBadHash2);
    return detail::findInChain(fBucketList[hashVal],
        [key](const Elem& entry) { return XMLString::equals(key, entry.fData->getKey()); });
}

template <class TElem>
inline bool NameIdPool<TElem>::containsKey(const XMLCh* const key) const
{
    unsigned int hashVal;
    return findBucketElem(key, hashVal) != 0;
}

template <class TElem>
inline TElem* NameIdPool<TElem>::getByKey(const XMLCh* const key)
{
    unsigned int hashVal;
    const Elem* const entry = findBucketElem(key, hashVal);
    return entry ? entry->fData : 0;
}

template <class TElem>
inline const TElem* NameIdPool<TElem>::getByKey(const XMLCh* const key) const
{
    unsigned int hashVal;
    const Elem* const entry = findBucketElem(key, hashVal);
    return entry ? entry->fData : 0;
}

template <class TElem>
inline TElem* NameIdPool<TElem>::getById(const unsigned int elemId)
{
    if (!elemId || elemId > fIdCounter)
        ThrowXML(IllegalArgumentException, XMLExcepts::PassedIdNotValidPool);
    return fIdPtrs[elemId];
}

template <class TElem>
inline const TElem* NameIdPool<TElem>::getById(const unsigned int elemId) const
{
    if (!elemId || elemId > fIdCounter)
        ThrowXML(IllegalArgumentException, XMLExcepts::PassedIdNotValidPool);
    return fIdPtrs[elemId];
}

// A pool filled past three entries in four of its buckets moves its
// entries to twice as many buckets and one more (an odd count suits the
// string hash), so that chains stay short however many names a DTD
// declares. The ids, and with them the enumeration, do not change.
template <class TElem>
void NameIdPool<TElem>::rehash()
{
    const std::size_t grown = static_cast<std::size_t>(fHashModulus) * 2 + 1;
    if (grown > UINT_MAX)
        return;
    const unsigned int newModulus = static_cast<unsigned int>(grown);
    Elem** const newList = detail::allocateZeroed<Elem*>(fMemoryManager, newModulus);
    for (unsigned int index = 0; index < fHashModulus; ++index) {
        Elem* entry = fBucketList[index];
        while (entry) {
            Elem* const next = entry->fNext;
            const unsigned int hashVal = XMLString::hash(entry->fData->getKey(), newModulus);
            entry->fNext = newList[hashVal];
            newList[hashVal] = entry;
            entry = next;
        }
    }
    fMemoryManager->deallocate(fBucketList);
    fBucketList = newList;
    fHashModulus = newModulus;
}

template <class TElem>
unsigned int NameIdPool<TElem>::put(TElem* const valueToAdopt)
{
    if (fIdCounter >= (static_cast<std::size_t>(fHashModulus) * 3) >> 2)
        rehash();
    unsigned int hashVal;
    if (findBucketElem(valueToAdopt->getKey(), hashVal))
        ThrowXML1(IllegalArgumentException, XMLExcepts::ElementAlreadyExists, valueToAdopt->getKey());

    // Everything that can fail comes before the pool takes the element, so
    // that a caller whose put throws still owns it.
    if (fIdPtrsCount == fIdCounter + 1)
        detail::growIdSlots(fIdPtrs, fIdPtrsCount, fMemoryManager);
    fBucketList[hashVal] = new (fMemoryManager) Elem(valueToAdopt, fBucketList[hashVal]);

    fIdPtrs[++fIdCounter] = valueToAdopt;
    valueToAdopt->setId(fIdCounter);
    return fIdCounter;
}

template <class TElem>
void NameIdPool<TElem>::removeAll()
{
    // The ids count the entries: an empty pool has no bucket to walk.
    if (fIdCounter == 0)
        return;
    detail::clearChains(fBucketList, fHashModulus, [](Elem& entry) { delete entry.fData; });
    fIdCounter = 0;
}

template <class TElem>
NameIdPoolEnumerator<TElem>::NameIdPoolEnumerator(NameIdPool<TElem>* const toEnum)
    : fCurIndex(0)
    , fToEnum(toEnum)
{
    Reset();
}

template <class TElem>
NameIdPoolEnumerator<TElem>::NameIdPoolEnumerator(const NameIdPoolEnumerator<TElem>& toCopy)
    : XMLEnumerator<TElem>(toCopy)
    , fCurIndex(toCopy.fCurIndex)
    , fToEnum(toCopy.fToEnum)
{
}

template <class TElem>
NameIdPoolEnumerator<TElem>::~NameIdPoolEnumerator()
{
}

template <class TElem>
NameIdPoolEnumerator<TElem>& NameIdPoolEnumerator<TElem>::operator=(const NameIdPoolEnumerator<TElem>& toAssign)
{
    if (this == &toAssign)
        return *this;
    fCurIndex = toAssign.fCurIndex;
    fToEnum = toAssign.fToEnum;
    return *this;
}

template <class TElem>
bool NameIdPoolEnumerator<TElem>::hasMoreElements() const
{
    return fCurIndex != 0 && fCurIndex <= fToEnum->fIdCounter;
}

template <class TElem>
TElem& NameIdPoolEnumerator<TElem>::nextElement()
{
    if (!hasMoreElements())
        ThrowXML(NoSuchElementException, XMLExcepts::EnumeratorContainsNoMoreElements);
    return *fToEnum->fIdPtrs[fCurIndex++];
}

template <class TElem>
void NameIdPoolEnumerator<TElem>::Reset()
{
    fCurIndex = fToEnum->fIdCounter ? 1 : 0;
}

} // namespace tolvar
