// The SAX 2 front end: the frame of the SAX 1 parser (a scanner, a grammar
// resolver, the namespace URI pool, advanced handlers) with configuration by
// named features and properties, namespace-aware element events with prefix
// mappings, and the lexical and declaration events.
#ifndef TOLVAR_PARSERS_SAX2XMLREADERIMPL_HPP
#define TOLVAR_PARSERS_SAX2XMLREADERIMPL_HPP

#include <tolvar/framework/DocTypeHandler.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLBufferMgr.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>
#include <tolvar/framework/XMLErrorReporter.hpp>
#include <tolvar/internal/VecAttributesImpl.hpp>
#include <tolvar/sax/SAX2XMLReader.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/ValueStackOf.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class GrammarResolver;
class XMLScanner;
class XMLStringPool;

// One object faces two ways. The application configures it and starts parses through
// SAX2XMLReader, while the other four interfaces take the low-level document, error, entity and
// DTD callbacks that are turned into SAX events. Their methods are public overrides, but an
// application has no reason to call them itself.
class SAX2XMLReaderImpl : public XMemory,
                          public SAX2XMLReader,
                          public XMLDocumentHandler,
                          public XMLErrorReporter,
                          public XMLEntityHandler,
                          public DocTypeHandler {
public:
    // The default argument is evaluated at the call, so fgMemoryManager must already hold a usable
    // manager when a reader is built without one.
    SAX2XMLReaderImpl(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~SAX2XMLReaderImpl() override;

    // SAX2XMLReader
    ContentHandler* getContentHandler() const override { return fContentHandler; }
    DTDHandler* getDTDHandler() const override { return fDTDHandler; }
    EntityResolver* getEntityResolver() const override { return fEntityResolver; }
    ErrorHandler* getErrorHandler() const override { return fErrorHandler; }
    // Names compared ignoring case; SAXNotRecognizedException for others.
    bool getFeature(const XMLCh* const name) const override;
    // The scanner name exactly, the others ignoring case;
    // SAXNotRecognizedException for others.
    void* getProperty(const XMLCh* const name) const override;
    // SAX lets an application swap handlers in the middle of a parse, and the new one must take
    // effect at once. Event code therefore has to read the handler field afresh and allow for
    // null.
    void setContentHandler(ContentHandler* const handler) override;
    void setDTDHandler(DTDHandler* const handler) override;
    void setEntityResolver(EntityResolver* const resolver) override;
    void setErrorHandler(ErrorHandler* const handler) override;
    // SAXNotSupportedException while a parse runs, whatever the name.
    void setFeature(const XMLCh* const name, const bool value) override;
    // The void pointer carries no type, so the compiler cannot catch a mismatch: the caller must
    // pass exactly the kind of object that the named property expects.
    void setProperty(const XMLCh* const name, void* value) override;
    void parse(const InputSource& source) override;
    void parse(const XMLCh* const systemId) override;
    void parse(const char* const systemId) override;
    DeclHandler* getDeclarationHandler() const override { return fDeclHandler; }
    LexicalHandler* getLexicalHandler() const override { return fLexicalHandler; }
    void setDeclarationHandler(DeclHandler* const handler) override;
    void setLexicalHandler(LexicalHandler* const handler) override;
    XMLValidator* getValidator() const override;
    int getErrorCount() const override;
    bool getExitOnFirstFatalError() const override;
    bool getValidationConstraintFatal() const override;
    Grammar* getGrammar(const XMLCh* const nameSpaceKey) override;
    Grammar* getRootGrammar() override;
    const XMLCh* getURIText(unsigned int uriId) const override;
    unsigned int getSrcOffset() const override;
    // Not deleted by the reader.
    void setValidator(XMLValidator* valueToAdopt) override;
    void setExitOnFirstFatalError(const bool newState) override;
    void setValidationConstraintFatal(const bool newState) override;
    // Starts a parse that the caller drives in steps. The token filled in here is the one to hand
    // to parseNext and parseReset, so it has to outlive this call.
    bool parseFirst(const XMLCh* const systemId, XMLPScanToken& toFill) override;
    bool parseFirst(const char* const systemId, XMLPScanToken& toFill) override;
    bool parseFirst(const InputSource& source, XMLPScanToken& toFill) override;
    bool parseNext(XMLPScanToken& token) override;
    void parseReset(XMLPScanToken& token) override;
    // Default arguments follow the static type of the call, not the override that runs. The value
    // of toCache here must match the base declaration, or a call through a SAX2XMLReader pointer
    // would behave differently from a direct one.
    Grammar* loadGrammar(const InputSource& source, const short grammarType, const bool toCache = false) override;
    Grammar* loadGrammar(const XMLCh* const systemId, const short grammarType, const bool toCache = false) override;
    Grammar* loadGrammar(const char* const systemId, const short grammarType, const bool toCache = false) override;
    void resetCachedGrammarPool() override;
    void installAdvDocHandler(XMLDocumentHandler* const toInstall) override;
    bool removeAdvDocHandler(XMLDocumentHandler* const toRemove) override;

    // Settings also reached through features.
    bool getDoNamespaces() const;
    void setDoNamespaces(const bool newState);
    bool getDoSchema() const;
    void setDoSchema(const bool newState);
    ValSchemes getValidationScheme() const;
    // Any value but Val_Never and Val_Always is Val_Auto.
    void setValidationScheme(const ValSchemes newScheme);
    // Dereferences fScanner without a check, so it needs a scanner in place. The reference must
    // not be kept beyond the life of that scanner.
    const XMLScanner& getScanner() const { return *fScanner; }

    // XMLDocumentHandler
    void docCharacters(const XMLCh* const chars, const unsigned int length, const bool cdataSection) override;
    void docComment(const XMLCh* const comment) override;
    void docPI(const XMLCh* const target, const XMLCh* const data) override;
    void endDocument() override;
    void endElement(const XMLElementDecl& elemDecl, const unsigned int uriId, const bool isRoot,
        const XMLCh* const prefixName = 0) override;
    void endEntityReference(const XMLEntityDecl& entDecl) override;
    void ignorableWhitespace(const XMLCh* const chars, const unsigned int length, const bool cdataSection) override;
    void resetDocument() override;
    void startDocument() override;
    // attrCount, not the size of attrList, says how many attributes belong to this tag. SAX wants
    // an endElement event for an empty element too, and isEmpty is what tells this method that the
    // tag has no separate end tag.
    void startElement(const XMLElementDecl& elemDecl, const unsigned int uriId, const XMLCh* const prefixName,
        const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount, const bool isEmpty,
        const bool isRoot) override;
    void startEntityReference(const XMLEntityDecl& entDecl) override;
    void XMLDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr, const XMLCh* const standaloneStr,
        const XMLCh* const actualEncodingStr) override;

    // XMLErrorReporter
    void error(const unsigned int errCode, const XMLCh* const errDomain, const ErrTypes type,
        const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const publicId, const int lineNum,
        const int colNum) override;
    void resetErrors() override;

    // XMLEntityHandler
    void endInputSource(const InputSource& inputSource) override;
    bool expandSystemId(const XMLCh* const systemId, XMLBuffer& toFill) override;
    void resetEntities() override;
    // By SAX convention a null result means that the resolver has no replacement and the system
    // identifier is to be opened in the usual way.
    InputSource* resolveEntity(
        const XMLCh* const publicId, const XMLCh* const systemId, const XMLCh* const baseURI = 0) override;
    void startInputSource(const InputSource& inputSource) override;

    // DocTypeHandler
    void attDef(const DTDElementDecl& elemDecl, const DTDAttDef& attDef, const bool ignoring) override;
    void doctypeComment(const XMLCh* const comment) override;
    // SAX spreads what follows over three handlers: the DTD's bounds and comments go to
    // LexicalHandler, notations and unparsed entities to DTDHandler, and element, attribute and
    // parsed entity declarations to DeclHandler.
    void doctypeDecl(const DTDElementDecl& elemDecl, const XMLCh* const publicId, const XMLCh* const systemId,
        const bool hasIntSubset, const bool hasExtSubset = false) override;
    void doctypePI(const XMLCh* const target, const XMLCh* const data) override;
    void doctypeWhitespace(const XMLCh* const chars, const unsigned int length) override;
    void elementDecl(const DTDElementDecl& decl, const bool isIgnored) override;
    void endAttList(const DTDElementDecl& elemDecl) override;
    void endIntSubset() override;
    void endExtSubset() override;
    // SAX marks a parameter entity by a leading percent sign in its name, which keeps it apart
    // from a general entity of the same name; isPEDecl tells the two apart here.
    void entityDecl(const DTDEntityDecl& entityDecl, const bool isPEDecl, const bool isIgnored) override;
    void resetDocType() override;
    void notationDecl(const XMLNotationDecl& notDecl, const bool isIgnored) override;
    void startAttList(const DTDElementDecl& elemDecl) override;
    void startIntSubset() override;
    void startExtSubset() override;
    void TextDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr) override;

