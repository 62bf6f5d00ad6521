// The base of the DOM parsers: it owns a scanner, a grammar resolver, the
// pool of namespace URIs and the documents it builds, and turns the
// scanner's document and document type events into a DOM tree. Error
// reporting and entity resolution are the subclasses' business.
#ifndef TOLVAR_PARSERS_ABSTRACTDOMPARSER_HPP
#define TOLVAR_PARSERS_ABSTRACTDOMPARSER_HPP

#include <tolvar/framework/DocTypeHandler.hpp>
#include <tolvar/framework/XMLBufferMgr.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>
#include <tolvar/framework/XMLErrorReporter.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/ValueStackOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class DOMAttr;
class DOMBuilderCache;
class DOMDocument;
class DOMDocumentImpl;
class DOMDocumentTypeImpl;
class DOMElement;
class DOMElementImpl;
class DOMNamedNodeMap;
class DOMEntityImpl;
class DOMNode;
struct DOMSpareBlocks;
class GrammarResolver;
class InputSource;
class SecurityManager;
class XMLAttDef;
class XMLAttDefList;
class XMLBuffer;
class XMLPScanToken;
class XMLScanner;
class XMLStringPool;
class XMLValidator;

class AbstractDOMParser : public XMemory,
                          public XMLDocumentHandler,
                          public XMLErrorReporter,
                          public XMLEntityHandler,
                          public DocTypeHandler {
public:
    enum ValSchemes { Val_Never = 0, Val_Always = 1, Val_Auto = 2 };

    ~AbstractDOMParser() override;

    // Documents: the current one stays the parser's until adopted.
    DOMDocument* getDocument();
    DOMDocument* adoptDocument();
    bool isDocumentAdopted() const { return fDocumentAdoptedByUser; }
    // Releases every document the parser still owns. IOException while a
    // parse, grammar load or progressive parse runs.
    void resetPool();

    // Parsing. IOException (43) while a parse or grammar load runs.
    void parse(const InputSource& source);
    void parse(const XMLCh* const systemId);
    void parse(const char* const systemId);
    bool parseFirst(const XMLCh* const systemId, XMLPScanToken& toFill);
    bool parseFirst(const char* const systemId, XMLPScanToken& toFill);
    bool parseFirst(const InputSource& source, XMLPScanToken& toFill);
    bool parseNext(XMLPScanToken& token);
    void parseReset(XMLPScanToken& token);

    // A scanner by name with this parser's settings; an unknown name
    // changes nothing. IOException while a parse or grammar load runs.
    void useScanner(const XMLCh* const scannerName);

    // Settings, kept by the scanner.
    bool getDoNamespaces() const;
    void setDoNamespaces(const bool newState);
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
    const XMLCh* getExternalSchemaLocation() const;
    void setExternalSchemaLocation(const XMLCh* const schemaLocation);
    void setExternalSchemaLocation(const char* const schemaLocation);
    const XMLCh* getExternalNoNamespaceSchemaLocation() const;
    void setExternalNoNamespaceSchemaLocation(const XMLCh* const noNamespaceSchemaLocation);
    void setExternalNoNamespaceSchemaLocation(const char* const noNamespaceSchemaLocation);
    SecurityManager* getSecurityManager() const;
    // Not owned. IOException while a parse or grammar load runs.
    void setSecurityManager(SecurityManager* const securityManager);
    // True only for the scheme Val_Always.
    bool getDoValidation() const;
    void setDoValidation(const bool newState);
    ValSchemes getValidationScheme() const;
    // Any value but Val_Never and Val_Always is Val_Auto.
    void setValidationScheme(const ValSchemes newScheme);
    int getErrorCount() const;
    XMLValidator* getValidator() const;

    bool getCreateEntityReferenceNodes() const { return fCreateEntityReferenceNodes; }
    void setCreateEntityReferenceNodes(const bool create) { fCreateEntityReferenceNodes = create; }
    bool getIncludeIgnorableWhitespace() const { return fIncludeIgnorableWhitespace; }
    void setIncludeIgnorableWhitespace(const bool include) { fIncludeIgnorableWhitespace = include; }
    bool getCreateCommentNodes() const { return fCreateCommentNodes; }
    void setCreateCommentNodes(const bool create) { fCreateCommentNodes = create; }

    // XMLDocumentHandler
    void docCharacters(const XMLCh* const chars, const unsigned int length, const bool cdataSection) override;
    void docComment(const XMLCh* const comment) override;
    void docPI(const XMLCh* const target, const XMLCh* const data) override;
    void endDocument() override;
    void endElement(const XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
        const XMLCh* const elemPrefix = 0) override;
    void endEntityReference(const XMLEntityDecl& entDecl) override;
    void ignorableWhitespace(const XMLCh* const chars, const unsigned int length, const bool cdataSection) override;
    void resetDocument() override;
    void startDocument() override;
    void startElement(const XMLElementDecl& elemDecl, const unsigned int urlId, const XMLCh* const elemPrefix,
        const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount, const bool isEmpty,
        const bool isRoot) override;
    void startEntityReference(const XMLEntityDecl& entDecl) override;
    void XMLDecl(const XMLCh* const versionStr, const XMLCh* const encodingStr, const XMLCh* const standaloneStr,
        const XMLCh* const actualEncStr) override;

    // Makes the element of a namespaced start tag; subclasses may make
    // their own element class.
    virtual DOMElement* createElementNSNode(const XMLCh* namespaceURI, const XMLCh* qualifiedName);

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

protected:
    // The validator, when given, is adopted.
    AbstractDOMParser(XMLValidator* const valToAdopt = 0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

    void reset();
    void setParseInProgress(const bool toSet) { fParseInProgress = toSet; }
    // IOException 43 while a parse or grammar load runs (or, with
    // progressive, while a progressive parse is under way).
    void refuseWhileParsing(const bool progressive = false) const;
    XMLScanner* getScanner() const { return fScanner; }
    GrammarResolver* getGrammarResolver() const { return fGrammarResolver; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    bool fCreateEntityReferenceNodes;
    bool fIncludeIgnorableWhitespace;
    bool fWithinElement;
    bool fParseInProgress;
    bool fCreateCommentNodes;
    bool fDocumentAdoptedByUser;
    // Between a parseFirst that started a document and its end.
    bool fProgressive;
    XMLScanner* fScanner;
    DOMNode* fCurrentParent;
    DOMNode* fCurrentNode;
    DOMEntityImpl* fCurrentEntity;
    DOMDocumentImpl* fDocument;
    ValueStackOf<DOMNode*>* fNodeStack;
    DOMDocumentTypeImpl* fDocumentType;
    // Earlier documents, still the parser's; released by resetPool.
    RefVectorOf<DOMDocumentImpl>* fDocumentVector;
    // The arena blocks of the last document the parser released, which its
    // next document fills first; given back when the parser goes.
    DOMSpareBlocks* fSpareBlocks;
    GrammarResolver* fGrammarResolver;
    XMLStringPool* fURIStringPool;
    XMLValidator* fValidator;
    MemoryManager* fMemoryManager;
    XMLBufferMgr fBufMgr;
    XMLBuffer& fInternalSubset;

private:
    AbstractDOMParser(const AbstractDOMParser&) = delete;
    AbstractDOMParser& operator=(const AbstractDOMParser&) = delete;

    void initialize();
    void cleanUp();
    // The slot of the element's name goes to slot.
    DOMElement* makeElementNS(const XMLElementDecl& elemDecl, const unsigned int urlId, const XMLCh* const elemPrefix,
        void*& slot);
    // name is pooled in the document.
    DOMAttr* makeAttributeNS(const XMLCh* const name, const unsigned int uriId);
    void appendNode(DOMNode* node);
    void releaseDocuments();
    template <class TScan>
    bool runFirst(TScan&& scan);
    void appendChars(const XMLCh* const chars, const unsigned int length, const bool ignorable);
    void addAttributesNS(DOMElement* elem, const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount,
        XMLAttDefList* defs, void* elementSlot);
    void addAttributes(DOMElement* elem, const RefVectorOf<XMLAttr>& attrList, const unsigned int attrCount,
        XMLAttDefList* defs);
    void addDefaultAttributes(DOMElement* elem, XMLAttDefList& defs);
    void registerId(DOMNode* attr);
    void copyEntityContent(DOMNode* refNode, bool move);
    // The document type's node of the entity, or null.
    DOMEntityImpl* entityNodeOf(const XMLEntityDecl& entDecl);
    // The document type's entity, notation and defaults nodes go into its
    // maps by these two (which: a DOMBuilderCache::DocTypeMap).
    void putDocTypeNode(const unsigned int which, DOMNamedNodeMap* const map, DOMNode* const node);
    void flushDocTypeMaps();
    const XMLCh* uriTextOf(const unsigned int uriId) const;
    const XMLCh* defaultAttURI(const DTDElementDecl& elemDecl, const XMLCh* fullName);
    // The defaults of defs (definitions of elemDecl) into the element that
    // carries the element's defaults in the document type.
    void addDefinitionDefaults(
        DOMElementImpl* const definition, const DTDElementDecl& elemDecl, const ValueVectorOf<const XMLAttDef*>& defs);
    // An unspecified attribute with the value, in its default namespace.
    DOMAttr* makeDefault(const DTDElementDecl& elemDecl, const XMLCh* const name, const XMLCh* const value,
        const bool namespaces);

    // Names and type records of the document being built.
    DOMBuilderCache* fBuilderCache;
    // While startElement asks createElementNSNode for an element: the
    // cache slot of its name, and the arguments it passes.
    struct PendingElement {
        void* fSlot;
        const XMLCh* fNamespaceURI;
        const XMLCh* fQualifiedName;
    };
    PendingElement fPendingElement;
};

} // namespace tolvar

#endif
