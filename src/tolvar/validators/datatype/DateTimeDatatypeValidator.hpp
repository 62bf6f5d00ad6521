// The type dateTime: a date and a time of day, with or without a zone.
#ifndef TOLVAR_VALIDATORS_DATATYPE_DATETIMEDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_DATETIMEDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/DateTimeValidator.hpp>

namespace tolvar {

// Holds nothing beyond its base class; the override of parseValue is what makes the shared checks,
// bounds and enumerations read a text as dateTime.
class DateTimeDatatypeValidator : public DateTimeValidator {
public:
    DateTimeDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    DateTimeDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DateTimeDatatypeValidator() override;

    // The result keeps this validator as its base, so a restricted type must not outlive the one
    // it was made from.
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    void parseValue(XMLDateTime& value) const override;
};

} // namespace tolvar

#endif
