// What the scanners, validators and the grammar resolver see of a grammar,
// whether it came from a DTD or from schema documents: its kind, its target
// namespace, its element and notation declarations, and a validated flag.
#ifndef TOLVAR_VALIDATORS_COMMON_GRAMMAR_HPP
#define TOLVAR_VALIDATORS_COMMON_GRAMMAR_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLElementDecl;
class XMLNotationDecl;

// The interface holds no data. GrammarResolver's tables own grammars as Grammar pointers and
// delete them through this type, so the destructor has to stay virtual.
class Grammar : public XMemory {
public:
    // Callers test this value before casting down: GrammarResolver::getDatatypeValidator casts to
    // SchemaGrammar whenever it reads SchemaGrammarType, so a class that answers with it has to be
    // a SchemaGrammar.
    enum GrammarTypes { DTDGrammarType = 0, SchemaGrammarType = 1 };

    virtual ~Grammar() { }

    virtual GrammarTypes getGrammarType() const = 0;
    virtual const XMLCh* getTargetNamespace() const = 0;
    virtual bool isValidated() const = 0;
    virtual XMLElementDecl* findOrAddElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const prefixName, const XMLCh* const qName, const unsigned int scope, bool& wasAdded)
        = 0;
    virtual unsigned int getElemId(const unsigned int uriId, const XMLCh* const baseName, const XMLCh* const qName,
        const unsigned int scope) const
        = 0;
    virtual const XMLElementDecl* getElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const qName, const unsigned int scope) const
        = 0;
    // Constness of the grammar picks between this and the overload above. Both are pure, so a
    // concrete grammar has to override the two together.
    virtual XMLElementDecl* getElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const qName, const unsigned int scope)
        = 0;
    virtual const XMLElementDecl* getElemDecl(const unsigned int elemId) const = 0;
    virtual XMLElementDecl* getElemDecl(const unsigned int elemId) = 0;
    virtual const XMLNotationDecl* getNotationDecl(const XMLCh* const notName) const = 0;
    virtual XMLNotationDecl* getNotationDecl(const XMLCh* const notName) = 0;
    // Default arguments follow the static type of the call, not the override that runs. An
    // override that declared another default for notDeclared would behave differently when called
    // through a Grammar pointer.
    virtual XMLElementDecl* putElemDecl(const unsigned int uriId, const XMLCh* const baseName,
        const XMLCh* const prefixName, const XMLCh* const qName, const unsigned int scope,
        const bool notDeclared = false)
        = 0;
    virtual unsigned int putElemDecl(XMLElementDecl* const elemDecl, const bool notDeclared = false) = 0;
    virtual unsigned int putNotationDecl(XMLNotationDecl* const notationDecl) = 0;
    virtual void setValidated(const bool newState) = 0;
    virtual void reset() = 0;

protected:
    Grammar() { }

private:
    // Copying is barred because a grammar is adopted by pointer and has one owner at a time.
    Grammar(const Grammar&) = delete;
    Grammar& operator=(const Grammar&) = delete;
};

} // namespace tolvar

#endif
