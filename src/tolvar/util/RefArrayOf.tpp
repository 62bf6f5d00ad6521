// Template definitions of RefArrayOf.

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/MemoryManager.hpp>

namespace tolvar {

template <class TElem>
RefArrayOf<TElem>::RefArrayOf(const unsigned int size, MemoryManager* const manager)
    : fCapacity(size)
    , fArray(0)
    , fMemoryManager(manager)
{
    fArray = detail::allocateZeroed<TElem*>(fMemoryManager, fCapacity);
}

template <class TElem>
RefArrayOf<TElem>::RefArrayOf(TElem* values[], const unsigned int size, MemoryManager* const manager)
    : fCapacity(size)
    , fArray(0)
    , fMemoryManager(manager)
{
    fArray = detail::allocateArray<TElem*>(fMemoryManager, fCapacity);
    for (unsigned int index = 0; index < fCapacity; ++index)
        fArray[index] = values[index];
}

template <class TElem>
RefArrayOf<TElem>::RefArrayOf(const RefArrayOf<TElem>& source)
    : XMemory(source)
    , fCapacity(source.fCapacity)
    , fArray(0)
    , fMemoryManager(source.fMemoryManager)
{
    fArray = detail::allocateArray<TElem*>(fMemoryManager, fCapacity);
    for (unsigned int index = 0; index < fCapacity; ++index)
        fArray[index] = source.fArray[index];
}

template <class TElem>
RefArrayOf<TElem>::~RefArrayOf()
{
    fMemoryManager->deallocate(fArray);
}

template <class TElem>
RefArrayOf<TElem>& RefArrayOf<TElem>::operator=(const RefArrayOf<TElem>& toAssign)
{
    if (this == &toAssign)
        return *this;

    if (fCapacity != toAssign.fCapacity) {
        // The new slots come first, so a failed allocation leaves this array whole.
        TElem** const newArray = detail::allocateArray<TElem*>(fMemoryManager, toAssign.fCapacity);
        fMemoryManager->deallocate(fArray);
        fArray = newArray;
        fCapacity = toAssign.fCapacity;
    }
    for (unsigned int index = 0; index < fCapacity; ++index)
        fArray[index] = toAssign.fArray[index];
    return *this;
}

template <class TElem>
bool RefArrayOf<TElem>::operator==(const RefArrayOf<TElem>& toCompare) const
{
    if (this == &toCompare)
        return true;
    if (fCapacity != toCompare.fCapacity)
        return false;
    for (unsigned int index = 0; index < fCapacity; ++index) {
        if (fArray[index] != toCompare.fArray[index])
            return false;
    }
    return true;
}

template <class TElem>
bool RefArrayOf<TElem>::operator!=(const RefArrayOf<TElem>& toCompare) const
{
    return !operator==(toCompare);
}

template <class TElem>
inline void RefArrayOf<TElem>::throwIfOutside(const unsigned int index) const
{
    if (index >= fCapacity)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::IndexBeyondArrayBounds);
}

template <class TElem>
inline TElem*& RefArrayOf<TElem>::operator[](const unsigned int index)
{
    throwIfOutside(index);
    return fArray[index];
}

template <class TElem>
inline TElem* RefArrayOf<TElem>::operator[](const unsigned int index) const
{
    throwIfOutside(index);
    return fArray[index];
}

template <class TElem>
unsigned int RefArrayOf<TElem>::copyFrom(const RefArrayOf<TElem>& srcArray)
{
    const unsigned int count = fCapacity < srcArray.fCapacity ? fCapacity : srcArray.fCapacity;
    for (unsigned int index = 0; index < count; ++index)
        fArray[index] = srcArray.fArray[index];
    return count;
}

template <class TElem>
void RefArrayOf<TElem>::deleteAt(const unsigned int index)
{
    throwIfOutside(index);
    delete fArray[index];
    fArray[index] = 0;
}

template <class TElem>
void RefArrayOf<TElem>::deleteAllElements()
{
    for (unsigned int index = 0; index < fCapacity; ++index) {
        delete fArray[index];
        fArray[index] = 0;
    }
}

template <class TElem>
void RefArrayOf<TElem>::resize(const unsigned int newSize)
{
    if (newSize == fCapacity)
        return;
    if (newSize < fCapacity)
        ThrowXML(IllegalArgumentException, XMLExcepts::NewSizeLessOldOne);

    TElem** const newArray = detail::allocateArray<TElem*>(fMemoryManager, newSize);
    for (unsigned int index = 0; index < fCapacity; ++index)
        newArray[index] = fArray[index];
    for (unsigned int index = fCapacity; index < newSize; ++index)
        newArray[index] = 0;
    fMemoryManager->deallocate(fArray);
    fArray = newArray;
    fCapacity = newSize;
}

} // namespace tolvar
