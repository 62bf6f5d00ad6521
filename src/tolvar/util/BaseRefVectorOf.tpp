// Template definitions of BaseRefVectorOf and BaseRefVectorEnumerator.

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/MemoryManager.hpp>

#include <type_traits>

namespace tolvar {

template <class TElem>
BaseRefVectorOf<TElem>::BaseRefVectorOf(const unsigned int maxElems, const bool adoptElems,
    MemoryManager* const manager)
    : fAdoptedElems(adoptElems)
    , fCurCount(0)
    , fMaxCount(maxElems)
    , fElemList(0)
    , fMemoryManager(manager)
{
    fElemList = detail::allocateZeroed<TElem*>(fMemoryManager, maxElems);
}

template <class TElem>
BaseRefVectorOf<TElem>::~BaseRefVectorOf()
{
}

template <class TElem>
void BaseRefVectorOf<TElem>::releaseElem(TElem* const toRelease)
{
    if constexpr (std::is_arithmetic_v<TElem>)
        fMemoryManager->deallocate(toRelease);
    else if (toRelease)
        delete toRelease;
}

template <class TElem>
inline void BaseRefVectorOf<TElem>::throwIfNotBelowCount(const unsigned int index) const
{
    if (index >= fCurCount)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::PassedIndexPastEndVector);
}

template <class TElem>
inline void BaseRefVectorOf<TElem>::addElement(TElem* const toAdd)
{
    ensureExtraCapacity(1);
    fElemList[fCurCount++] = toAdd;
}

template <class TElem>
void BaseRefVectorOf<TElem>::setElementAt(TElem* const toSet, const unsigned int setAt)
{
    throwIfNotBelowCount(setAt);
    if (fElemList[setAt] == toSet)
        return;
    if (fAdoptedElems)
        releaseElem(fElemList[setAt]);
    fElemList[setAt] = toSet;
}

template <class TElem>
void BaseRefVectorOf<TElem>::insertElementAt(TElem* const toInsert, const unsigned int insertAt)
{
    if (insertAt == fCurCount) {
        addElement(toInsert);
        return;
    }
    if (insertAt > fCurCount)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::PassedIndexPastEndVector);

    ensureExtraCapacity(1);
    for (unsigned int index = fCurCount; index > insertAt; --index)
        fElemList[index] = fElemList[index - 1];
    fElemList[insertAt] = toInsert;
    ++fCurCount;
}

template <class TElem>
void BaseRefVectorOf<TElem>::closeGapAt(const unsigned int index)
{
    for (unsigned int slot = index; slot + 1 < fCurCount; ++slot)
        fElemList[slot] = fElemList[slot + 1];
    fElemList[--fCurCount] = 0;
}

template <class TElem>
TElem* BaseRefVectorOf<TElem>::orphanElementAt(const unsigned int orphanAt)
{
    throwIfNotBelowCount(orphanAt);
    TElem* const orphaned = fElemList[orphanAt];
    closeGapAt(orphanAt);
    return orphaned;
}

template <class TElem>
void BaseRefVectorOf<TElem>::removeElementAt(const unsigned int removeAt)
{
    throwIfNotBelowCount(removeAt);
    if (fAdoptedElems)
        releaseElem(fElemList[removeAt]);
    closeGapAt(removeAt);
}

template <class TElem>
void BaseRefVectorOf<TElem>::removeAllElements()
{
    for (unsigned int index = 0; index < fCurCount; ++index) {
        if (fAdoptedElems)
            releaseElem(fElemList[index]);
        fElemList[index] = 0;
    }
    fCurCount = 0;
}

template <class TElem>
void BaseRefVectorOf<TElem>::removeLastElement()
{
    if (!fCurCount)
        return;
    --fCurCount;
    if (fAdoptedElems)
        releaseElem(fElemList[fCurCount]);
    fElemList[fCurCount] = 0;
}

template <class TElem>
bool BaseRefVectorOf<TElem>::containsElement(const TElem* const toCheck) const
{
    for (unsigned int index = 0; index < fCurCount; ++index) {
        if (fElemList[index] == toCheck)
            return true;
    }
    return false;
}

template <class TElem>
void BaseRefVectorOf<TElem>::cleanup()
{
    if (fAdoptedElems) {
        for (unsigned int index = 0; index < fCurCount; ++index)
            releaseElem(fElemList[index]);
    }
    fMemoryManager->deallocate(fElemList);
    fElemList = 0;
    fCurCount = 0;
}

template <class TElem>
void BaseRefVectorOf<TElem>::reinitialize()
{
    // The new list comes first, so a failed allocation leaves the vector whole.
    TElem** const newList = detail::allocateZeroed<TElem*>(fMemoryManager, fMaxCount);
    if (fElemList)
        cleanup();
    fElemList = newList;
    fCurCount = 0;
}

template <class TElem>
inline const TElem* BaseRefVectorOf<TElem>::elementAt(const unsigned int getAt) const
{
    throwIfNotBelowCount(getAt);
    return fElemList[getAt];
}

template <class TElem>
inline TElem* BaseRefVectorOf<TElem>::elementAt(const unsigned int getAt)
{
    throwIfNotBelowCount(getAt);
    return fElemList[getAt];
}

template <class TElem>
inline void BaseRefVectorOf<TElem>::ensureExtraCapacity(const unsigned int length)
{
    const std::size_t wanted = static_cast<std::size_t>(fCurCount) + length;
    if (wanted < fMaxCount)
        return;

    // 32 slots more, or half as many again once the list is long: a list
    // that a document fills one by one (attributes, released nodes) must
    // not copy itself once per 32 entries.
    std::size_t newMax = static_cast<std::size_t>(fMaxCount) + (fMaxCount > 64 ? fMaxCount / 2 : 32);
    if (newMax < wanted)
        newMax = wanted;
    detail::narrowCount(wanted);
    if (newMax > UINT_MAX)
        newMax = UINT_MAX;

    TElem** const newList = detail::allocateArray<TElem*>(fMemoryManager, newMax);
    for (unsigned int index = 0; index < fCurCount; ++index)
        newList[index] = fElemList[index];
    for (std::size_t index = fCurCount; index < newMax; ++index)
        newList[index] = 0;

    fMemoryManager->deallocate(fElemList);
    fElemList = newList;
    fMaxCount = static_cast<unsigned int>(newMax);
}

template <class TElem>
BaseRefVectorEnumerator<TElem>::BaseRefVectorEnumerator(BaseRefVectorOf<TElem>* const toEnum,
    const bool adopt)
    : fAdopted(adopt)
    , fCurIndex(0)
    , fToEnum(toEnum)
{
}

template <class TElem>
BaseRefVectorEnumerator<TElem>::~BaseRefVectorEnumerator()
{
    if (fAdopted && fToEnum)
        delete fToEnum;
}

template <class TElem>
bool BaseRefVectorEnumerator<TElem>::hasMoreElements() const
{
    return fCurIndex < fToEnum->size();
}

template <class TElem>
TElem& BaseRefVectorEnumerator<TElem>::nextElement()
{
    return *fToEnum->elementAt(fCurIndex++);
}

template <class TElem>
void BaseRefVectorEnumerator<TElem>::Reset()
{
    fCurIndex = 0;
}

} // namespace tolvar
