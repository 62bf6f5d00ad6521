// The type ID: an NCName that, with a document's ID table set, is entered
// there as declared; a second declaration of one identifier is refused.
#ifndef TOLVAR_VALIDATORS_DATATYPE_IDDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_IDDATATYPEVALIDATOR_HPP

#include <tolvar/framework/XMLRefInfo.hpp>
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>

namespace tolvar {

class IDDatatypeValidator : public StringDatatypeValidator {
public:
    IDDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    IDDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~IDDatatypeValidator() override;

    void validate(const XMLCh* const content) override;
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

    // The document's ID table, not owned; null switches the recording off.
    void setIDRefList(RefHashTableOf<XMLRefInfo>* const newIDRefList) { fIDRefList = newIDRefList; }
    // The table step alone, without the lexical check.
    void addId(const XMLCh* const content);

protected:
    IDDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);

    void checkValueSpace(const XMLCh* const content) override;

private:
    RefHashTableOf<XMLRefInfo>* fIDRefList;
};

} // namespace tolvar

#endif
