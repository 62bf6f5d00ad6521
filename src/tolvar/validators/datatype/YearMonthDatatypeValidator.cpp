/*
 * Supplies the parsing step for a year with a month to DateTimeValidator and passes the kind
 * YearMonth to it. A restriction is made by newInstance on top of the current validator.
 */
#include <tolvar/validators/datatype/YearMonthDatatypeValidator.hpp>

#include <tolvar/util/XMLDateTime.hpp>

namespace tolvar {

YearMonthDatatypeValidator::YearMonthDatatypeValidator(MemoryManager* const manager)
    : DateTimeValidator(0, 0, 0, YearMonth, manager)
{
}

YearMonthDatatypeValidator::YearMonthDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : DateTimeValidator(baseValidator, facets, finalSet, YearMonth, manager)
{
    // Placed in this body because parseValue is virtual and its override here is not in force
    // while the base constructor runs.
    init(enums);
}

YearMonthDatatypeValidator::~YearMonthDatatypeValidator()
{
}

DatatypeValidator* YearMonthDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) YearMonthDatatypeValidator(this, facets, enums, finalSet, manager);
}

// Has the XMLDateTime read its text as a year and month.
void YearMonthDatatypeValidator::parseValue(XMLDateTime& value) const
{
    value.parseYearMonth();
}

} // namespace tolvar
