// The declaration of an element in a schema grammar. Attributes and
// content belong to its complex type, or to the one that xsi:type names on
// the instance element being validated; without either, the element keeps
// a small attribute table of its own. It also carries its simple type,
// value constraint, substitution-group head, identity constraints, and
// what validating the current instance element found, from which the DOM
// type information of the element is read.
#ifndef TOLVAR_VALIDATORS_SCHEMA_SCHEMAELEMENTDECL_HPP
#define TOLVAR_VALIDATORS_SCHEMA_SCHEMAELEMENTDECL_HPP

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/RefHash2KeysTableOf.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/validators/schema/PSVIDefs.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>

namespace tolvar {

class ComplexTypeInfo;
class ContentSpecNode;
class DatatypeValidator;
class IdentityConstraint;
class XMLContentModel;

class SchemaElementDecl : public XMLElementDecl {
public:
    // The content of the element; also a complex type's content type.
    enum ModelTypes : unsigned char { Empty = 0, Any = 1, Mixed_Simple = 2, Mixed_Complex = 3, Children = 4, Simple = 5 };

    // Bits of the misc flags.
    static constexpr int NILLABLE = 1;
    static constexpr int ABSTRACT = 2;
    static constexpr int FIXED = 4;

    // No name, content Any, global.
    SchemaElementDecl(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    SchemaElementDecl(const XMLCh* const prefix, const XMLCh* const localPart, const int uriId,
        const ModelTypes modelType = Any, const int enclosingScope = -1,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // The name is copied.
    SchemaElementDecl(const QName* const elementName, const ModelTypes modelType = Any, const int enclosingScope = -1,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~SchemaElementDecl() override;

    // With a complex type (xsi:type's first), that type's attribute;
    // without one, one of the element's own table, made as CDATA #IMPLIED
    // when missing unless options ask to fail.
    XMLAttDef* findAttr(const XMLCh* const qName, const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const prefix, const LookupOpts options, bool& wasAdded) const override;
    // The complex type's list; RuntimeException without a complex type.
    XMLAttDefList& getAttDefList() const override;
    // Element content allows white space only, empty content nothing, the
    // rest any character data.
    CharDataRules getCharDataOpts() const override;
    bool hasAttDefs() const override;
    // With a complex type, clears its attributes' provided flags; without
    // one, empties the element's own table. True when there was a table.
    bool resetDefs() override;
    const ContentSpecNode* getContentSpec() const override;
    ContentSpecNode* getContentSpec() override;
    // Content belongs to the complex type: these two do nothing.
    void setContentSpec(ContentSpecNode* toAdopt) override;
    void setContentModel(XMLContentModel* const newModelToAdopt) override;
    // The complex type's, made there on first request; null without one.
    XMLContentModel* getContentModel() override;
    const XMLCh* getFormattedContentModel() const override;
    // The name and namespace of the type that validated the instance
    // element: anyType (or anySimpleType for simple content) when it was
    // not valid, null for an anonymous type.
    const XMLCh* getTypeInfoNamespace() const override;
    const XMLCh* getTypeInfoName() const override;

    // The complex type's attribute (xsi:type's first), or null.
    const SchemaAttDef* getAttDef(const XMLCh* const baseName, const int uriId) const;
    SchemaAttDef* getAttDef(const XMLCh* const baseName, const int uriId);

    bool isGlobalDecl() const { return fEnclosingScope == -1; }
    ModelTypes getModelType() const { return fModelType; }
    DatatypeValidator* getDatatypeValidator() const { return fDatatypeValidator; }
    int getEnclosingScope() const { return fEnclosingScope; }
    int getFinalSet() const { return fFinalSet; }
    int getBlockSet() const { return fBlockSet; }
    int getMiscFlags() const { return fMiscFlags; }
    const XMLCh* getDefaultValue() const { return fDefaultValue; }
    ComplexTypeInfo* getComplexTypeInfo() const { return fComplexTypeInfo; }
    ComplexTypeInfo* getXsiComplexTypeInfo() const { return fXsiComplexTypeInfo; }
    DatatypeValidator* getXsiSimpleTypeInfo() const { return fXsiSimpleTypeInfo; }
    // The complex type in force: xsi:type's, else the declared one.
    ComplexTypeInfo* getEffectiveTypeInfo() const { return fXsiComplexTypeInfo ? fXsiComplexTypeInfo : fComplexTypeInfo; }
    // The element's own table; null until used.
    RefHash2KeysTableOf<SchemaAttDef>* getAttDefs() const { return fAttDefs; }
    SchemaAttDef* getAttWildCard() const { return fAttWildCard; }
    SchemaElementDecl* getSubstitutionGroupHead() const { return fSubstitutionGroupHead; }
    unsigned int getIdentityConstraintCount() const
    {
        return fIdentityConstraints ? fIdentityConstraints->size() : 0;
    }
    IdentityConstraint* getIdentityConstraintAt(const unsigned int index) const;
    PSVIDefs::Validity getValidity() const { return fValidity; }
    PSVIDefs::Validation getValidationAttempted() const { return fValidationAttempted; }
    bool getSeenValidation() const { return fSeenValidation; }
    bool getSeenNoValidation() const { return fSeenNoValidation; }
    bool getHadContent() const { return fHadContent; }

    void setModelType(const ModelTypes toSet) { fModelType = toSet; }
    void setDatatypeValidator(DatatypeValidator* const newDatatypeValidator)
    {
        fDatatypeValidator = newDatatypeValidator;
    }
    void setEnclosingScope(const int enclosingScope) { fEnclosingScope = enclosingScope; }
    void setFinalSet(const int finalSet) { fFinalSet = finalSet; }
    void setBlockSet(const int blockSet) { fBlockSet = blockSet; }
    void setMiscFlags(const int flags) { fMiscFlags = flags; }
    // Keeps a copy; null drops the value.
    void setDefaultValue(const XMLCh* const value);
    void setComplexTypeInfo(ComplexTypeInfo* const typeInfo) { fComplexTypeInfo = typeInfo; }
    void setXsiComplexTypeInfo(ComplexTypeInfo* const typeInfo) { fXsiComplexTypeInfo = typeInfo; }
    void setXsiSimpleTypeInfo(DatatypeValidator* const dtv) { fXsiSimpleTypeInfo = dtv; }
    // Adopts the wildcard, deleting the previous one.
    void setAttWildCard(SchemaAttDef* const attWildCard);
    void setSubstitutionGroupHead(SchemaElementDecl* const head) { fSubstitutionGroupHead = head; }
    // Appends the constraint, which the declaration then owns.
    void addIdentityConstraint(IdentityConstraint* const ic);
    void setValidity(const PSVIDefs::Validity valid) { fValidity = valid; }
    void setValidationAttempted(const PSVIDefs::Validation attempted) { fValidationAttempted = attempted; }
    void setSeenValidation(const bool value) { fSeenValidation = value; }
    void setSeenNoValidation(const bool value) { fSeenNoValidation = value; }
    void setHadContent(const bool value) { fHadContent = value; }

private:
    void faultInAttDefs() const;
    int effectiveModel() const;
    // The name and URI the DOM type information answers.
    void typeInfo(const XMLCh*& name, const XMLCh*& uri) const;

    ModelTypes fModelType;
    DatatypeValidator* fDatatypeValidator;
    int fEnclosingScope;
    int fFinalSet;
    int fBlockSet;
    int fMiscFlags;
    XMLCh* fDefaultValue;
    ComplexTypeInfo* fComplexTypeInfo;
    mutable RefHash2KeysTableOf<SchemaAttDef>* fAttDefs;
    ComplexTypeInfo* fXsiComplexTypeInfo;
    DatatypeValidator* fXsiSimpleTypeInfo;
    RefVectorOf<IdentityConstraint>* fIdentityConstraints;
    SchemaAttDef* fAttWildCard;
    SchemaElementDecl* fSubstitutionGroupHead;
    PSVIDefs::Validity fValidity;
    PSVIDefs::Validation fValidationAttempted;
    bool fSeenValidation;
    bool fSeenNoValidation;
    bool fHadContent;
};

} // namespace tolvar

#endif
