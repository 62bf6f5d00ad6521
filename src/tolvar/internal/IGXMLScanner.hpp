// The default scanner, which validates against DTDs and XML Schema, choosing
// its validator by the grammar: a DTD validator and a schema validator of
// its own, starting with the DTD one, or the validator it is given,
// whatever grammars that one handles. It scans as the DTD scanner does,
// namespaces as set; schemas are not read yet.
#ifndef TOLVAR_INTERNAL_IGXMLSCANNER_HPP
#define TOLVAR_INTERNAL_IGXMLSCANNER_HPP

#include <tolvar/internal/DGXMLScanner.hpp>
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
    // A validator given that does not handle DTDs gives way to the own
    // DTD validator, unless it must validate.
    void scanDocTypeDecl() override;

protected:
    // As for a document type declaration, a validator given that does not
    // handle DTDs gives way to the own one, unless it must validate.
    Grammar* loadDTDGrammar(const InputSource& src, const bool toCache) override;

private:
    IGXMLScanner(const IGXMLScanner&) = delete;
    IGXMLScanner& operator=(const IGXMLScanner&) = delete;

    void takeDTDValidator();

    Janitor<SchemaValidator> fOwnSchemaValidator;
};

} // namespace tolvar

#endif
