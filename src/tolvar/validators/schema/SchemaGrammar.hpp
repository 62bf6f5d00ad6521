// The compiled form of the schema documents of one target namespace: its
// element declarations (declared, group-local and undeclared), and the
// registries that the traversal fills and validation reads: complex
// types, model groups, attribute groups, global attributes, substitution
// groups, the prefix bindings of its documents, the ID values of its
// documents and its own datatype registry.
//
// Element ids are the grammar's own, one space for its three element
// pools: a declaration keeps the id it was first given here when it is
// entered again, and a lookup by id finds declared and group-local
// declarations only.
#ifndef TOLVAR_VALIDATORS_SCHEMA_SCHEMAGRAMMAR_HPP
#define TOLVAR_VALIDATORS_SCHEMA_SCHEMAGRAMMAR_HPP

#include <tolvar/framework/XMLNotationDecl.hpp>
#include <tolvar/framework/XMLRefInfo.hpp>
#include <tolvar/util/NameIdPool.hpp>
#include <tolvar/util/RefHash2KeysTableOf.hpp>
#include <tolvar/util/RefHash3KeysIdPool.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/validators/common/Grammar.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/NamespaceScope.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/TolvarAttGroupInfo.hpp>
#include <tolvar/validators/schema/TolvarGroupInfo.hpp>

