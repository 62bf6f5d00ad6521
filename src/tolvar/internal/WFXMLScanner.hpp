// The scanner that checks a document for well-formedness, and for
// namespace well-formedness when namespaces are on, without validating: it
// skips the document type declaration, never asks a validator, and knows no
// entities but the five predefined ones and character references. Every
// event goes to the document handler. Namespace processing needs the URI
// string pool set (setURIStringPool).
#ifndef TOLVAR_INTERNAL_WFXMLSCANNER_HPP
#define TOLVAR_INTERNAL_WFXMLSCANNER_HPP

#include <tolvar/internal/AttrNameSet.hpp>
#include <tolvar/internal/ElemStack.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/ValueHashTableOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>

namespace tolvar {

class XMLElementDecl;

class WFXMLScanner : public XMLScanner {
public:
    WFXMLScanner(
        XMLValidator* const valToAdopt, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    WFXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
        XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
        XMLValidator* const valToAdopt, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~WFXMLScanner() override;

    using XMLScanner::loadGrammar;
    using XMLScanner::scanDocument;
    using XMLScanner::scanReset;

    const XMLCh* getName() const override;
    NameIdPool<DTDEntityDecl>* getEntityDeclPool() override { return 0; }
    const NameIdPool<DTDEntityDecl>* getEntityDeclPool() const override { return 0; }
    unsigned int resolveQName(
        const XMLCh* const qName, XMLBuffer& prefixBufToFill, const short mode, int& prefixColonPos) override;
    void scanDocument(const InputSource& src) override;
    bool scanNext(XMLPScanToken& toFill) override;
    // Loads nothing: a well-formedness scanner has no grammar.
    Grammar* loadGrammar(
        const InputSource& src, const short grammarType, const bool toCache = false) override;
    void scanReset(const InputSource& src) override;
    void scanCDSection() override;
    void scanCharData(XMLBuffer& toToUse) override;
    // Never pushes a reader: a reference gives a character or fails.
    EntityExpRes scanEntityRef(const bool inAttVal, XMLCh& firstCh, XMLCh& secondCh, bool& escaped) override;
    // Skips the declaration, internal subset and all.
    void scanDocTypeDecl() override;
    void sendCharData(XMLBuffer& toSend) override;

protected:
    // The content from the root element's start tag to its end (or to the
    // end of the input).
    bool scanContent(const bool extEntity);
    // After "</"; gotData turns false when the root element ended.
    void scanEndTag(bool& gotData);
    // After "<", without and with namespaces; false when the tag was given
    // up before its end (it is still reported with what was read of it).
    bool scanStartTag(bool& gotData);
    bool scanStartTagNS(bool& gotData);
    // A quoted attribute value, with references and white space applied.
    bool scanAttValue(const XMLCh* const attrName, XMLBuffer& toFill);
    unsigned int resolvePrefix(
        const XMLCh* const prefix, const ElemStack::MapModes mode, bool* const unmapped = 0);
    // The element stack's binding of a prefix other than the empty one,
    // xml and xmlns, with the version's rule for an empty binding.
    unsigned int mapBoundPrefix(const XMLCh* const prefix, const ElemStack::MapModes mode, bool& unknown);
    // The start of a reference after its '&': a character reference, taken
    // whole, or a missing name settle it (true, with the result); else the
    // entity's name is in name, its ';' and boundary checked (false).
    bool scanReferenceStart(const unsigned int curReader, XMLCh& firstCh, XMLCh& secondCh, bool& escaped,
        XMLBuffer& name, EntityExpRes& result);
    // An entity's expansion, counted against the security manager's limit.
    void countExpansion();
    // A start tag's attributes are read and its level is pushed: a
    // validating scanner adds its defaults and checks the tag here, and may
    // set fReportedDecl to the grammar's declaration of the element. The
    // result is the new count of attributes.
    virtual unsigned int tagAttributesRead(XMLElementDecl* const decl, const unsigned int count, const bool namespaceForm)
    {
        (void)decl;
        (void)namespaceForm;
        return count;
    }
    // The root element ended, or the input ended inside the content.
    virtual void contentEnded() { }
    // A CDATA section's text, read whole.
    virtual void sendCDSection(XMLBuffer& section);
    // A comment or processing instruction in content comes next.
    virtual void commentOrPISeen() { }
    // The namespace a declaration of the current start tag binds: its value
    // as its declared type normalises it (buffer may receive it).
    virtual const XMLCh* declaredURI(const XMLAttr& attr, XMLBuffer& buffer);
    // A start tag's element and prefixed attributes are bound to their
    // namespaces (uriId is the element's), and its start is to be sent: a
    // scanner that validates against schemas checks the tag here, and may
    // set fReportedDecl. The result is the new count of attributes.
    virtual unsigned int tagNamesResolved(
        XMLElementDecl* const decl, const unsigned int uriId, const unsigned int count)
    {
        (void)decl;
        (void)uriId;
        return count;
    }
    // The element whose level was just popped has ended, at its end tag or
    // as an empty-element tag. The result is the declaration its end event
    // carries.
    virtual XMLElementDecl* elementEnded(const ElemStack::StackElem* const top, const bool emptyTag)
    {
        (void)emptyTag;
        return top->fElementDecl;
    }
    XMLAttr* storeAttribute(const unsigned int index, const XMLCh* const name, const unsigned int nameLength,
        const int colon, const XMLCh* const value, const unsigned int valueLength, const unsigned int hash,
        const bool namespaceForm);
    void processNamespaceAttr(XMLAttr* const attr);
    // The document, entity and error handlers' resets of a new document.
    void resetHandlers();

    ElemStack fElemStack;
    // The declaration the start tag's events carry: the tag's own unless
    // tagAttributesRead found a declared one.
    XMLElementDecl* fReportedDecl;
    // An empty element is reported as a start and an end event without
    // namespaces too (it always is with them).
    bool fEmptyAsStartAndEnd;
    // A namespace declaration's errors name the prefix it declares, not
    // the attribute.
    bool fBindingErrorsNamePrefix;
    // Rises with every piece of markup of the content: character data read
    // under one value lies between the same two pieces.
    unsigned long long fMarkupCount;
    // An end tag that names another element still ends the open one, with
    // its event.
    bool fMismatchedEndTagEnds;
    // The character data to be sent holds a character that a reference
    // gave: it is no white space that markup may be indented with, whatever
    // the character. Sending the data clears it.
    bool fCharDataHasRefChar;

private:
    // The schema half of the scanners that validate against schemas.
    friend class SchemaValidationDriver;

    WFXMLScanner(const WFXMLScanner&) = delete;
    WFXMLScanner& operator=(const WFXMLScanner&) = delete;

    void commonInit();
    void cleanUp();

    // One token of content other than character data and the end of the
    // input.
    void scanMarkup(const XMLTokens token, bool& gotData);
    // A comment or processing instruction of the skipped internal subset.
    void skipMarkupInSubset();
    // The end of the input inside content: the innermost open element is
    // named.
    void reportUnclosed();
    // The declaration that carries the element name this document; the
    // name's units need no terminator.
    XMLElementDecl* findElementDecl(
        const XMLCh* const units, const unsigned int length, const bool namespaceForm);
    // The name and attributes of a start tag; null when no name comes.
    XMLElementDecl* scanTagHead(const bool namespaceForm, unsigned int& count, bool& isEmpty, bool& complete);
    // A start tag that lies in the reader's buffer and needs no report,
    // taken as a whole; null, with nothing taken, for any other.
    XMLElementDecl* scanBufferedStartTag(const bool namespaceForm, unsigned int& count, bool& isEmpty);
    // The attribute list of a start tag up to the tag's end; count is how
    // many attributes were kept. False when the tag was given up.
    bool scanAttributes(
        const bool namespaceForm, const XMLCh* const elemName, unsigned int& count, bool& isEmpty);
    // Writes entry index of the attribute vector, reusing it when it
    // exists, with its name hash beside it. The name and value need no
    // terminator; colon is the position of the name's colon (-1 for none,
    // less when not known).
    // (storeAttribute, processNamespaceAttr: a namespace declaration, the
    // xml prefix or a prefix to resolve at the tag's end.)
    void bindPrefix(const XMLCh* const prefix, const XMLCh* const uri, const XMLCh* const attrName);
    // The colon rules of a name read with namespaces on; false (after the
    // report) when the name breaks them.
    bool checkColons(const XMLCh* const name, const unsigned int length);
    // Attributes whose prefixes name one namespace and share a local part.
    void checkResolvedDuplicates(const XMLCh* const elemName);
    // Whether one of the tag's first count attributes has the raw name;
    // quickHash is the name's quickNameHash.
    bool rawNameUsed(const XMLCh* const name, const unsigned int length, const unsigned int quickHash,
        const unsigned int count);
    // The surrogate rules of content; false for a character the reader's
    // table does not allow, which the caller reports.
    bool checkContentChar(const XMLCh ch, bool& gotLeadingSurrogate);

    unsigned int fElementDeclsUsed;
    RefVectorOf<XMLElementDecl>* fElementDecls;
    ValueHashTableOf<XMLCh>* fPredefinedEntities;
    ValueVectorOf<unsigned int>* fAttrNameHashes;
    ValueVectorOf<XMLAttr*>* fPendingPrefixedAttrs;
    RefHashTableOf<XMLElementDecl>* fElementLookup;

    // Up to this many attributes a tag's duplicate checks compare names
    // one by one; past it they go through fAttrNames, which then holds the
    // first fAttrNamesFilled attributes of the tag.
    static constexpr unsigned int kLinearAttrChecks = 16;
    AttrNameSet fAttrNames;
    unsigned int fAttrNamesFilled;

    // The declarations found last, with their names, by a cheap hash of
    // the names, which spares most tags the lookup table; emptied with it.
    // The element's namespace is kept too, as long as the bindings do not
    // change.
    struct RecentDecl {
        XMLElementDecl* decl;
        const XMLCh* name;
        unsigned long long bindingsVersion;
        unsigned int uriId;
    };
    static constexpr unsigned int kRecentDecls = 64;
    RecentDecl fRecentDecls[kRecentDecls];
    // The entry of the declaration found last.
    RecentDecl* fLastRecent;
};

} // namespace tolvar

#endif
