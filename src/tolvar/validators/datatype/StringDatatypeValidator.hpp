// The type string and every string type restricted from it
// (normalizedString, token, NMTOKEN, language, user types): the length,
// pattern and enumeration facets with whiteSpace. A value is checked to be
// white-space normalised already; it is never normalised here.
#ifndef TOLVAR_VALIDATORS_DATATYPE_STRINGDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_STRINGDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/AbstractStringValidator.hpp>

namespace tolvar {

class StringDatatypeValidator : public AbstractStringValidator {
public:
    StringDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    StringDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~StringDatatypeValidator() override;

    short getWSFacet() const override { return fWhiteSpace; }
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    // For the subclasses, which give their kind and call init themselves.
    StringDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);

    void assignAdditionalFacet(const XMLCh* const key, const XMLCh* const value) override;
    void inheritAdditionalFacet() override;
    void checkAdditionalFacetConstraints() const override;
    void checkAdditionalFacet(const XMLCh* const content) const override;
    void checkValueSpace(const XMLCh* const content) override;
    unsigned int getLength(const XMLCh* const content) const override;

private:
    bool patternsExcludeSpaces() const;

    short fWhiteSpace;
};

} // namespace tolvar

#endif
