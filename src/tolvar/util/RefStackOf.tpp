// Template definitions of RefStackOf.

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/EmptyStackException.hpp>

namespace tolvar {

template <class TElem>
RefStackOf<TElem>::RefStackOf(const unsigned int initElems, const int adoptElems, MemoryManager* const manager)
    : fVector(initElems, adoptElems != 0, manager)
{
}

template <class TElem>
RefStackOf<TElem>::~RefStackOf()
{
}

template <class TElem>
const TElem* RefStackOf<TElem>::peek() const
{
    const unsigned int curSize = fVector.size();
    if (curSize == 0)
        ThrowXML(EmptyStackException, XMLExcepts::StackEmptyCannotAccessMembers);
    return fVector.elementAt(curSize - 1);
}

template <class TElem>
TElem* RefStackOf<TElem>::pop()
{
    const unsigned int curSize = fVector.size();
    if (curSize == 0)
        ThrowXML(EmptyStackException, XMLExcepts::StackEmptyCannotAccessMembers);
    return fVector.orphanElementAt(curSize - 1);
}

template <class TElem>
const TElem* RefStackOf<TElem>::elementAt(const unsigned int index) const
{
    if (index >= fVector.size())
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::IndexPastTopStack);
    return fVector.elementAt(index);
}

} // namespace tolvar
