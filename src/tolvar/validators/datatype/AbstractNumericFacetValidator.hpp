// Base of the validators whose values are ordered (the numeric and the
// date/time types): keeps the four bound facets and the enumeration as
// parsed values, reads a derived type's facets, checks them against each
// other and against the base type's, and inherits what the derived type
// leaves open. Parsing, ordering and checking values are the subclasses'.
#ifndef TOLVAR_VALIDATORS_DATATYPE_ABSTRACTNUMERICFACETVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_ABSTRACTNUMERICFACETVALIDATOR_HPP

#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMLExcepts.hpp>
#include <tolvar/util/XMLNumber.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>

namespace tolvar {

class AbstractNumericFacetValidator : public DatatypeValidator {
public:
    // What compareValues gives for two values without an order.
    static constexpr int INDETERMINATE = 2;

    ~AbstractNumericFacetValidator() override;

    // This type's enumeration texts, or its base's when it inherits them.
    RefArrayVectorOf<XMLCh>* getEnumString() const override;

protected:
    // The four bound facets.
    static constexpr int kBoundFacets = FACET_MAXINCLUSIVE | FACET_MAXEXCLUSIVE | FACET_MININCLUSIVE | FACET_MINEXCLUSIVE;

    AbstractNumericFacetValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);

    // Adopts enums, then reads, checks and inherits the facets; the last
    // step of the most derived constructor, so the hooks are its own.
    void init(RefArrayVectorOf<XMLCh>* const enums);

    // A facet that assignFacet does not take itself: accepted (its bit set)
    // or refused with an exception.
    virtual void assignAdditionalFacet(const XMLCh* const key, const XMLCh* const value) = 0;
    virtual void inheritAdditionalFacet() = 0;
    virtual void checkAdditionalFacetConstraints() const = 0;
    virtual void checkAdditionalFacetConstraintsBase() const = 0;
    // -1, 0, 1, or INDETERMINATE.
    virtual int compareValues(const XMLNumber* const lValue, const XMLNumber* const rValue) = 0;
    // The whole check of a text; with asBase only the base chain and the
    // pattern, which is how a derived type has its ancestors check a value.
    virtual void checkContent(const XMLCh* const content, const bool asBase) = 0;
    // Parse the text into the bound; NumberFormatException when it is no
    // value of the type.
    virtual void setMaxInclusive(const XMLCh* const value) = 0;
    virtual void setMaxExclusive(const XMLCh* const value) = 0;
    virtual void setMinInclusive(const XMLCh* const value) = 0;
    virtual void setMinExclusive(const XMLCh* const value) = 0;
    // Builds fEnumeration from fStrEnumeration.
    virtual void setEnumeration() = 0;

    // The base validator when it is of this family and of the same kind,
    // else null.
    AbstractNumericFacetValidator* getNumericBase() const { return fNumericBase; }

    // What checkContent of the base with asBase does: the patterns of the
    // ancestors, root first, walked without recursion.
    void checkBaseChain(const XMLCh* const content);
    // The base chain, then this type's own pattern.
    void checkPatterns(const XMLCh* const content)
    {
        if (fPatternBase || fForeignRoot)
            checkBaseChain(content);
        checkOwnPattern(content);
    }
    // This type's own pattern, when it has one.
    void checkOwnPattern(const XMLCh* const content)
    {
        if ((fFacetsDefined & FACET_PATTERN) && fPattern)
            matchOwnPattern(content);
    }
    // Whether the patterns of this type and its ancestors are all the
    // built-in integer types' (an optional sign and ASCII digits), with no
    // ancestor of another family; hasPattern tells whether there is any.
    bool patternsAreInteger(bool& hasPattern) const;

    // The base type's whole check of a text.
    void checkBaseContent(const XMLCh* const content);

    // Replaces a bound, deleting the value held before unless inherited.
    void storeMaxInclusive(XMLNumber* const value);
    void storeMaxExclusive(XMLNumber* const value);
    void storeMinInclusive(XMLNumber* const value);
    void storeMinExclusive(XMLNumber* const value);

    bool fMaxInclusiveInherited;
    bool fMaxExclusiveInherited;
    bool fMinInclusiveInherited;
    bool fMinExclusiveInherited;
    bool fEnumerationInherited;
    XMLNumber* fMaxInclusive;
    XMLNumber* fMaxExclusive;
    XMLNumber* fMinInclusive;
    XMLNumber* fMinExclusive;
    RefVectorOf<XMLNumber>* fEnumeration;
    RefArrayVectorOf<XMLCh>* fStrEnumeration;

private:
    void assignFacet();
    void inspectFacet();
    void inspectFacetBase();
    void inheritFacet();
    // The base's check of a bound's text; any XMLException it raises
    // becomes InvalidDatatypeFacetException code with the text.
    void checkBaseValueSpace(const XMLNumber* const value, const XMLExcepts::Codes code);
    void matchOwnPattern(const XMLCh* const content);

    AbstractNumericFacetValidator* fNumericBase;
    // The nearest ancestor of this family with a pattern.
    AbstractNumericFacetValidator* fPatternBase;
    // The first ancestor of another family, which checks values its own way.
    DatatypeValidator* fForeignRoot;
};

} // namespace tolvar

#endif
