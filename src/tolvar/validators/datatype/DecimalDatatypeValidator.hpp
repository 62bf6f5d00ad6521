// The XML Schema decimal type, with exact values of any length and the
// totalDigits and fractionDigits facets. The integer types are decimal
// types restricted by facets.
#ifndef TOLVAR_VALIDATORS_DATATYPE_DECIMALDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_DECIMALDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/AbstractNumericValidator.hpp>

namespace tolvar {

class DecimalDatatypeValidator : public AbstractNumericValidator {
public:
    // The built-in decimal: no base and no facets.
    explicit DecimalDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    DecimalDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DecimalDatatypeValidator() override;

    void validate(const XMLCh* const content) override;
    // -1, 0 or 1; NumberFormatException when either text is no decimal.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override;
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

    unsigned int getTotalDigits() const { return fTotalDigits; }
    unsigned int getFractionDigits() const { return fFractionDigits; }

protected:
    // For subclasses, which call init themselves.
    DecimalDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);

    void assignAdditionalFacet(const XMLCh* const key, const XMLCh* const value) override;
    void inheritAdditionalFacet() override;
    void checkAdditionalFacetConstraints() const override;
    void checkAdditionalFacetConstraintsBase() const override;
    int compareValues(const XMLNumber* const lValue, const XMLNumber* const rValue) override;
    void checkContent(const XMLCh* const content, const bool asBase) override;
    XMLNumber* makeValue(const XMLCh* const text) const override;

private:
    // The base as a decimal type, or null.
    const DecimalDatatypeValidator* getDecimalBase() const;

    // A quick check accepts the texts without white space that the full
    // check would accept (against bounds, those of up to 18 digits), and
    // leaves every other text to the full check. It serves types whose only patterns are
    // the integer types' and whose bounds are integers of 64 bits.
    void prepareQuickCheck();
    bool quickAccepts(const XMLCh* const content) const;

    unsigned int fTotalDigits;
    unsigned int fFractionDigits;
    bool fQuickCheck = false;
    // Some pattern of the chain refuses a point.
    bool fQuickIntegerOnly = false;
    // The own pattern the quick check was prepared with.
    const XMLCh* fQuickPattern = 0;
    long long fQuickMaxInclusive = 0;
    long long fQuickMaxExclusive = 0;
    long long fQuickMinInclusive = 0;
    long long fQuickMinExclusive = 0;
};

} // namespace tolvar

#endif
