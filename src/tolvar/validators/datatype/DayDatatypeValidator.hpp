// The type gDay: a day that recurs every month (---DD).
#ifndef TOLVAR_VALIDATORS_DATATYPE_DAYDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_DAYDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/DateTimeValidator.hpp>

namespace tolvar {

// Differs from the other date and time leaves only in its type tag and in parseValue, the hook
// through which the common base reads ---DD texts; it adds no state.
class DayDatatypeValidator : public DateTimeValidator {
public:
    DayDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    DayDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DayDatatypeValidator() override;

    // The new type gets this one as its base, so this object must stay alive as long as types
    // derived from it use it.
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    void parseValue(XMLDateTime& value) const override;
};

} // namespace tolvar

#endif
