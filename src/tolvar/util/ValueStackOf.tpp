// Template definitions of ValueStackOf.

#include <tolvar/util/EmptyStackException.hpp>

namespace tolvar {

template <class TElem>
ValueStackOf<TElem>::ValueStackOf(const unsigned int initCapacity, MemoryManager* const manager)
    : fVector(initCapacity, manager)
{
}

template <class TElem>
ValueStackOf<TElem>::~ValueStackOf()
{
}

template <class TElem>
const TElem& ValueStackOf<TElem>::peek() const
{
    const unsigned int curSize = fVector.size();
    if (curSize == 0)
        ThrowXML(EmptyStackException, XMLExcepts::StackEmptyCannotAccessMembers);
    return fVector.elementAt(curSize - 1);
}

template <class TElem>
TElem ValueStackOf<TElem>::pop()
{
    const unsigned int curSize = fVector.size();
    if (curSize == 0)
        ThrowXML(EmptyStackException, XMLExcepts::StackEmptyCannotAccessMembers);
    const TElem top = fVector.elementAt(curSize - 1);
    fVector.removeElementAt(curSize - 1);
    return top;
}

} // namespace tolvar
