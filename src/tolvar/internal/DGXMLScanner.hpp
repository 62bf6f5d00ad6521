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
    // A DTD read as an external subset into a new grammar, left in the
    // cached pool under the source's system id when toCache is set; null
    // for a schema, or when the load did not complete (reported).
    Grammar* loadGrammar(
        const InputSource& src, const short grammarType, const bool toCache = false) override;
    using WFXMLScanner::loadGrammar;
    void scanReset(const InputSource& src) override;
    using WFXMLScanner::scanReset;
    NameIdPool<DTDEntityDecl>* getEntityDeclPool() override;
    const NameIdPool<DTDEntityDecl>* getEntityDeclPool() const override;
    void cachedGrammarsDeleted() override;
    EntityExpRes scanEntityRef(const bool inAttVal, XMLCh& firstCh, XMLCh& secondCh, bool& escaped) override;
    void scanDocTypeDecl() override;
    void scanCharData(XMLBuffer& toUse) override;
    void sendCharData(XMLBuffer& toSend) override;

protected:
    // For a scanner that takes a validator of any kind; it checks the
    // validator when a document type declaration comes.
    enum class AnyValidator { Accepted };
    DGXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
        XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
        XMLValidator* const valToAdopt, MemoryManager* const manager, AnyValidator);
    DTDValidator* ownDTDValidator() { return fOwnDTDValidator.get(); }
    // The document's DTD grammar, and the root name its declaration gave.
    DTDGrammar* docDTDGrammar() const { return fDocDTDGrammar; }
    const XMLCh* rootElemName() const { return fRootElemName; }
    // The body of a DTD load, after the resets every load does.
    virtual Grammar* loadDTDGrammar(const InputSource& src, const bool toCache);
    // A schema is read only by the scanners that validate against schemas.
    virtual Grammar* loadXMLSchemaGrammar(const InputSource& src, const bool toCache);
    // Defaults, normalisation by type and the checks of the start tag.
    unsigned int tagAttributesRead(XMLElementDecl* const decl, const unsigned int count, const bool namespaceForm) override;
    // The content check of the element; its end carries the grammar's
    // declaration when there is one.
    XMLElementDecl* elementEnded(const ElemStack::StackElem* const top, const bool emptyTag) override;
    void contentEnded() override;
    // No section may stand in element content, not even an empty one.
    void sendCDSection(XMLBuffer& section) override;
    void commentOrPISeen() override;
    // A declaration of a tokenized type binds its normalised value.
    const XMLCh* declaredURI(const XMLAttr& attr, XMLBuffer& buffer) override;

private:
    DGXMLScanner(const DGXMLScanner&) = delete;
    DGXMLScanner& operator=(const DGXMLScanner&) = delete;

    void readDocTypeDecl();
    // The given attributes typed, normalised and checked against the
    // declaration, then the defaults after them.
    unsigned int addDefaults(DTDElementDecl* const decl, const unsigned int given, const bool namespaceForm);
    // A new, empty grammar for the document, under "[dtd]" in the grammar
    // resolver, which owns it, given to the validators; without a resolver
    // the scanner's own grammar serves.
    void makeDocGrammar();
    // The grammar's declaration of the element whose start tag is read,
    // null when there is none (or no document type declaration).
    DTDElementDecl* declaredElement(const XMLElementDecl* const tagDecl);
    // The document's grammar becomes the current one, the validators' too.
    void makeDocGrammarCurrent();
    // The scanner's own grammar becomes the document's, emptied when a
    // document used it.
    void useOwnGrammar();
    // The cached grammar for the external subset, when there is one, made
    // the document's; false when the subset must be read.
    bool takeCachedGrammar(const XMLCh* const systemId, const XMLCh* const rootName);
    // The document's grammar goes under the system id of its external
    // subset instead of "[dtd]".
    void rekeyDocGrammar(const XMLCh* const systemId);
    // The input source of a system id, relative to the entity being read;
    // the caller owns it.
    InputSource* resolveSystemId(const XMLCh* const systemId);
    // The subset's events, when it is not read, so that they still pair.
    void reportExtSubsetSkipped();
    // A comment, processing instruction or entity reference in the content
    // of the innermost open element.
    void otherContentSeen();
    // XMLValid 22 for character data or a section in the element's content.
    void noCharDataAllowed(const DTDElementDecl* const decl);

    Janitor<DTDValidator> fOwnDTDValidator;
    DTDGrammar* fDocDTDGrammar;
    Janitor<DTDGrammar> fOwnedDTDGrammar;
    Janitor<DTDEntityDecl> fExtSubsetEntity;
    XMLCh* fRootElemName;
    // The grammar's declaration of each open element (null when none).
    ValueVectorOf<DTDElementDecl*> fOpenDecls;
    // XMLValid 84 went out for the stretch of character data being read.
    bool fStretchSpaceReported;
    // The markup count the stretch began under.
    unsigned long long fStretchMarkupCount;
    // What the innermost open element, when declared EMPTY, held since its
    // start tag besides character data: nothing, a comment, processing
    // instruction or reference, or character data already reported (any
    // element inside it is reported by its content check).
    enum EmptyContent { EmptyContent_None, EmptyContent_Seen, EmptyContent_Reported };
    EmptyContent fEmptyContent;
    // The own grammar holds a document's declarations.
    bool fOwnedGrammarUsed;
};

} // namespace tolvar

#endif
