/*
 * Supplies the month-only parser to the shared date and time validation, and passes Month as the
 * type to the base constructors.
 */
#include <tolvar/validators/datatype/MonthDatatypeValidator.hpp>

#include <tolvar/util/XMLDateTime.hpp>

namespace tolvar {

MonthDatatypeValidator::MonthDatatypeValidator(MemoryManager* const manager)
    : DateTimeValidator(0, 0, 0, Month, manager)
{
}

MonthDatatypeValidator::MonthDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : DateTimeValidator(baseValidator, facets, finalSet, Month, manager)
{
    // Called from this body and not from the base constructor, because only here do virtual calls
    // reach this class's parseValue.
    init(enums);
}

MonthDatatypeValidator::~MonthDatatypeValidator()
{
}

DatatypeValidator* MonthDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) MonthDatatypeValidator(this, facets, enums, finalSet, manager);
}

void MonthDatatypeValidator::parseValue(XMLDateTime& value) const
{
    value.parseMonth();
}

} // namespace tolvar
