// The type gMonth: a month that recurs every year (--MM).
#ifndef TOLVAR_VALIDATORS_DATATYPE_MONTHDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_MONTHDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/DateTimeValidator.hpp>

namespace tolvar {

// Adds only construction, derivation and parsing to DateTimeValidator; comparison is not
// overridden here, so the base class governs it.
class MonthDatatypeValidator : public DateTimeValidator {
public:
    MonthDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    MonthDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~MonthDatatypeValidator() override;

    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    // Parses in place: the fields go into the value passed in, and the validator itself stays
    // unchanged, as const requires.
    void parseValue(XMLDateTime& value) const override;
};

} // namespace tolvar

#endif
