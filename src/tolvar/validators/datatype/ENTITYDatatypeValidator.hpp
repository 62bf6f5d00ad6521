// The type ENTITY: an NCName that names an unparsed entity declared in the
// document type, looked up in the document's entity pool. Its values are
// only equal or not.
#ifndef TOLVAR_VALIDATORS_DATATYPE_ENTITYDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_ENTITYDATATYPEVALIDATOR_HPP

#include <tolvar/util/NameIdPool.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>

namespace tolvar {

class ENTITYDatatypeValidator : public StringDatatypeValidator {
public:
    ENTITYDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ENTITYDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~ENTITYDatatypeValidator() override;

    // Without a pool every value fails.
    void validate(const XMLCh* const content) override;
    // 0 for equal texts, else -1 in either order.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override;
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

    // The document type's entity pool, not owned.
    void setEntityDeclPool(NameIdPool<DTDEntityDecl>* const entityDeclPool) { fEntityDeclPool = entityDeclPool; }

protected:
    void checkValueSpace(const XMLCh* const content) override;

private:
    NameIdPool<DTDEntityDecl>* fEntityDeclPool;
};

} // namespace tolvar

#endif
