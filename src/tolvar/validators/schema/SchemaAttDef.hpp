// The declaration of an attribute in a schema grammar: its qualified
// name, its simple type and the id of the element or complex type that
// owns it, and what validating the current occurrence found (the
// validator used, the union member that took the value, the verdict).
// An attribute wildcard is one too, with an empty name, a wildcard
// attribute type and, for a namespace list, the list's URI ids.
#ifndef TOLVAR_VALIDATORS_SCHEMA_SCHEMAATTDEF_HPP
#define TOLVAR_VALIDATORS_SCHEMA_SCHEMAATTDEF_HPP

#include <tolvar/framework/XMLAttDef.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/validators/schema/PSVIDefs.hpp>

namespace tolvar {

class DatatypeValidator;

class SchemaAttDef : public XMLAttDef {
public:
    // CDATA, #IMPLIED and an empty name.
    SchemaAttDef(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    SchemaAttDef(const XMLCh* const prefix, const XMLCh* const localPart, const unsigned int uriId,
        const XMLAttDef::AttTypes type = CDATA, const XMLAttDef::DefAttTypes defType = Implied,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    SchemaAttDef(const XMLCh* const prefix, const XMLCh* const localPart, const unsigned int uriId,
        const XMLCh* const attValue, const XMLAttDef::AttTypes type, const XMLAttDef::DefAttTypes defType,
        const XMLCh* const enumValues = 0, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // A copy of the name, value, types, enumeration, validators, verdicts
    // and a non-empty namespace list; the owner id starts again unset.
    explicit SchemaAttDef(const SchemaAttDef* const other);
    ~SchemaAttDef() override;

    // The raw name of the attribute.
    const XMLCh* getFullName() const override { return fAttName->getRawName(); }
    // Forgets the validator, union member and verdicts of the last value.
    void reset() override;
    const XMLCh* getTypeInfoNamespace() const override;
    const XMLCh* getTypeInfoName() const override;

    unsigned int getElemId() const { return fElemId; }
    QName* getAttName() const { return fAttName; }
    DatatypeValidator* getDatatypeValidator() const { return fDatatypeValidator; }
    DatatypeValidator* getAnyDatatypeValidator() const { return fAnyDatatypeValidator; }
    DatatypeValidator* getMemberTypeValidator() const { return fMemberTypeValidator; }
    // Null unless the declaration is a namespace-list wildcard.
    ValueVectorOf<unsigned int>* getNamespaceList() const { return fNamespaceList; }
    PSVIDefs::Validity getValidity() const { return fValidity; }
    PSVIDefs::Validation getValidationAttempted() const { return fValidationAttempted; }

    void setElemId(const unsigned int newId) { fElemId = newId; }
    void setAttName(const XMLCh* const prefix, const XMLCh* const localPart, const unsigned int uriId);
    void setDatatypeValidator(DatatypeValidator* const newDatatypeValidator)
    {
        fDatatypeValidator = newDatatypeValidator;
    }
    void setAnyDatatypeValidator(DatatypeValidator* const newDatatypeValidator)
    {
        fAnyDatatypeValidator = newDatatypeValidator;
    }
    void setMemberTypeValidator(DatatypeValidator* const newDatatypeValidator)
    {
        fMemberTypeValidator = newDatatypeValidator;
    }
    // Keeps a copy of the list; null or an empty list drops it.
    void setNamespaceList(const ValueVectorOf<unsigned int>* const toSet);
    void setValidity(const PSVIDefs::Validity valid) { fValidity = valid; }
    void setValidationAttempted(const PSVIDefs::Validation attempted) { fValidationAttempted = attempted; }

private:
    // The validator whose name and URI the type information answers; null
    // with anySimple set for anySimpleType, or null alone for no name.
    const DatatypeValidator* typeInfoValidator(bool& anySimple) const;

    unsigned int fElemId = XMLElementDecl::fgInvalidElemId;
    QName* fAttName = 0;
    DatatypeValidator* fDatatypeValidator = 0;
    DatatypeValidator* fAnyDatatypeValidator = 0;
    DatatypeValidator* fMemberTypeValidator = 0;
    ValueVectorOf<unsigned int>* fNamespaceList = 0;
    PSVIDefs::Validity fValidity = PSVIDefs::VALIDITY_NOTKNOWN;
    PSVIDefs::Validation fValidationAttempted = PSVIDefs::VALIDATION_NONE;
};

} // namespace tolvar

#endif