private:
    // A memberwise copy would leave two readers holding the same raw pointers, such as fPrefixes
    // and fScanner.
    SAX2XMLReaderImpl(const SAX2XMLReaderImpl&) = delete;
    SAX2XMLReaderImpl& operator=(const SAX2XMLReaderImpl&) = delete;

    void initialize();
    // Kept apart from the destructor because C++ does not run a destructor when the constructor
    // throws; a failed construction can still release its raw pointers by this route.
    void cleanUp();
    // The scheme that the two validation features ask for.
    void applyValidationFeatures();
    // The qualified name from a prefix the scanner passes and the local
    // part, in toFill.
    const XMLCh* buildQName(XMLBuffer& toFill, const XMLElementDecl& elemDecl, const XMLCh* const prefixName);
    // Reports and stacks the namespace declarations of a start tag, and
    // points the attribute view at the attributes to show.
    void mapPrefixes(const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount);
    // The element's end with the mappings it brought.
    void reportEndElement(const XMLElementDecl& elemDecl, const unsigned int uriId, const XMLCh* const prefixName);
    // The new prefix belongs at index fPrefixCount. A buffer left there by an earlier mapping can
    // be refilled, and a new one is needed only when the vector has none at that index.
    void pushPrefix(const XMLCh* const prefix);
    const XMLCh* uriText(const unsigned int uriId);
    void updateDocTypeHandler();

    bool fNamespacePrefix;
    // This flag and fValidation give four combinations for three schemes, so after a change to
    // either one the scheme has to be worked out again from both.
    bool fAutoValidation;
    bool fValidation;
    // Has to be cleared on exceptional exits from a parse as well, or setFeature would go on
    // refusing changes afterwards.
    bool fParseInProgress;
    // The ends of the internal and external subsets arrive as separate callbacks, but SAX has a
    // single endDTD event. This tells whether an external subset is still to come after the
    // internal one.
    bool fHasExternalSubset;
    // Unsigned, so one decrease too many would wrap to a huge depth instead of going negative.
    unsigned int fElemDepth;
    unsigned int fAdvDocHandlerCount;
    unsigned int fAdvDocHandlerCapacity;
    VecAttributesImpl fAttrList;
    ContentHandler* fContentHandler;
    // Holds attributes picked out of the scanner's list. They belong to that list, so this vector
    // must not delete them.
    RefVectorOf<XMLAttr>* fTempAttrVec;
    // The prefixes of the mappings in force, innermost last: the first
    // fPrefixCount buffers, each the reader's own and kept for reuse, so
    // that any number of mappings can be in force.
    RefVectorOf<XMLBuffer>* fPrefixes;
    // Can be smaller than the vector's size. After three mappings, ending an element that brought
    // two leaves a count of 1 while all three buffers stay allocated.
    unsigned int fPrefixCount;
    // Mappings brought by the open elements, innermost on top. If a root brings 2, its child 0 and
    // a grandchild 1, the stack is 2, 0, 1 and fPrefixCount is 3; the grandchild's end pops 1 and
    // leaves 2. The zero matters, since it keeps pushes and pops paired.
    ValueStackOf<unsigned int>* fPrefixCounts;
    struct URIText {
        unsigned int uriId;
        const XMLCh* text;
    };
    static constexpr unsigned int kURITexts = 8;
    // Remembered id and text pairs. The texts are borrowed pointers, so an entry must not outlive
    // the pool string it refers to.
    URIText fURITexts[kURITexts];
    DTDHandler* fDTDHandler;
    EntityResolver* fEntityResolver;
    ErrorHandler* fErrorHandler;
    LexicalHandler* fLexicalHandler;
    DeclHandler* fDeclHandler;
    // Array with room for fAdvDocHandlerCapacity pointers, of which the first fAdvDocHandlerCount
    // are in use. Growing it moves the array, so an address into it must not be held across an
    // install.
    XMLDocumentHandler** fAdvDocHandlers;
    XMLScanner* fScanner;
    GrammarResolver* fGrammarResolver;
    // A URI id means something only together with the pool that issued it, so the scanner and this
    // reader have to use the same one.
    XMLStringPool* fURIStringPool;
    XMLValidator* fValidator;
    MemoryManager* fMemoryManager;
    // Members are initialized in declaration order. Staying below fMemoryManager lets its
    // initializer rely on that field being set.
    XMLBufferMgr fStringBuffers;
};

} // namespace tolvar

#endif
