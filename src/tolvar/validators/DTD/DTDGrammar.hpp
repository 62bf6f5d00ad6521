// Everything a DTD declares for one document: its element declarations
// (declared, and merely referenced ones apart), its general entities with
// the five predefined ones, its notations, the root element named by the
// document type declaration and whether it was validated. A DTD knows its
// elements by their qualified names only.
#ifndef TOLVAR_VALIDATORS_DTD_DTDGRAMMAR_HPP
#define TOLVAR_VALIDATORS_DTD_DTDGRAMMAR_HPP

#include <tolvar/framework/XMLNotationDecl.hpp>
#include <tolvar/util/NameIdPool.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>
#include <tolvar/validators/common/Grammar.hpp>

namespace tolvar {

class DTDGrammar : public Grammar {
public:
    DTDGrammar(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DTDGrammar() override;

    GrammarTypes getGrammarType() const override { return DTDGrammarType; }
    const XMLCh* getTargetNamespace() const override;
    bool isValidated() const override { return fValidated; }
    // Looks both element pools up; a name found in neither is added to the
    // undeclared ones, with content ANY.
    XMLElementDecl* findOrAddElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const prefixName, const XMLCh* const qName, const unsigned int scope,
        bool& wasAdded) override;
    // Declared elements only; fgInvalidElemId for any other.
    unsigned int getElemId(const unsigned int uriId, const XMLCh* const baseName, const XMLCh* const qName,
        const unsigned int scope) const override;
    // Declared elements first, then the undeclared ones.
    const XMLElementDecl* getElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const qName, const unsigned int scope) const override;
    XMLElementDecl* getElemDecl(const unsigned int uriId, const XMLCh* const baseName, const XMLCh* const qName,
        const unsigned int scope) override;
    // Ids of the declared elements.
    const XMLElementDecl* getElemDecl(const unsigned int elemId) const override;
    XMLElementDecl* getElemDecl(const unsigned int elemId) override;
    const XMLNotationDecl* getNotationDecl(const XMLCh* const notName) const override;
    XMLNotationDecl* getNotationDecl(const XMLCh* const notName) override;
    // A new declaration of the qualified name, content ANY.
    XMLElementDecl* putElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const prefixName, const XMLCh* const qName, const unsigned int scope,
        const bool notDeclared = false) override;
    // The grammar owns the declaration from then on.
    unsigned int putElemDecl(XMLElementDecl* const elemDecl, const bool notDeclared = false) override;
    unsigned int putNotationDecl(XMLNotationDecl* const notationDecl) override;
    void setValidated(const bool newState) override { fValidated = newState; }
    // Back to the five predefined entities and nothing else; the root
    // element id stays.
    void reset() override;

    const DTDEntityDecl* getEntityDecl(const XMLCh* const entName) const;
    DTDEntityDecl* getEntityDecl(const XMLCh* const entName);
    unsigned int putEntityDecl(DTDEntityDecl* const entityDecl);
    NameIdPool<DTDEntityDecl>* getEntityDeclPool() { return fEntityDeclPool; }
    const NameIdPool<DTDEntityDecl>* getEntityDeclPool() const { return fEntityDeclPool; }
    NameIdPoolEnumerator<DTDElementDecl> getElementDeclEnumerator() const;
    NameIdPoolEnumerator<DTDEntityDecl> getEntityDeclEnumerator() const;
    // Empties the general entities and adds the predefined ones again.
    void resetEntityDeclPool();

    unsigned int getRootElementId() const { return fRootElemId; }
    void setRootElementId(const unsigned int rootElemId) { fRootElemId = rootElemId; }

    MemoryManager* getMemoryManager() const { return fMemoryManager; }

private:
    DTDGrammar(const DTDGrammar&) = delete;
    DTDGrammar& operator=(const DTDGrammar&) = delete;

    MemoryManager* fMemoryManager;
    NameIdPool<DTDElementDecl>* fElemDeclPool;
    NameIdPool<DTDElementDecl>* fElemNonDeclPool;
    NameIdPool<DTDEntityDecl>* fEntityDeclPool;
    NameIdPool<XMLNotationDecl>* fNotationDeclPool;
    unsigned int fRootElemId;
    bool fValidated;
};

} // namespace tolvar

#endif
