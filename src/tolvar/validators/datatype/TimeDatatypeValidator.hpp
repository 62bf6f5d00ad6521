// The type time: a time of day that recurs every day, with or without a zone.
#ifndef TOLVAR_VALIDATORS_DATATYPE_TIMEDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_TIMEDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/DateTimeValidator.hpp>

namespace tolvar {

class TimeDatatypeValidator : public DateTimeValidator {
public:
    TimeDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    TimeDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~TimeDatatypeValidator() override;

    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    void parseValue(XMLDateTime& value) const override;
};

} // namespace tolvar

#endif
