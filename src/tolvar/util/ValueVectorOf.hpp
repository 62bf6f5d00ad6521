// A growable array of plain values (numbers, enumerations, pointers it does
// not own), copied in and out by assignment. It grows by a quarter of its
// count, so a small vector grows one slot at a time.
#ifndef TOLVAR_UTIL_VALUEVECTOROF_HPP
#define TOLVAR_UTIL_VALUEVECTOROF_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

#include <type_traits>

namespace tolvar {

class MemoryManager;

template <class TElem>
class ValueVectorOf : public XMemory {
    static_assert(std::is_trivially_copyable_v<TElem>, "values live in raw storage");

public:
    ValueVectorOf(const unsigned int maxElems, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ValueVectorOf(const ValueVectorOf<TElem>& toCopy);
    ~ValueVectorOf();

    ValueVectorOf<TElem>& operator=(const ValueVectorOf<TElem>& toAssign);

    void addElement(const TElem& toAdd);
    void setElementAt(const TElem& toSet, const unsigned int setAt);
    void insertElementAt(const TElem& toInsert, const unsigned int insertAt);
    void removeElementAt(const unsigned int removeAt);
    void removeAllElements() { fCurCount = 0; }

    // Whether a value equal to toCheck is stored at startIndex or above.
    bool containsElement(const TElem& toCheck, const unsigned int startIndex = 0) const;

    const TElem& elementAt(const unsigned int getAt) const;
    TElem& elementAt(const unsigned int getAt);
    unsigned int curCapacity() const { return fMaxCount; }
    unsigned int size() const { return fCurCount; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    // Valid until the next operation that replaces the array.
    const TElem* rawData() const { return fElemList; }

    // Room for length more values; reallocates once count + length reaches
    // the capacity, to the larger of that and count * 1.25.
    void ensureExtraCapacity(const unsigned int length);

private:
    void throwIfNotBelowCount(const unsigned int index) const;

    unsigned int fCurCount;
    unsigned int fMaxCount;
    TElem* fElemList;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#include <tolvar/util/ValueVectorOf.tpp>

#endif
