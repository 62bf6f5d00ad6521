// The type IDREF: an NCName that, with a document's ID table set, is entered
// there as used. Whether each was declared is the scanner's check, after the
// root element.
#ifndef TOLVAR_VALIDATORS_DATATYPE_IDREFDATATYPEVALIDATOR_HPP
#define TOLVAR_VALIDATORS_DATATYPE_IDREFDATATYPEVALIDATOR_HPP

#include <tolvar/framework/XMLRefInfo.hpp>
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>

namespace tolvar {

class IDREFDatatypeValidator : public StringDatatypeValidator {
public:
    IDREFDatatypeValidator(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    IDREFDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~IDREFDatatypeValidator() override;

    void validate(const XMLCh* const content) override;
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums,
        const int finalSet, MemoryManager* const manager) override;

    // The document's ID table, not owned; null switches the recording off.
    void setIDRefList(RefHashTableOf<XMLRefInfo>* const newIDRefList) { fIDRefList = newIDRefList; }
    // The table step alone, without the lexical check.
    void addIdRef(const XMLCh* const content);

protected:
    IDREFDatatypeValidator(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
        const int finalSet, const ValidatorType type, MemoryManager* const manager);

    void checkValueSpace(const XMLCh* const content) override;

private:
    RefHashTableOf<XMLRefInfo>* fIDRefList;
};

} // namespace tolvar

#endif
