// The scanner that validates against DTDs only: a DTD validator of its own,
// or the one it is given, which must handle DTDs. It reads the document
// type declaration, both subsets, into a DTD grammar of its own and expands
// the general entities it declares, in content and attribute values; the
// rest of the scanning is the well-formedness scanner's.
#ifndef TOLVAR_INTERNAL_DGXMLSCANNER_HPP
#define TOLVAR_INTERNAL_DGXMLSCANNER_HPP

#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/util/Janitor.hpp>

namespace tolvar {

class DTDElementDecl;
class DTDGrammar;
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
    NameIdPool<DTDEntityDecl>* getEntityDeclPool() override;
    const NameIdPool<DTDEntityDecl>* getEntityDeclPool() const override;
    EntityExpRes scanEntityRef(const bool inAttVal, XMLCh& firstCh, XMLCh& secondCh, bool& escaped) override;
    void scanDocTypeDecl() override;
    void sendCharData(XMLBuffer& toSend) override;

protected:
    // For a scanner that takes a validator of any kind; it checks the
    // validator when a document type declaration comes.
    enum class AnyValidator { Accepted };
    DGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
        XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
        XMLValidator* const valToAdopt, MemoryManager* const manager, AnyValidator);
    DTDValidator* ownDTDValidator() { return fOwnDTDValidator.get(); }
    // Defaults, normalisation by type and the checks of the start tag.
    unsigned int tagAttributesRead(XMLElementDecl* const decl, const unsigned int count, const bool namespaceForm) override;
    // The content check of the element, and the references once the root ends.
    void elementEnded(const ElemStack::StackElem* const top) override;
    // No section may stand in element content, not even an empty one.
    void sendCDSection(XMLBuffer& section) override;

private:
    DGXMLScanner(const DGXMLScanner&) = delete;
    DGXMLScanner& operator=(const DGXMLScanner&) = delete;

    void readDocTypeDecl();

    Janitor<DTDValidator> fOwnDTDValidator;
    Janitor<DTDGrammar> fDocDTDGrammar;
    Janitor<DTDEntityDecl> fExtSubsetEntity;
    XMLCh* fRootElemName;
    // The grammar's declaration of each open element (null when none).
    ValueVectorOf<DTDElementDecl*> fOpenDecls;
};

} // namespace tolvar

#endif
