/*
 * Supplies the time type's own parsing step to DateTimeValidator, from which the rest of its
 * behaviour comes. newInstance makes a restriction with the current validator as its base.
 */
#include <tolvar/validators/datatype/TimeDatatypeValidator.hpp>

#include <tolvar/util/XMLDateTime.hpp>

namespace tolvar {

TimeDatatypeValidator::TimeDatatypeValidator(MemoryManager* const manager)
    : DateTimeValidator(0, 0, 0, Time, manager)
{
}

TimeDatatypeValidator::TimeDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : DateTimeValidator(baseValidator, facets, finalSet, Time, manager)
{
    // Called here and not in the base constructor, where a virtual call could not yet reach this
    // class's parseValue.
    init(enums);
}

TimeDatatypeValidator::~TimeDatatypeValidator()
{
}

DatatypeValidator* TimeDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) TimeDatatypeValidator(this, facets, enums, finalSet, manager);
}

// Has the XMLDateTime read its text as a time.
void TimeDatatypeValidator::parseValue(XMLDateTime& value) const
{
    value.parseTime();
}

} // namespace tolvar
