// Common base of the date, time and duration types: bounds and enumeration
// values are XMLDateTime values, every order question goes to
// XMLDateTime::compare, and each leaf only says which lexical form its
// values take.
#ifndef TOLVAR_VALIDATORS_DATATYPE_DATETIMEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_DATETIMEVALIDATOR_HPP

#include <tolvar/validators/datatype/AbstractNumericFacetValidator.hpp>

namespace tolvar {

class XMLDateTime;

class DateTimeValidator : public AbstractNumericFacetValidator {
public:
    ~DateTimeValidator() override;

    void validate(const XMLCh* const content) override;
    // -1 also when the order is not known or a text does not parse.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override;

    // A new value read by this type's lexical rules; the caller deletes it.
    XMLDateTime* parse(const XMLCh* const content);
    // -1, 0, 1 or INDETERMINATE.
    virtual int compareDates(const XMLDateTime* const date1, const XMLDateTime* const date2, const bool strict);

protected:
    DateTimeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);

    // Runs this type's parse routine on the value.
    virtual void parseValue(XMLDateTime& value) const = 0;

    void assignAdditionalFacet(const XMLCh* const key, const XMLCh* const value) override;
    void inheritAdditionalFacet() override;
    void checkAdditionalFacetConstraints() const override;
    void checkAdditionalFacetConstraintsBase() const override;
    int compareValues(const XMLNumber* const lValue, const XMLNumber* const rValue) override;
    void checkContent(const XMLCh* const content, const bool asBase) override;
    void setMaxInclusive(const XMLCh* const value) override;
    void setMaxExclusive(const XMLCh* const value) override;
    void setMinInclusive(const XMLCh* const value) override;
    void setMinExclusive(const XMLCh* const value) override;
    void setEnumeration() override;

private:
    void checkBounds(const XMLDateTime& value);
    void checkEnumeration(const XMLDateTime& value, const XMLCh* const content);
};

} // namespace tolvar

#endif
