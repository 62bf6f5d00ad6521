// The ordered, growable list of element pointers under RefVectorOf and
// RefArrayVectorOf. An adopting vector owns its elements: it releases each
// one it replaces or removes (not one it orphans) and all it still holds
// when it goes. BaseRefVectorEnumerator walks such a vector by index.
#ifndef TOLVAR_UTIL_BASEREFVECTOROF_HPP
#define TOLVAR_UTIL_BASEREFVECTOROF_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLEnumerator.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

template <class TElem>
class BaseRefVectorOf : public XMemory {
public:
    virtual ~BaseRefVectorOf() = 0;

    void addElement(TElem* const toAdd);
    void setElementAt(TElem* const toSet, const unsigned int setAt);
    void insertElementAt(TElem* const toInsert, const unsigned int insertAt);
    TElem* orphanElementAt(const unsigned int orphanAt);
    void removeAllElements();
    void removeElementAt(const unsigned int removeAt);
    void removeLastElement();
    bool containsElement(const TElem* const toCheck) const;

    // Empties the vector and gives it a fresh, all-null slot list of the
    // capacity it has reached.
    void reinitialize();

    unsigned int curCapacity() const { return fMaxCount; }
    const TElem* elementAt(const unsigned int getAt) const;
    TElem* elementAt(const unsigned int getAt);
    unsigned int size() const { return fCurCount; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    // Room for length more elements. The list grows once count + length
    // reaches the capacity, by at least 32 slots.
    void ensureExtraCapacity(const unsigned int length);

    BaseRefVectorOf(const BaseRefVectorOf&) = delete;
    BaseRefVectorOf& operator=(const BaseRefVectorOf&) = delete;

protected:
    BaseRefVectorOf(const unsigned int maxElems, const bool adoptElems = true,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

    // Releases every element below the count when adopting and gives the
    // slot list back, leaving no list: the concrete destructors end with it,
    // and reinitialize gives the vector a new list at once.
    void cleanup();

    bool fAdoptedElems;
    unsigned int fCurCount;
    unsigned int fMaxCount;
    TElem** fElemList;
    MemoryManager* fMemoryManager;

private:
    // One owned element: objects are deleted as their own type, strings go
    // back to the vector's manager.
    void releaseElem(TElem* const toRelease);

    void throwIfNotBelowCount(const unsigned int index) const;
    void closeGapAt(const unsigned int index);
};

// Walks a vector from index 0; past the end nextElement throws as
// elementAt does. Optionally owns (and deletes) the vector.
template <class TElem>
class BaseRefVectorEnumerator : public XMLEnumerator<TElem> {
public:
    BaseRefVectorEnumerator(BaseRefVectorOf<TElem>* const toEnum, const bool adopt = false);
    ~BaseRefVectorEnumerator() override;

    bool hasMoreElements() const override;
    TElem& nextElement() override;
    void Reset() override;

    BaseRefVectorEnumerator(const BaseRefVectorEnumerator&) = delete;
    BaseRefVectorEnumerator& operator=(const BaseRefVectorEnumerator&) = delete;

private:
    bool fAdopted;
    unsigned int fCurIndex;
    BaseRefVectorOf<TElem>* fToEnum;
};

} // namespace tolvar

#include <tolvar/util/BaseRefVectorOf.tpp>

#endif
