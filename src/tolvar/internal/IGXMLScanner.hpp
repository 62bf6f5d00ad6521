// The default scanner, which validates against DTDs and XML Schema,
// switching grammar and validator element by element: a DTD validator and a
// schema validator of its own, or the validator it is given, whatever
// grammars that one handles. Without namespaces, and for the elements of
// the DTD, it scans as the DTD scanner does; the elements of a schema
// grammar, found by their namespaces, go to its schema half. Schemas are
// not read yet: the grammars the grammar resolver holds serve.
#ifndef TOLVAR_INTERNAL_IGXMLSCANNER_HPP
#define TOLVAR_INTERNAL_IGXMLSCANNER_HPP

#include <tolvar/internal/DGXMLScanner.hpp>
#include <tolvar/internal/SchemaValidationDriver.hpp>
#include <tolvar/util/Janitor.hpp>

namespace tolvar {

class SchemaValidator;

class IGXMLScanner : public DGXMLScanner {
public:
    IGXMLScanner(
        XMLValidator* const valToAdopt, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    IGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
        XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
        XMLValidator* const valToAdopt, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~IGXMLScanner() override;

    const XMLCh* getName() const override;
    // A DTD as the DTD scanner loads it; a schema is not read yet (null).
    Grammar* loadGrammar(
        const InputSource& src, const short grammarType, const bool toCache = false) override;
    using DGXMLScanner::loadGrammar;
    // The validator given serves each document from its start (the own
    // DTD validator without one).
    void scanReset(const InputSource& src) override;
    using DGXMLScanner::scanReset;
    void cachedGrammarsDeleted() override;
    // A validator given that does not handle DTDs gives way to the own
    // DTD validator, unless it must validate.
    void scanDocTypeDecl() override;
    void sendCharData(XMLBuffer& toSend) override;

    // The schema half: whether a namespace declaration bound the
    // schema-instance namespace, the kind of the grammar in force, the
    // per-depth content-model states of wildcard stepping.
    const SchemaValidationDriver& getSchemaDriver() const { return fSchemaDriver; }
    // Doubles the per-depth states.
    void resizeElemState() { fSchemaDriver.resizeElemState(); }

protected:
    // As for a document type declaration, a validator given that does not
    // handle DTDs gives way to the own one, unless it must validate.
    Grammar* loadDTDGrammar(const InputSource& src, const bool toCache) override;
    Grammar* loadXMLSchemaGrammar(const InputSource& src, const bool toCache) override;
    // With namespaces, the xsi attributes come first: the element then goes
    // to the DTD code now, or to the schema half once its names are bound.
    unsigned int tagAttributesRead(XMLElementDecl* const decl, const unsigned int count, const bool namespaceForm) override;
    unsigned int tagNamesResolved(XMLElementDecl* const decl, const unsigned int uriId, const unsigned int count) override;
    XMLElementDecl* elementEnded(const ElemStack::StackElem* const top, const bool emptyTag) override;
    void contentEnded() override;
    // A section before the root element is read and dropped.
    void sendCDSection(XMLBuffer& section) override;
    void commentOrPISeen() override;
    // Under a schema grammar a namespace is bound as written.
    const XMLCh* declaredURI(const XMLAttr& attr, XMLBuffer& buffer) override;

private:
    IGXMLScanner(const IGXMLScanner&) = delete;
    IGXMLScanner& operator=(const IGXMLScanner&) = delete;

    void takeDTDValidator();
    bool underSchema() const { return fSchemaDriver.getGrammarKind() == Grammar::SchemaGrammarType; }

    Janitor<SchemaValidator> fOwnSchemaValidator;
    SchemaValidationDriver fSchemaDriver;
    // The validator the scanner was given, which each document starts with.
    XMLValidator* fGivenValidator;
    // The start tag being read goes to the schema half.
    bool fTagInSchema;
};

} // namespace tolvar

#endif
