// The type gMonthDay: a day of a month that recurs every year (--MM-DD).
#ifndef TOLVAR_VALIDATORS_DATATYPE_MONTHDAYDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_MONTHDAYDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/DateTimeValidator.hpp>

namespace tolvar {

// A thin specialisation of DateTimeValidator: it chooses the lexical form through parseValue and
// leaves range and enumeration handling to the base class.
class MonthDayDatatypeValidator : public DateTimeValidator {
public:
    MonthDayDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    MonthDayDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~MonthDayDatatypeValidator() override;

    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    // The override must stay in step with the type passed by the constructors, since the two
    // together define which form is accepted.
    void parseValue(XMLDateTime& value) const override;
};

} // namespace tolvar

#endif
