// A last-in, first-out stack of pointers over a RefVectorOf whose last
// index is the top. An adopting stack deletes the elements it still holds
// when it is emptied or destroyed; pop hands the top back to the caller.
#ifndef TOLVAR_UTIL_REFSTACKOF_HPP
#define TOLVAR_UTIL_REFSTACKOF_HPP

#include <tolvar/util/RefVectorOf.hpp>

namespace tolvar {

template <class TElem>
class RefStackOf : public XMemory {
public:
    // adoptElems: nonzero to adopt.
    RefStackOf(const unsigned int initElems, const int adoptElems = 1,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~RefStackOf();

    void push(TElem* const toPush) { fVector.addElement(toPush); }
    const TElem* peek() const;
    TElem* pop();

    // Counted from the bottom: 0 is the first pointer pushed.
    const TElem* elementAt(const unsigned int index) const;

    bool empty() const { return fVector.size() == 0; }
    unsigned int size() const { return fVector.size(); }
    unsigned int curCapacity() const { return fVector.curCapacity(); }
    void removeAllElements() { fVector.removeAllElements(); }

    RefStackOf(const RefStackOf&) = delete;
    RefStackOf& operator=(const RefStackOf&) = delete;

private:
    RefVectorOf<TElem> fVector;
};

} // namespace tolvar

#include <tolvar/util/RefStackOf.tpp>

#endif
