// The type anyURI: an absolute URI, or a relative reference that resolves
// against a fixed absolute base. Length facets count the text's characters.
#ifndef TOLVAR_VALIDATORS_DATATYPE_ANYURIDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_ANYURIDATATYPEVALIDATOR_HPP

#include <tolvar/validators/datatype/AbstractStringValidator.hpp>

namespace tolvar {

class XMLUri;

class AnyURIDatatypeValidator : public AbstractStringValidator {
public:
    // The base that relative values are resolved against.
    static const XMLCh fgBaseURIText[];

    AnyURIDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    AnyURIDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~AnyURIDatatypeValidator() override;

    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

protected:
    void checkValueSpace(const XMLCh* const content) override;
    unsigned int getLength(const XMLCh* const content) const override;

private:
    // Made at the first check, once even when several threads check at once.
    const XMLUri* baseURI();

    XMLUri* fBaseURI;
};

} // namespace tolvar

#endif
