// A last-in, first-out stack of plain values over a ValueVectorOf whose
// last index is the top.
#ifndef TOLVAR_UTIL_VALUESTACKOF_HPP
#define TOLVAR_UTIL_VALUESTACKOF_HPP

#include <tolvar/util/ValueVectorOf.hpp>

namespace tolvar {

// Elements must be trivially copyable, as ValueVectorOf asserts, and pointers stored here are
// never deleted by the stack.
template <class TElem>
class ValueStackOf : public XMemory {
public:
    ValueStackOf(const unsigned int initCapacity,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~ValueStackOf();

    void push(const TElem& toPush) { fVector.addElement(toPush); }
    // Returns a reference, not a copy, so use it before the next push, which can replace the
    // array.
    const TElem& peek() const;
    TElem pop();

    bool empty() const { return fVector.size() == 0; }
    unsigned int size() const { return fVector.size(); }
    unsigned int curCapacity() const { return fVector.curCapacity(); }
    // Resets the count alone; the capacity stays for reuse.
    void removeAllElements() { fVector.removeAllElements(); }

    ValueStackOf(const ValueStackOf&) = delete;
    ValueStackOf& operator=(const ValueStackOf&) = delete;

private:
    ValueVectorOf<TElem> fVector;
};

} // namespace tolvar

#include <tolvar/util/ValueStackOf.tpp>

#endif
