// A fixed-size array of element pointers with bounds-tested indexing. It
// has no count and no adopt flag: every slot is live, elements are deleted
// only by deleteAt and deleteAllElements, and it grows only by resize.
#ifndef TOLVAR_UTIL_REFARRAYOF_HPP
#define TOLVAR_UTIL_REFARRAYOF_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

template <class TElem>
class RefArrayOf : public XMemory {
public:
    RefArrayOf(const unsigned int size, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    RefArrayOf(TElem* values[], const unsigned int size,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    RefArrayOf(const RefArrayOf<TElem>& source);
    ~RefArrayOf();

    // Copies the pointers; the elements are shared, not copied.
    RefArrayOf<TElem>& operator=(const RefArrayOf<TElem>& toAssign);

    // Same size and the same pointer in every slot.
    bool operator==(const RefArrayOf<TElem>& toCompare) const;
    bool operator!=(const RefArrayOf<TElem>& toCompare) const;

    TElem*& operator[](const unsigned int index);
    TElem* operator[](const unsigned int index) const;

    // Copies as many pointers as both arrays hold and returns that number.
    unsigned int copyFrom(const RefArrayOf<TElem>& srcArray);

    unsigned int length() const { return fCapacity; }
    TElem** rawData() const { return fArray; }

    void deleteAt(const unsigned int index);
    void deleteAllElements();

    // Grows to newSize slots, the new ones null; a smaller size throws.
    void resize(const unsigned int newSize);

private:
    void throwIfOutside(const unsigned int index) const;

    unsigned int fCapacity;
    TElem** fArray;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#include <tolvar/util/RefArrayOf.tpp>

#endif
