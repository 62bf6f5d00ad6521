// The scanner that validates against XML Schema only, always with
// namespaces: a schema validator of its own, or the one it is given, which
// must handle schemas. It skips the document type declaration and knows no
// entities but the predefined ones; every element goes to its schema half,
// with an empty schema grammar of its own for the namespaces the grammar
// resolver has none for. Schemas are not read yet: the grammars the
// grammar resolver holds serve.
#ifndef TOLVAR_INTERNAL_SGXMLSCANNER_HPP
#define TOLVAR_INTERNAL_SGXMLSCANNER_HPP

#include <tolvar/internal/SchemaValidationDriver.hpp>
#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/util/Janitor.hpp>

namespace tolvar {

class SchemaGrammar;
class SchemaValidator;

class SGXMLScanner : public WFXMLScanner {
public:
    SGXMLScanner(
        XMLValidator* const valToAdopt, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    SGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
        XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
        XMLValidator* const valToAdopt, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~SGXMLScanner() override;

    const XMLCh* getName() const override;
    // The grammars of the last parse or load are dropped (or left to the
    // cached pool); nothing is loaded yet.
    Grammar* loadGrammar(
        const InputSource& src, const short grammarType, const bool toCache = false) override;
    using WFXMLScanner::loadGrammar;
    // Every document is scanned with namespaces and schemas on, the
    // fallback grammar current.
    void scanReset(const InputSource& src) override;
    using WFXMLScanner::scanReset;
    void cachedGrammarsDeleted() override;
    void sendCharData(XMLBuffer& toSend) override;

    // The schema half: whether a namespace declaration bound the
    // schema-instance namespace, the kind of the grammar in force, the
    // per-depth content-model states of wildcard stepping.
    const SchemaValidationDriver& getSchemaDriver() const { return fSchemaDriver; }
    // Doubles the per-depth states.
    void resizeElemState() { fSchemaDriver.resizeElemState(); }

protected:
    unsigned int tagAttributesRead(XMLElementDecl* const decl, const unsigned int count, const bool namespaceForm) override;
    unsigned int tagNamesResolved(XMLElementDecl* const decl, const unsigned int uriId, const unsigned int count) override;
    XMLElementDecl* elementEnded(const ElemStack::StackElem* const top, const bool emptyTag) override;
    void contentEnded() override;
    // A section before the root element is read and dropped.
    void sendCDSection(XMLBuffer& section) override;

private:
    SGXMLScanner(const SGXMLScanner&) = delete;
    SGXMLScanner& operator=(const SGXMLScanner&) = delete;

    Janitor<SchemaValidator> fOwnSchemaValidator;
    Janitor<SchemaGrammar> fFallbackSchemaGrammar;
    SchemaValidationDriver fSchemaDriver;
};

} // namespace tolvar

#endif
