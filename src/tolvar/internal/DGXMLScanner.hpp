// The scanner that validates against DTDs only: a DTD validator of its own,
// or the one it is given, which must handle DTDs. It scans, for now, as the
// well-formedness scanner does (namespaces as set, the document type
// declaration skipped): its scanning lives in the base class.
#ifndef TOLVAR_INTERNAL_DGXMLSCANNER_HPP
#define TOLVAR_INTERNAL_DGXMLSCANNER_HPP

#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/util/Janitor.hpp>

namespace tolvar {

class DTDValidator;

class DGXMLScanner : public WFXMLScanner {
public:
    DGXMLScanner(
        XMLValidator* const valToAdopt, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    DGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
        XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
        XMLValidator* const valToAdopt, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DGXMLScanner() override;

    const XMLCh* getName() const override;
    // The grammars of the last parse or load are dropped (or left to the
    // cached pool); nothing is loaded yet.
    Grammar* loadGrammar(
        const InputSource& src, const short grammarType, const bool toCache = false) override;
    using WFXMLScanner::loadGrammar;
    void scanReset(const InputSource& src) override;
    using WFXMLScanner::scanReset;

private:
    DGXMLScanner(const DGXMLScanner&) = delete;
    DGXMLScanner& operator=(const DGXMLScanner&) = delete;

    Janitor<DTDValidator> fOwnDTDValidator;
};

} // namespace tolvar

#endif
