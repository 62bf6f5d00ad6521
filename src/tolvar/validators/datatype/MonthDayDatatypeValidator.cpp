/*
 * Plugs the parser for a month with a day into the shared date and time validation, under the type
 * MonthDay.
 */
#include <tolvar/validators/datatype/MonthDayDatatypeValidator.hpp>

#include <tolvar/util/XMLDateTime.hpp>

namespace tolvar {

MonthDayDatatypeValidator::MonthDayDatatypeValidator(MemoryManager* const manager)
    : DateTimeValidator(0, 0, 0, MonthDay, manager)
{
}

MonthDayDatatypeValidator::MonthDayDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : DateTimeValidator(baseValidator, facets, finalSet, MonthDay, manager)
{
    init(enums);
}

MonthDayDatatypeValidator::~MonthDayDatatypeValidator()
{
}

// Passes this validator as the base of the new one, so this object has to outlive the types
// derived from it.
DatatypeValidator* MonthDayDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) MonthDayDatatypeValidator(this, facets, enums, finalSet, manager);
}

void MonthDayDatatypeValidator::parseValue(XMLDateTime& value) const
{
    value.parseMonthDay();
}

} // namespace tolvar
