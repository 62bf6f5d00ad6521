// The type gYear: a calendar year (CCYY).
#ifndef TOLVAR_VALIDATORS_DATATYPE_YEARDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_YEARDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/DateTimeValidator.hpp>

namespace tolvar {

// Holds no data of its own; what sets it apart from other DateTimeValidator types is its kind and
// its parseValue.
class YearDatatypeValidator : public DateTimeValidator {
public:
    YearDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    YearDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~YearDatatypeValidator() override;

    // Builds a restriction of this type in the given manager, with this object as the base.
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    // Works on the XMLDateTime passed in, which receives the parsed result.
    void parseValue(XMLDateTime& value) const override;
};

} // namespace tolvar

#endif
