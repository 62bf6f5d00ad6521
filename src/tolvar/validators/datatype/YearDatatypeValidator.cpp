/*
 * Supplies the year type's own parsing step to DateTimeValidator and passes the kind Year to it.
 * Restrictions come from newInstance, with the current validator as their base.
 */
#include <tolvar/validators/datatype/YearDatatypeValidator.hpp>

#include <tolvar/util/XMLDateTime.hpp>

namespace tolvar {

YearDatatypeValidator::YearDatatypeValidator(MemoryManager* const manager)
    : DateTimeValidator(0, 0, 0, Year, manager)
{
}

YearDatatypeValidator::YearDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : DateTimeValidator(baseValidator, facets, finalSet, Year, manager)
{
    // Has to wait for this constructor's body, since a virtual call from the base constructor
    // would miss the parseValue defined here.
    init(enums);
}

YearDatatypeValidator::~YearDatatypeValidator()
{
}

DatatypeValidator* YearDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) YearDatatypeValidator(this, facets, enums, finalSet, manager);
}

// Has the XMLDateTime read its text as a year.
void YearDatatypeValidator::parseValue(XMLDateTime& value) const
{
    value.parseYear();
}

} // namespace tolvar
