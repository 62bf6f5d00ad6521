/*
 * Ties DateTimeValidator to the combined date and time form by giving it a type tag, a way to make
 * restrictions and a parse step.
 */
#include <tolvar/validators/datatype/DateTimeDatatypeValidator.hpp>

#include <tolvar/util/XMLDateTime.hpp>

namespace tolvar {

DateTimeDatatypeValidator::DateTimeDatatypeValidator(MemoryManager* const manager)
    : DateTimeValidator(0, 0, 0, DateTime, manager)
{
}

DateTimeDatatypeValidator::DateTimeDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : DateTimeValidator(baseValidator, facets, finalSet, DateTime, manager)
{
    // Has to wait for this constructor: facet values are read through parseValue, and a virtual
    // call from the base constructor would not reach the override below.
    init(enums);
}

DateTimeDatatypeValidator::~DateTimeDatatypeValidator()
{
}

DatatypeValidator* DateTimeDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) DateTimeDatatypeValidator(this, facets, enums, finalSet, manager);
}

void DateTimeDatatypeValidator::parseValue(XMLDateTime& value) const
{
    value.parseDateTime();
}

} // namespace tolvar
