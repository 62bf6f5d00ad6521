// The type date: a calendar day, with or without a zone.
#ifndef TOLVAR_VALIDATORS_DATATYPE_DATEDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_DATEDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/DateTimeValidator.hpp>

namespace tolvar {

// Adds no state of its own: checks, bounds and enumerations live in DateTimeValidator, which calls
// back into parseValue to read a text as a date.
class DateDatatypeValidator : public DateTimeValidator {
public:
    DateDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    DateDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DateDatatypeValidator() override;

    // Restricts this type: the new validator has this one as its base, so this one must outlive
    // it.
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    void parseValue(XMLDateTime& value) const override;
};

} // namespace tolvar

#endif
