/*
 * Walks and searches one table by separate routes: fEnum holds the position used by
 * hasMoreElements and nextElement, while the findAttDef overloads go straight to fList and leave
 * that position alone.
 */
#include <tolvar/validators/DTD/DTDAttDefList.hpp>

namespace tolvar {

// The false keeps the enumerator from adopting the table, which must outlive this list.
DTDAttDefList::DTDAttDefList(RefHashTableOf<DTDAttDef>* const listToUse)
    : fEnum(listToUse, false)
    , fList(listToUse)
{
}

DTDAttDefList::~DTDAttDefList() {}

bool DTDAttDefList::hasMoreElements() const
{
    return fEnum.hasMoreElements();
}

bool DTDAttDefList::isEmpty() const
{
    return fList->isEmpty();
}

XMLAttDef* DTDAttDefList::findAttDef(const unsigned int, const XMLCh* const attName)
{
    return fList->get(attName);
}

const XMLAttDef* DTDAttDefList::findAttDef(const unsigned int, const XMLCh* const attName) const
{
    // The cast selects the const overload of get.
    return static_cast<const RefHashTableOf<DTDAttDef>*>(fList)->get(attName);
}

XMLAttDef* DTDAttDefList::findAttDef(const XMLCh* const, const XMLCh* const attName)
{
    return fList->get(attName);
}

const XMLAttDef* DTDAttDefList::findAttDef(const XMLCh* const, const XMLCh* const attName) const
{
    return static_cast<const RefHashTableOf<DTDAttDef>*>(fList)->get(attName);
}

XMLAttDef& DTDAttDefList::nextElement()
{
    return fEnum.nextElement();
}

void DTDAttDefList::Reset()
{
    fEnum.Reset();
}

} // namespace tolvar
