// The XML Schema float type: numbers and the special values "-INF",
// "INF" and "NaN", with the bound, enumeration and pattern facets.
#ifndef TOLVAR_VALIDATORS_DATATYPE_FLOATDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_FLOATDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/AbstractNumericValidator.hpp>

namespace tolvar {

class FloatDatatypeValidator : public AbstractNumericValidator {
public:
    // The built-in float: no base and no facets.
    explicit FloatDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    FloatDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~FloatDatatypeValidator() override;

    // -1, 0, 1, or 2 for values without an order; NumberFormatException
    // when either text is no float.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override;
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    // For subclasses, which call init themselves.
    FloatDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);

    int compareValues(const XMLNumber* const lValue, const XMLNumber* const rValue) override;
    void checkContent(const XMLCh* const content, const bool asBase) override;
    XMLNumber* makeValue(const XMLCh* const text) const override;
};

} // namespace tolvar

#endif
