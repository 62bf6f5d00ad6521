// The type boolean and its restrictions: the four forms "true", "false",
// "1" and "0", exactly as written; only the pattern facet may restrict it.
#ifndef TOLVAR_VALIDATORS_DATATYPE_BOOLEANDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_BOOLEANDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/DatatypeValidator.hpp>

namespace tolvar {

class BooleanDatatypeValidator : public DatatypeValidator {
public:
    BooleanDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    BooleanDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~BooleanDatatypeValidator() override;

    RefArrayVectorOf<XMLCh>* getEnumString() const override { return 0; }
    void validate(const XMLCh* const content) override;
    // 0 when both texts name the same truth value, else 1; never negative.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override;
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

    // With asBase the base chain and the pattern only.
    void checkContent(const XMLCh* const content, const bool asBase);

private:
    BooleanDatatypeValidator* fBooleanBase;
};

} // namespace tolvar

#endif
