// Base of the validators whose facets are lengths (the string family, the
// URI and name types, the binary types and lists): reads the length,
// minLength, maxLength, pattern and enumeration facets, checks them against
// each other and against the base type, inherits them, and checks values
// against them. Subclasses say how a value is measured, what its value
// space is and which further facets they take.
#ifndef TOLVAR_VALIDATORS_DATATYPE_ABSTRACTSTRINGVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_ABSTRACTSTRINGVALIDATOR_HPP

#include <tolvar/validators/datatype/DatatypeValidator.hpp>

namespace tolvar {

class AbstractStringValidator : public DatatypeValidator {
public:
    ~AbstractStringValidator() override;

    RefArrayVectorOf<XMLCh>* getEnumString() const override { return fEnumeration; }
    void validate(const XMLCh* const content) override;

protected:
    AbstractStringValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);

    // Adopts enums, then reads and checks the facets; the constructor of
    // the most derived class calls it, so the hooks below are its own.
    void init(RefArrayVectorOf<XMLCh>* const enums);

    // A facet that assignFacet does not take itself: refused here with
    // InvalidDatatypeFacetException 164; the three after it do nothing here.
    virtual void assignAdditionalFacet(const XMLCh* const key, const XMLCh* const value);
    virtual void inheritAdditionalFacet();
    virtual void checkAdditionalFacetConstraints() const;
    virtual void checkAdditionalFacet(const XMLCh* const content) const;
    virtual void checkValueSpace(const XMLCh* const content) = 0;
    virtual unsigned int getLength(const XMLCh* const content) const = 0;
    virtual void inspectFacetBase();
    virtual void inheritFacet();
    // With asBase the base chain and the pattern only: how a derived type
    // has its ancestors check a value.
    virtual void checkContent(const XMLCh* const content, const bool asBase);
    virtual void normalizeEnumeration();
    virtual void normalizeContent(XMLCh* const content) const;

    // The base validator as a string validator, or null when it is none.
    AbstractStringValidator* getStringBase() const { return fStringBase; }

    int getLengthFacet() const { return fLength; }
    int getMaxLengthFacet() const { return fMaxLength; }
    int getMinLengthFacet() const { return fMinLength; }
    RefArrayVectorOf<XMLCh>* getEnumeration() const { return fEnumeration; }

    // The three length facets against a length already measured; {0} of
    // the messages is content.
    void checkLengthFacets(const XMLCh* const content, const unsigned int length) const;

private:
    static bool checksValues(const AbstractStringValidator* const base);
    // What checkContent of the base with asBase does, without recursion.
    void checkBaseChain(const XMLCh* const content);
    void checkEnumeration(const XMLCh* const content);
    void assignFacet();
    void inspectFacet() const;

    AbstractStringValidator* fStringBase;
    // Whether the base's check of a value can refuse anything: false when
    // no ancestor has a pattern, so values need not walk the chain.
    bool fBaseChecksValues;
    int fLength;
    int fMaxLength;
    int fMinLength;
    bool fEnumerationInherited;
    RefArrayVectorOf<XMLCh>* fEnumeration;
};

} // namespace tolvar

#endif
