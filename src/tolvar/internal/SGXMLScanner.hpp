// The scanner that validates against XML Schema only, always with
// namespaces: a schema validator of its own, or the one it is given, which
// must handle schemas. It scans, for now, as the well-formedness scanner
// does (the document type declaration skipped): its scanning lives in the
// base class.
#ifndef TOLVAR_INTERNAL_SGXMLSCANNER_HPP
#define TOLVAR_INTERNAL_SGXMLSCANNER_HPP

#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/util/Janitor.hpp>

namespace tolvar {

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
    // Every document is scanned with namespaces and schemas on.
    void scanReset(const InputSource& src) override;
    using WFXMLScanner::scanReset;

private:
    SGXMLScanner(const SGXMLScanner&) = delete;
    SGXMLScanner& operator=(const SGXMLScanner&) = delete;

    Janitor<SchemaValidator> fOwnSchemaValidator;
};

} // namespace tolvar

#endif
