// The default scanner, which validates against DTDs and XML Schema, choosing
// its validator by the grammar: a DTD validator and a schema validator of
// its own, starting with the DTD one, or the validator it is given,
// whatever grammars that one handles. It scans, for now, as the
// well-formedness scanner does (namespaces as set, the document type
// declaration skipped): its scanning lives in the base class.
#ifndef TOLVAR_INTERNAL_IGXMLSCANNER_HPP
#define TOLVAR_INTERNAL_IGXMLSCANNER_HPP

#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/util/Janitor.hpp>

namespace tolvar {

class DTDValidator;
class SchemaValidator;

class IGXMLScanner : public WFXMLScanner {
public:
    IGXMLScanner(
        XMLValidator* const valToAdopt, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    IGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
        XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
        XMLValidator* const valToAdopt, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~IGXMLScanner() override;

    const XMLCh* getName() const override;
    // The grammars of the last parse or load are dropped (or left to the
    // cached pool); nothing is loaded yet.
    Grammar* loadGrammar(
        const InputSource& src, const short grammarType, const bool toCache = false) override;
    using WFXMLScanner::loadGrammar;
    void scanReset(const InputSource& src) override;
    using WFXMLScanner::scanReset;

private:
    IGXMLScanner(const IGXMLScanner&) = delete;
    IGXMLScanner& operator=(const IGXMLScanner&) = delete;

    Janitor<DTDValidator> fOwnDTDValidator;
    Janitor<SchemaValidator> fOwnSchemaValidator;
};

} // namespace tolvar

#endif
