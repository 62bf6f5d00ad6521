/*
 * Supplies the duration leaf of the date and time types: it reads values with parseDuration and
 * replaces the order question of the common base with its own compareDates.
 */
#include <tolvar/validators/datatype/DurationDatatypeValidator.hpp>

#include <tolvar/util/XMLDateTime.hpp>

namespace tolvar {

DurationDatatypeValidator::DurationDatatypeValidator(MemoryManager* const manager)
    : DateTimeValidator(0, 0, 0, Duration, manager)
{
}

DurationDatatypeValidator::DurationDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : DateTimeValidator(baseValidator, facets, finalSet, Duration, manager)
{
    // In this body virtual calls already reach the overrides of parseValue and compareDates.
    init(enums);
}

DurationDatatypeValidator::~DurationDatatypeValidator()
{
}

DatatypeValidator* DurationDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) DurationDatatypeValidator(this, facets, enums, finalSet, manager);
}

void DurationDatatypeValidator::parseValue(XMLDateTime& value) const
{
    value.parseDuration();
}

// Passes strict on unchanged. Durations are only partly ordered, so callers must expect
// INDETERMINATE: P1M against P30D has no fixed answer.
int DurationDatatypeValidator::compareDates(const XMLDateTime* const date1, const XMLDateTime* const date2, const bool strict)
{
    return XMLDateTime::compare(date1, date2, strict);
}

} // namespace tolvar
