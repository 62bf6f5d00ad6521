// Reads the text of a document type definition (the internal subset, the
// external subset, parameter entities and conditional sections) from the
// owning scanner's reader stack into a DTD grammar, and reports each
// declaration and piece of DTD markup to a document-type handler.
// Parameter entities stay here and go with the scanner.
#ifndef TOLVAR_VALIDATORS_DTD_DTDSCANNER_HPP
#define TOLVAR_VALIDATORS_DTD_DTDSCANNER_HPP

#include <tolvar/framework/XMLAttDef.hpp>
#include <tolvar/util/NameIdPool.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMemory.hpp>
#include <tolvar/validators/DTD/DTDEntityDecl.hpp>

namespace tolvar {

class ContentSpecNode;
class DocTypeHandler;
class DTDAttDef;
class DTDElementDecl;
class DTDGrammar;
class ReaderMgr;
class XMLBuffer;
class XMLBufferMgr;
class XMLScanner;

class DTDScanner : public XMemory {
public:
    // The external identifiers scanId accepts.
    enum IDTypes { PublicIdOnly = 0, FullExternalId = 1, SystemIdOptional = 2 };

    DTDScanner(DTDGrammar* grammar, DocTypeHandler* const handler,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    virtual ~DTDScanner();

    DTDScanner(const DTDScanner&) = delete;
    DTDScanner& operator=(const DTDScanner&) = delete;

    // Attaches the scanner to its owner; must come before any scan.
    void setScannerInfo(XMLScanner* const owningScanner, ReaderMgr* const readerMgr, XMLBufferMgr* const bufMgr);

    // After the '[' of a document type declaration: true after the closing
    // ']', false at the end of input or after a stray '>'.
    bool scanInternalSubset();
    // An external subset (isDTD), an external parameter entity, or the
    // body of an INCLUDE section; returns once its entity has ended.
    void scanExtSubsetDecl(const bool inIncludeSect, const bool isDTD);
    // systemGiven, when given, tells whether a system literal was read (an
    // empty one is a system id too: the entity's own base).
    bool scanId(XMLBuffer& pubIdToFill, XMLBuffer& sysIdToFill, const IDTypes whatKind, bool* const systemGiven = 0);

private:
    struct OpenSection;
    class IncludeStack;

    // Subsets, markup and parameter entities.
    void scanMarkupDecl(const bool allowTextDecl, IncludeStack* const includes);
    void scanConditionalSection(IncludeStack* const includes);
    void checkMarkupBoundary(const unsigned int orgReader, const bool orgWasPE);
    bool closeIncludeSection(IncludeStack& includes);
    bool checkForPERef(const bool spaceRequired, const bool inLiteral, const bool inMarkup,
        const bool throwEndOfExt = false);
    bool expandPERef(const bool scanExternal, const bool inLiteral, const bool inMarkup, const bool throwEndOfExt);
    void scanIgnoredSection();

    // Element declarations.
    void scanElementDecl();
    bool scanContentSpec(DTDElementDecl& toFill);
    bool scanMixed(DTDElementDecl& toFill);
    ContentSpecNode* scanChildren(const DTDElementDecl& elemDecl, XMLBuffer& bufToUse);
    DTDElementDecl* findElemDecl(const XMLCh* const qName);
    DTDElementDecl* mentionedElemDecl(const XMLCh* const qName, const int origin);
    ContentSpecNode* makeElementLeaf(const XMLCh* const qName);
    ContentSpecNode* applyRepetition(ContentSpecNode* const node);

    // Attribute-list declarations, attribute values and references.
    bool scanDeclName(XMLBuffer& toFill, const XMLErrs::Codes noName);
    void scanAttListDecl();
    DTDAttDef* scanAttDef(DTDElementDecl& parentElem, XMLBuffer& bufToUse);
    bool scanEnumeration(const DTDAttDef& attDef, XMLBuffer& toFill, const bool notation);
    void scanDefaultDecl(DTDAttDef& toFill);
    bool scanAttValue(const XMLCh* const attrName, XMLBuffer& toFill, const XMLAttDef::AttTypes type);
    int scanEntityRef(XMLCh& firstCh, XMLCh& secondCh, bool& escaped);
    bool scanCharRef(XMLCh& first, XMLCh& second);

    // Entity and notation declarations and literals.
    void scanEntityDecl();
    bool scanEntityDef(DTDEntityDecl& decl, const bool isPEDecl);
    bool scanEntityLiteral(XMLBuffer& toFill, const bool isPE);
    bool takeLiteralRun(XMLBuffer& toFill, const XMLCh quote);
    void scanNotationDecl();
    bool scanPublicLiteral(XMLBuffer& toFill);
    bool scanSystemLiteral(XMLBuffer& toFill);
    bool scanQuotedLiteral(XMLBuffer& toFill, const bool publicId);
    const XMLCh* nearestBaseURI() const;

    // Comments, processing instructions and text declarations.
    void scanComment();
    void scanPI();
    void scanTextDecl();
    bool scanEq();
    bool getQuotedString(XMLBuffer& toFill);
    bool checkMarkupChar(const XMLCh ch, bool& gotLeadingSurrogate);

    // Reading through the reader stack.
    bool getName(XMLBuffer& toFill, const bool token = false);
    bool skippedString(const XMLCh* const toSkip);
    bool isWhitespace(const XMLCh ch) const;
    bool isXMLChar(const XMLCh ch) const;
    unsigned int currentReaderNum() const;
    bool isExternalHere() const;
    void skipPastChar(const XMLCh toSkip);
    void skipDecl(const XMLErrs::Codes code, const XMLCh* const text = 0);
    void collectSpaces();
    void emitInvalidChar(const unsigned int code, const XMLCh ch);
    bool validating() const;

    MemoryManager* fMemoryManager;
    DocTypeHandler* fDocTypeHandler;
    DTDAttDef* fScratchAttDef;
    DTDElementDecl* fScratchElemDecl;
    DTDEntityDecl* fScratchEntityDecl;
    bool fInInternalSubset;
    unsigned int fNextAttrId;
    DTDGrammar* fGrammar;
    XMLBufferMgr* fBufMgr;
    ReaderMgr* fReaderMgr;
    XMLScanner* fScanner;
    NameIdPool<DTDEntityDecl>* fPEEntityDeclPool;
    unsigned int fDTDElemUriId;
    unsigned int fDocReaderNum;
};

} // namespace tolvar

#endif
