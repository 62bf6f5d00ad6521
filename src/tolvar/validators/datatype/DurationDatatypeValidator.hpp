// The type duration: years, months, days, hours, minutes and seconds, ordered
// only partially, since months and years have no fixed length in days.
#ifndef TOLVAR_VALIDATORS_DATATYPE_DURATIONDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_DURATIONDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/DateTimeValidator.hpp>

namespace tolvar {

class DurationDatatypeValidator : public DateTimeValidator {
public:
    DurationDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    DurationDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DurationDatatypeValidator() override;

    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;
    int compareDates(const XMLDateTime* const date1, const XMLDateTime* const date2, const bool strict) override;

protected:
    void parseValue(XMLDateTime& value) const override;
};

} // namespace tolvar

#endif
