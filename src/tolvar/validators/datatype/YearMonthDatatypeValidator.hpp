// The type gYearMonth: a month of a given year (CCYY-MM).
#ifndef TOLVAR_VALIDATORS_DATATYPE_YEARMONTHDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_YEARMONTHDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/DateTimeValidator.hpp>

namespace tolvar {

// Adds no fields to DateTimeValidator, so the destructor has nothing of its own to release.
class YearMonthDatatypeValidator : public DateTimeValidator {
public:
    YearMonthDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // Makes a restriction: baseValidator is the type being narrowed, and enums goes to init once
    // the base class has been constructed.
    YearMonthDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~YearMonthDatatypeValidator() override;

    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    // The one step that depends on the lexical form; it fills the XMLDateTime it is given.
    void parseValue(XMLDateTime& value) const override;
};

} // namespace tolvar

#endif
