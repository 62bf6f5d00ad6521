// A grammar compiled from schema documents. For now it holds only its
// target namespace and its datatype registry; it declares no element and
// no notation.
#ifndef TOLVAR_VALIDATORS_SCHEMA_SCHEMAGRAMMAR_HPP
#define TOLVAR_VALIDATORS_SCHEMA_SCHEMAGRAMMAR_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefHash2KeysTableOf.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/validators/common/Grammar.hpp>

namespace tolvar {

class DatatypeValidatorFactory;
class ComplexTypeInfo;
class MemoryManager;
class NamespaceScope;
class SchemaElementDecl;
class TolvarAttGroupInfo;
class TolvarGroupInfo;
class XMLAttDef;
class XMLRefInfo;

class SchemaGrammar : public Grammar {
public:
    SchemaGrammar(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~SchemaGrammar() override;

    GrammarTypes getGrammarType() const override { return SchemaGrammarType; }
    const XMLCh* getTargetNamespace() const override;
    bool isValidated() const override { return fValidated; }
    XMLElementDecl* findOrAddElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const prefixName, const XMLCh* const qName, const unsigned int scope,
        bool& wasAdded) override;
    unsigned int getElemId(const unsigned int uriId, const XMLCh* const baseName, const XMLCh* const qName,
        const unsigned int scope) const override;
    const XMLElementDecl* getElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const qName, const unsigned int scope) const override;
    XMLElementDecl* getElemDecl(const unsigned int uriId, const XMLCh* const baseName, const XMLCh* const qName,
        const unsigned int scope) override;
    const XMLElementDecl* getElemDecl(const unsigned int elemId) const override;
    XMLElementDecl* getElemDecl(const unsigned int elemId) override;
    const XMLNotationDecl* getNotationDecl(const XMLCh* const notName) const override;
    XMLNotationDecl* getNotationDecl(const XMLCh* const notName) override;
    XMLElementDecl* putElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const prefixName, const XMLCh* const qName, const unsigned int scope,
        const bool notDeclared = false) override;
    unsigned int putElemDecl(XMLElementDecl* const elemDecl, const bool notDeclared = false) override;
    unsigned int putNotationDecl(XMLNotationDecl* const notationDecl) override;
    void setValidated(const bool newState) override { fValidated = newState; }
    void reset() override;

    // A copy is kept; null clears it.
    void setTargetNamespace(const XMLCh* const targetNamespace);
    // The grammar's user-defined simple types; null while it has none.
    DatatypeValidatorFactory* getDatatypeRegistry() const { return fDatatypeRegistry; }

    // The registries the schema compiler fills; each setter hands the
    // grammar a registry it then owns.
    RefHashTableOf<XMLAttDef>* getAttributeDeclRegistry() const { return fAttributeDeclRegistry; }
    RefHashTableOf<ComplexTypeInfo>* getComplexTypeRegistry() const { return fComplexTypeRegistry; }
    RefHashTableOf<TolvarGroupInfo>* getGroupInfoRegistry() const { return fGroupInfoRegistry; }
    RefHashTableOf<TolvarAttGroupInfo>* getAttGroupInfoRegistry() const { return fAttGroupInfoRegistry; }
    NamespaceScope* getNamespaceScope() const { return fNamespaceScope; }
    RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* getValidSubstitutionGroups() const
    {
        return fValidSubstitutionGroups;
    }
    RefHashTableOf<XMLRefInfo>* getIDRefList() const { return fIDRefList; }
    void setAttributeDeclRegistry(RefHashTableOf<XMLAttDef>* const registry);
    void setComplexTypeRegistry(RefHashTableOf<ComplexTypeInfo>* const registry);
    void setGroupInfoRegistry(RefHashTableOf<TolvarGroupInfo>* const registry);
    void setAttGroupInfoRegistry(RefHashTableOf<TolvarAttGroupInfo>* const registry);
    void setNamespaceScope(NamespaceScope* const nsScope);
    void setValidSubstitutionGroups(RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* const registry);

private:
    SchemaGrammar(const SchemaGrammar&) = delete;
    SchemaGrammar& operator=(const SchemaGrammar&) = delete;

    XMLCh* fTargetNamespace;
    DatatypeValidatorFactory* fDatatypeRegistry;
    RefHashTableOf<XMLAttDef>* fAttributeDeclRegistry;
    RefHashTableOf<ComplexTypeInfo>* fComplexTypeRegistry;
    RefHashTableOf<TolvarGroupInfo>* fGroupInfoRegistry;
    RefHashTableOf<TolvarAttGroupInfo>* fAttGroupInfoRegistry;
    NamespaceScope* fNamespaceScope;
    RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* fValidSubstitutionGroups;
    RefHashTableOf<XMLRefInfo>* fIDRefList;
    MemoryManager* fMemoryManager;
    bool fValidated;
};

} // namespace tolvar

#endif
