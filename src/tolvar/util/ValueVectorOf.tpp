// Template definitions of ValueVectorOf.

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/MemoryManager.hpp>

namespace tolvar {

template <class TElem>
ValueVectorOf<TElem>::ValueVectorOf(const unsigned int maxElems, MemoryManager* const manager)
    : fCurCount(0)
    , fMaxCount(maxElems)
    , fElemList(0)
    , fMemoryManager(manager)
{
    fElemList = detail::allocateZeroed<TElem>(fMemoryManager, maxElems);
}

template <class TElem>
ValueVectorOf<TElem>::ValueVectorOf(const ValueVectorOf<TElem>& toCopy)
    : XMemory(toCopy)
    , fCurCount(toCopy.fCurCount)
    , fMaxCount(toCopy.fMaxCount)
    , fElemList(0)
    , fMemoryManager(toCopy.fMemoryManager)
{
    fElemList = detail::allocateArray<TElem>(fMemoryManager, fMaxCount);
    for (unsigned int index = 0; index < fCurCount; ++index)
        fElemList[index] = toCopy.fElemList[index];
}

template <class TElem>
ValueVectorOf<TElem>::~ValueVectorOf()
{
    fMemoryManager->deallocate(fElemList);
}

template <class TElem>
ValueVectorOf<TElem>& ValueVectorOf<TElem>::operator=(const ValueVectorOf<TElem>& toAssign)
{
    if (this == &toAssign)
        return *this;

    if (fMaxCount < toAssign.fCurCount) {
        // The new array comes first, so a failed allocation leaves this vector whole.
        TElem* const newList = detail::allocateArray<TElem>(fMemoryManager, toAssign.fMaxCount);
        fMemoryManager->deallocate(fElemList);
        fElemList = newList;
        fMaxCount = toAssign.fMaxCount;
    }
    fCurCount = toAssign.fCurCount;
    for (unsigned int index = 0; index < fCurCount; ++index)
        fElemList[index] = toAssign.fElemList[index];
    return *this;
}

template <class TElem>
inline void ValueVectorOf<TElem>::throwIfNotBelowCount(const unsigned int index) const
{
    if (index >= fCurCount)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::PassedIndexPastEndVector);
}

template <class TElem>
inline void ValueVectorOf<TElem>::addElement(const TElem& toAdd)
{
    // A copy, in case toAdd refers into the array that growth replaces.
    const TElem value = toAdd;
    ensureExtraCapacity(1);
    fElemList[fCurCount++] = value;
}

template <class TElem>
void ValueVectorOf<TElem>::setElementAt(const TElem& toSet, const unsigned int setAt)
{
    throwIfNotBelowCount(setAt);
    fElemList[setAt] = toSet;
}

template <class TElem>
void ValueVectorOf<TElem>::insertElementAt(const TElem& toInsert, const unsigned int insertAt)
{
    if (insertAt == fCurCount) {
        addElement(toInsert);
        return;
    }
    if (insertAt > fCurCount)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::PassedIndexPastEndVector);

    // A copy, in case toInsert refers into the array that growth replaces.
    const TElem value = toInsert;
    ensureExtraCapacity(1);
    for (unsigned int index = fCurCount; index > insertAt; --index)
        fElemList[index] = fElemList[index - 1];
    fElemList[insertAt] = value;
    ++fCurCount;
}

template <class TElem>
void ValueVectorOf<TElem>::removeElementAt(const unsigned int removeAt)
{
    throwIfNotBelowCount(removeAt);
    for (unsigned int index = removeAt; index + 1 < fCurCount; ++index)
        fElemList[index] = fElemList[index + 1];
    --fCurCount;
}

template <class TElem>
bool ValueVectorOf<TElem>::containsElement(const TElem& toCheck, const unsigned int startIndex) const
{
    for (unsigned int index = startIndex; index < fCurCount; ++index) {
        if (fElemList[index] == toCheck)
            return true;
    }
    return false;
}

template <class TElem>
inline const TElem& ValueVectorOf<TElem>::elementAt(const unsigned int getAt) const
{
    throwIfNotBelowCount(getAt);
    return fElemList[getAt];
}

template <class TElem>
inline TElem& ValueVectorOf<TElem>::elementAt(const unsigned int getAt)
{
    throwIfNotBelowCount(getAt);
    return fElemList[getAt];
}

template <class TElem>
inline void ValueVectorOf<TElem>::ensureExtraCapacity(const unsigned int length)
{
    const std::size_t wanted = static_cast<std::size_t>(fCurCount) + length;
    if (wanted < fMaxCount)
        return;

    detail::narrowCount(wanted);
    // The quarter is taken of the count, not of the capacity.
    std::size_t newMax = static_cast<std::size_t>(static_cast<double>(fCurCount) * 1.25);
    if (newMax < wanted)
        newMax = wanted;
    if (newMax > UINT_MAX)
        newMax = UINT_MAX;

    TElem* const newList = detail::allocateArray<TElem>(fMemoryManager, newMax);
    for (unsigned int index = 0; index < fCurCount; ++index)
        newList[index] = fElemList[index];
    fMemoryManager->deallocate(fElemList);
    fElemList = newList;
    fMaxCount = static_cast<unsigned int>(newMax);
}

} // namespace tolvar
