// Base of the decimal, double and float validators: a value check is the
// whole content check, values are checked against the four bounds, and
// bounds and enumeration entries are values of the subclass's kind.
#ifndef TOLVAR_VALIDATORS_DATATYPE_ABSTRACTNUMERICVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_ABSTRACTNUMERICVALIDATOR_HPP

#include <tolvar/validators/datatype/AbstractNumericFacetValidator.hpp>

namespace tolvar {

class XMLException;

class AbstractNumericValidator : public AbstractNumericFacetValidator {
public:
    ~AbstractNumericValidator() override;

    void validate(const XMLCh* const content) override;

protected:
    AbstractNumericValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);

    // InvalidDatatypeValueException 292, with the text of the bound that
    // refuses the value; a value without an order counts against every
    // bound.
    void boundsCheck(const XMLNumber* const value);

    // A type that takes no facet of its own: every facet but the bounds,
    // enumeration and pattern is refused with 164, and the other three
    // hooks do nothing.
    void assignAdditionalFacet(const XMLCh* const key, const XMLCh* const value) override;
    void inheritAdditionalFacet() override;
    void checkAdditionalFacetConstraints() const override;
    void checkAdditionalFacetConstraintsBase() const override;

    // A new value of this type's kind, through fMemoryManager;
    // NumberFormatException when the text is none.
    virtual XMLNumber* makeValue(const XMLCh* const text) const = 0;

    void setMaxInclusive(const XMLCh* const value) override;
    void setMaxExclusive(const XMLCh* const value) override;
    void setMinInclusive(const XMLCh* const value) override;
    void setMinExclusive(const XMLCh* const value) override;
    void setEnumeration() override;

    // Whether a check needs the value of a text, not just its form: only
    // for bounds and enumerations.
    bool needsValue() const { return fEnumeration || (fFacetsDefined & kBoundFacets); }
    // The enumeration, when there is one (237 with content when no entry
    // equals the value), then the bounds.
    void checkValue(const XMLNumber& value, const XMLCh* const content);
    // What a content check raises for any failure after the pattern:
    // InvalidDatatypeFacetException 292 carrying the failure's text.
    [[noreturn]] static void throwAsFacetMessage(const XMLException& failure);
};

} // namespace tolvar

#endif
