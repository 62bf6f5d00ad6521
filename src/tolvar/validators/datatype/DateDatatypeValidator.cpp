/*
 * Supplies the date-specific parts of DateTimeValidator: the type tag, the factory method for
 * restrictions and the parse step.
 */
#include <tolvar/validators/datatype/DateDatatypeValidator.hpp>

#include <tolvar/util/XMLDateTime.hpp>

namespace tolvar {

DateDatatypeValidator::DateDatatypeValidator(MemoryManager* const manager)
    : DateTimeValidator(0, 0, 0, Date, manager)
{
}

DateDatatypeValidator::DateDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : DateTimeValidator(baseValidator, facets, finalSet, Date, manager)
{
    // Runs here, not in the base constructor, because reading facet values needs parseValue, and
    // virtual calls made during base construction do not reach this class.
    init(enums);
}

DateDatatypeValidator::~DateDatatypeValidator()
{
}

DatatypeValidator* DateDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) DateDatatypeValidator(this, facets, enums, finalSet, manager);
}

void DateDatatypeValidator::parseValue(XMLDateTime& value) const
{
    value.parseDate();
}

} // namespace tolvar