namespace tolvar {

class SchemaGrammar : public Grammar {
public:
    // Empty, with the datatype registry expanded to every built-in type.
    SchemaGrammar(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~SchemaGrammar() override;

    GrammarTypes getGrammarType() const override { return SchemaGrammarType; }
    // Null until the traversal sets one.
    const XMLCh* getTargetNamespace() const override { return fTargetNamespace; }
    bool isValidated() const override { return fValidated; }
    // The declaration of the key, or a new undeclared one (content Any,
    // global) kept under the key.
    XMLElementDecl* findOrAddElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const prefixName, const XMLCh* const qName, const unsigned int scope,
        bool& wasAdded) override;
    // The id of a declared or group-local declaration; fgInvalidElemId for
    // any other.
    unsigned int getElemId(const unsigned int uriId, const XMLCh* const baseName, const XMLCh* const qName,
        const unsigned int scope) const override;
    // Declared first, then group-local, then undeclared; the qualified name
    // is not read.
    const XMLElementDecl* getElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const qName, const unsigned int scope) const override;
    XMLElementDecl* getElemDecl(const unsigned int uriId, const XMLCh* const baseName, const XMLCh* const qName,
        const unsigned int scope) override;
    // A declared or group-local declaration; null for an undeclared one and
    // for an id the grammar never gave.
    const XMLElementDecl* getElemDecl(const unsigned int elemId) const override;
    XMLElementDecl* getElemDecl(const unsigned int elemId) override;
    // Schema traversal keeps notations elsewhere, so none is found here
    // unless put.
    const XMLNotationDecl* getNotationDecl(const XMLCh* const notName) const override;
    XMLNotationDecl* getNotationDecl(const XMLCh* const notName) override;
    // A new declaration (content Any, global) under the key, undeclared
    // when notDeclared is set; the qualified name is not read.
    XMLElementDecl* putElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const prefixName, const XMLCh* const qName, const unsigned int scope,
        const bool notDeclared = false) override;
    // Adopts a SchemaElementDecl under its local name, URI id and
    // enclosing scope, in the declared or the undeclared pool; returns its id.
    unsigned int putElemDecl(XMLElementDecl* const elemDecl, const bool notDeclared = false) override;
    unsigned int putNotationDecl(XMLNotationDecl* const notationDecl) override;
    void setValidated(const bool newState) override { fValidated = newState; }
    // Drops every element and notation declaration and the validated flag;
    // types, groups, attributes, substitution groups, prefix bindings, ID
    // values and datatypes stay.
    void reset() override;

    // Enters a declaration that another pool of the grammar owns under the
    // scope of a complex type that uses its group; returns its id.
    unsigned int putGroupElemDecl(SchemaElementDecl* const elemDecl, const unsigned int scope);

    // The declared elements, in the order they were put.
    RefHash3KeysIdPoolEnumerator<SchemaElementDecl> getElemEnumerator() const;
    RefHash3KeysIdPoolEnumerator<SchemaElementDecl> getUndeclaredElemEnumerator() const;
    NameIdPoolEnumerator<XMLNotationDecl> getNotationEnumerator() const;

    // A copy is kept; null clears it.
    void setTargetNamespace(const XMLCh* const targetNamespace);

    // The registries are null until the traversal installs them; the
    // grammar owns what is installed and deletes what it replaces.
    RefHashTableOf<XMLAttDef>* getAttributeDeclRegistry() const { return fGlobalAttributes; }
    RefHashTableOf<ComplexTypeInfo>* getComplexTypeRegistry() const { return fComplexTypes; }
    RefHashTableOf<TolvarGroupInfo>* getGroupInfoRegistry() const { return fGroups; }
    RefHashTableOf<TolvarAttGroupInfo>* getAttGroupInfoRegistry() const { return fAttGroups; }
    RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* getValidSubstitutionGroups() const
    {
        return fSubstitutionGroups;
    }
    NamespaceScope* getNamespaceScope() const { return fNamespaceScope; }
    // The ID values of the grammar's schema documents.
    RefHashTableOf<XMLRefInfo>* getIDRefList() const { return fIdRefs; }
    // The grammar's user-defined simple types, with the built-in ones.
    DatatypeValidatorFactory* getDatatypeRegistry() { return &fDatatypes; }
    const DatatypeValidatorFactory* getDatatypeRegistry() const { return &fDatatypes; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    void setAttributeDeclRegistry(RefHashTableOf<XMLAttDef>* const attReg);
    void setComplexTypeRegistry(RefHashTableOf<ComplexTypeInfo>* const other);
    void setGroupInfoRegistry(RefHashTableOf<TolvarGroupInfo>* const other);
    void setAttGroupInfoRegistry(RefHashTableOf<TolvarAttGroupInfo>* const other);
    void setValidSubstitutionGroups(RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* const other);
    void setNamespaceScope(NamespaceScope* const nsScope);

private:
    SchemaGrammar(const SchemaGrammar&) = delete;
    SchemaGrammar& operator=(const SchemaGrammar&) = delete;

    // Where an id leads, and whether a lookup by id may answer it.
    struct IdEntry {
        SchemaElementDecl* decl;
        bool findable;
    };

    void cleanUp();
    const SchemaElementDecl* findElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const unsigned int scope) const;
    // Puts the declaration into the pool and gives it the grammar's id: the
    // one it already has here, else the next one.
    unsigned int putIntoPool(RefHash3KeysIdPool<SchemaElementDecl>* const pool, SchemaElementDecl* const decl,
        const int scope, const bool findable);
    // The pool deletes a declaration it adopted when another replaces it
    // under the same key; its id must no longer lead to it.
    void forgetReplaced(RefHash3KeysIdPool<SchemaElementDecl>* const pool, const SchemaElementDecl* const decl,
        const int scope);

    XMLCh* fTargetNamespace;
    RefHash3KeysIdPool<SchemaElementDecl>* fElemDecls;
    RefHash3KeysIdPool<SchemaElementDecl>* fUndeclaredElems;
    RefHash3KeysIdPool<SchemaElementDecl>* fGroupElemDecls;
    NameIdPool<XMLNotationDecl>* fNotations;
    RefHashTableOf<XMLAttDef>* fGlobalAttributes;
    RefHashTableOf<ComplexTypeInfo>* fComplexTypes;
    RefHashTableOf<TolvarGroupInfo>* fGroups;
    RefHashTableOf<TolvarAttGroupInfo>* fAttGroups;
    NamespaceScope* fNamespaceScope;
    RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* fSubstitutionGroups;
    RefHashTableOf<XMLRefInfo>* fIdRefs;
    // Index 0 is never used; ids start at 1.
    ValueVectorOf<IdEntry>* fIds;
    MemoryManager* fMemoryManager;
    bool fValidated;
    DatatypeValidatorFactory fDatatypes;
};

} // namespace tolvar

#endif
