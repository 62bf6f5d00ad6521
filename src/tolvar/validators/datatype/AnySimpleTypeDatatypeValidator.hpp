// The type anySimpleType: every value is valid, and no type can be derived
// from it by restriction.
#ifndef TOLVAR_VALIDATORS_DATATYPE_ANYSIMPLETYPEDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_ANYSIMPLETYPEDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/DatatypeValidator.hpp>

namespace tolvar {

class AnySimpleTypeDatatypeValidator : public DatatypeValidator {
public:
    AnySimpleTypeDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~AnySimpleTypeDatatypeValidator() override;

    short getWSFacet() const override { return PRESERVE; }
    bool isAtomic() const override { return false; }
    RefArrayVectorOf<XMLCh>* getEnumString() const override { return 0; }
    void validate(const XMLCh* const content) override;
    bool isSubstitutableBy(const DatatypeValidator* const toCheck) override;
    // 0 for equal texts, else -1: values are only equal or not.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override;
    // Deletes what it is given and throws RuntimeException 294.
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;
};

} // namespace tolvar

#endif
