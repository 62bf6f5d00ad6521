// The SAX 1 front end: it owns a scanner, a grammar resolver and the pool of
// namespace URIs, takes the scanner's events and hands them to the
// application's DocumentHandler, DTDHandler, EntityResolver and
// ErrorHandler, and to any advanced document handlers installed. Almost
// every setting lives in the scanner.
#ifndef TOLVAR_PARSERS_SAXPARSER_HPP
#define TOLVAR_PARSERS_SAXPARSER_HPP

#include <tolvar/framework/DocTypeHandler.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>
#include <tolvar/framework/XMLErrorReporter.hpp>
#include <tolvar/internal/VecAttrListImpl.hpp>
#include <tolvar/sax/Parser.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class Grammar;
class GrammarResolver;
class SecurityManager;
class XMLPScanToken;
class XMLScanner;
class XMLStringPool;
class XMLValidator;

class SAXParser : public XMemory,
                  public Parser,
                  public XMLDocumentHandler,
                  public XMLErrorReporter,
                  public XMLEntityHandler,
                  public DocTypeHandler {
public:
    enum ValSchemes { Val_Never = 0, Val_Always = 1, Val_Auto = 2 };

    // The validator, when given, is adopted.
    SAXParser(XMLValidator* const valToAdopt = 0, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~SAXParser() override;

    // Parser
    void setEntityResolver(EntityResolver* const resolver) override;
    void setDTDHandler(DTDHandler* const handler) override;
    void setDocumentHandler(DocumentHandler* const handler) override;
    void setErrorHandler(ErrorHandler* const handler) override;
    // IOException while a parse or grammar load runs.
    void parse(const InputSource& source) override;
    void parse(const XMLCh* const systemId) override;
    void parse(const char* const systemId) override;

    // Progressive parsing; parseFirst is refused while a parse runs.
    bool parseFirst(const XMLCh* const systemId, XMLPScanToken& toFill);
    bool parseFirst(const char* const systemId, XMLPScanToken& toFill);
    bool parseFirst(const InputSource& source, XMLPScanToken& toFill);
    bool parseNext(XMLPScanToken& token);
    void parseReset(XMLPScanToken& token);

    // Grammar type 0 is a DTD, 1 a schema.
    Grammar* loadGrammar(const InputSource& source, const short grammarType, const bool toCache = false);
    Grammar* loadGrammar(const XMLCh* const systemId, const short grammarType, const bool toCache = false);
    Grammar* loadGrammar(const char* const systemId, const short grammarType, const bool toCache = false);
    Grammar* getGrammar(const XMLCh* const nameSpaceKey);
    Grammar* getRootGrammar();
    void resetCachedGrammarPool();

    // Advanced handlers get every scanner event after the SAX handler, in
    // the order they were installed.
    void installAdvDocHandler(XMLDocumentHandler* const toInstall);
    bool removeAdvDocHandler(XMLDocumentHandler* const toRemove);

    // A scanner by name, with this parser's settings and handlers; a name
    // that is none of the scanners' changes nothing. IOException while a
    // parse or grammar load runs.
    void useScanner(const XMLCh* const scannerName);

    DocumentHandler* getDocumentHandler() const { return fDocumentHandler; }
    DTDHandler* getDTDHandler() const { return fDTDHandler; }
    EntityResolver* getEntityResolver() const { return fEntityResolver; }
    ErrorHandler* getErrorHandler() const { return fErrorHandler; }
    const XMLScanner& getScanner() const { return *fScanner; }
    XMLValidator* getValidator() const;
    int getErrorCount() const;
    const XMLCh* getURIText(unsigned int uriId) const;
    // RuntimeException when source offsets are off or not known.
    unsigned int getSrcOffset() const;

    // Settings, kept by the scanner.
    bool getDoNamespaces() const;
    void setDoNamespaces(const bool newState);
    // True only for the scheme Val_Always.
    bool getDoValidation() const;
    void setDoValidation(const bool newState);
    ValSchemes getValidationScheme() const;
    // Any value but Val_Never and Val_Always is Val_Auto.
    void setValidationScheme(const ValSchemes newScheme);
    bool getDoSchema() const;
    void setDoSchema(const bool newState);
    bool getValidationSchemaFullChecking() const;
    void setValidationSchemaFullChecking(const bool newState);
    bool getExitOnFirstFatalError() const;
    void setExitOnFirstFatalError(const bool newState);
    bool getValidationConstraintFatal() const;
    void setValidationConstraintFatal(const bool newState);
    bool getLoadExternalDTD() const;
    void setLoadExternalDTD(const bool newState);
    bool getCalculateSrcOfs() const;
    void setCalculateSrcOfs(const bool newState);
    bool getStandardUriConformant() const;
    void setStandardUriConformant(const bool newState);
    // Caching grammars also uses them.
    bool isCachingGrammarFromParse() const;
    void cacheGrammarFromParse(const bool newState);
    // False is ignored while caching grammars.
    bool isUsingCachedGrammarInParse() const;
    void useCachedGrammarInParse(const bool newState);
    const XMLCh* getExternalSchemaLocation() const;
    void setExternalSchemaLocation(const XMLCh* const schemaLocation);
    void setExternalSchemaLocation(const char* const schemaLocation);
    const XMLCh* getExternalNoNamespaceSchemaLocation() const;
    void setExternalNoNamespaceSchemaLocation(const XMLCh* const noNamespaceSchemaLocation);
    void setExternalNoNamespaceSchemaLocation(const char* const noNamespaceSchemaLocation);
    SecurityManager* getSecurityManager() const;
    // Not owned. IOException while a parse or grammar load runs.
    void setSecurityManager(SecurityManager* const securityManager);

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
    InputSource* resolveEntity(
        const XMLCh* const publicId, const XMLCh* const systemId, const XMLCh* const baseURI = 0) override;
    void startInputSource(const InputSource& inputSource) override;

    // DocTypeHandler
    void attDef(const DTDElementDecl& elemDecl, const DTDAttDef& attDef, const bool ignoring) override;
    void doctypeComment(const XMLCh* const comment) override;
    void doctypeDecl(const DTDElementDecl& elemDecl, const XMLCh* const publicId, const XMLCh* const systemId,
        const bool hasIntSubset, const bool hasExtSubset = false) override;
    void doctypePI(const XMLCh* const target, const XMLCh* const data) override;
    void doctypeWhitespace(const XMLCh* const chars, const unsigned int length) override;
    void elementDecl(const DTDElementDecl& decl, const bool isIgnored) override;
    void endAttList(const DTDElementDecl& elemDecl) override;
    void endIntSubset() override;
    void endExtSubset() override;
    void entityDecl(const DTDEntityDecl& entityDecl, const bool isPEDecl, const bool isIgnored) override;
    void resetDocType() override;
    void notationDecl(const XMLNotationDecl& notDecl, const bool isIgnored) override;
    void startAttList(const DTDElementDecl& elemDecl) override;
    void startIntSubset() override;
    void startExtSubset() override;
    void TextDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr) override;

private:
    SAXParser(const SAXParser&) = delete;
    SAXParser& operator=(const SAXParser&) = delete;

    void initialize();
    void cleanUp();
    // The element's name as the document handler gets it.
    const XMLCh* elementName(const XMLElementDecl& elemDecl, const XMLCh* const prefixName);

    bool fParseInProgress;
    unsigned int fElemDepth;
    unsigned int fAdvDocHandlerCount;
    unsigned int fAdvDocHandlerCapacity;
    VecAttrListImpl fAttrList;
    DocumentHandler* fDocumentHandler;
    DTDHandler* fDTDHandler;
    EntityResolver* fEntityResolver;
    ErrorHandler* fErrorHandler;
    XMLDocumentHandler** fAdvDocHandlers;
    XMLScanner* fScanner;
    GrammarResolver* fGrammarResolver;
    XMLStringPool* fURIStringPool;
    XMLValidator* fValidator;
    MemoryManager* fMemoryManager;
    XMLBuffer fElemNameBuf;
};

} // namespace tolvar

#endif
