/*
 * Supplies the gDay leaf of the date and time types: it tags the type as Day, derives further
 * types and names the parse routine, while bounds, enumerations and comparison stay in
 * DateTimeValidator.
 */
#include <tolvar/validators/datatype/DayDatatypeValidator.hpp>

#include <tolvar/util/XMLDateTime.hpp>

namespace tolvar {

DayDatatypeValidator::DayDatatypeValidator(MemoryManager* const manager)
    : DateTimeValidator(0, 0, 0, Day, manager)
{
}

DayDatatypeValidator::DayDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : DateTimeValidator(baseValidator, facets, finalSet, Day, manager)
{
    // Called from this body and not from a base constructor, where a virtual call would not yet
    // reach parseValue below.
    init(enums);
}

DayDatatypeValidator::~DayDatatypeValidator()
{
}

DatatypeValidator* DayDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) DayDatatypeValidator(this, facets, enums, finalSet, manager);
}

void DayDatatypeValidator::parseValue(XMLDateTime& value) const
{
    value.parseDay();
}

} // namespace tolvar
