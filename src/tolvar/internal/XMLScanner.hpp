// The abstract base of every scanner: the parse settings, the event
// handlers, the reader stack, the buffer pool and working buffers, the
// namespace URI ids, the ID reference table, the progressive-parse identity
// and the error count, with the entry points that take a system id, the
// start and reset of a progressive parse, and the reporting of errors.
#ifndef TOLVAR_INTERNAL_XMLSCANNER_HPP
#define TOLVAR_INTERNAL_XMLSCANNER_HPP

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLBufferMgr.hpp>
#include <tolvar/framework/XMLRefInfo.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/util/NameIdPool.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLValid.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class DocTypeHandler;
class DTDEntityDecl;
class ErrorHandler;
class Grammar;
class GrammarResolver;
class InputSource;
class SecurityManager;
class XMLAttr;
class XMLDocumentHandler;
class XMLEntityHandler;
class XMLErrorReporter;
class XMLPScanToken;
class XMLStringPool;
class XMLValidator;

class XMLScanner : public XMemory {
public:
    // What scanXMLDecl reads.
    enum DeclTypes { Decl_Text = 0, Decl_XML = 1 };

    enum ValSchemes : unsigned char { Val_Never = 0, Val_Always = 1, Val_Auto = 2 };

    // Results of scanEntityRef.
    enum EntityExpRes { EntityExp_Pushed = 0, EntityExp_Returned = 1, EntityExp_Failed = 2 };

    // What comes next in content, as senseNextToken finds it, and what it
    // consumed of it: "<![CDATA", nothing, "<!--", "</", nothing, "<?",
    // "<", and "<" before a "<!" that opens neither a comment nor a CDATA
    // section.
    enum XMLTokens {
        Token_CData = 0,
        Token_CharData = 1,
        Token_Comment = 2,
        Token_EndTag = 3,
        Token_EOF = 4,
        Token_PI = 5,
        Token_StartTag = 6,
        Token_Unknown = 7
    };

    virtual ~XMLScanner();

    // The operations every concrete scanner supplies, in this order.
    virtual const XMLCh* getName() const = 0;
    virtual NameIdPool<DTDEntityDecl>* getEntityDeclPool() = 0;
    virtual const NameIdPool<DTDEntityDecl>* getEntityDeclPool() const = 0;
    virtual unsigned int resolveQName(const XMLCh* const qName, XMLBuffer& prefixBufToFill, const short mode,
        int& prefixColonPos)
        = 0;
    virtual void scanDocument(const InputSource& src) = 0;
    virtual bool scanNext(XMLPScanToken& toFill) = 0;
    virtual Grammar* loadGrammar(const InputSource& src, const short grammarType, const bool toCache = false) = 0;
    virtual void scanReset(const InputSource& src) = 0;
    virtual void scanCDSection() = 0;
    virtual void scanCharData(XMLBuffer& toToUse) = 0;
    virtual EntityExpRes scanEntityRef(const bool inAttVal, XMLCh& firstCh, XMLCh& secondCh, bool& escaped) = 0;
    virtual void scanDocTypeDecl() = 0;
    virtual void sendCharData(XMLBuffer& toSend) = 0;

    // Entry points by system id; a concrete scanner that overrides the
    // InputSource forms brings these in with a using-declaration.
    void scanDocument(const XMLCh* const systemId);
    void scanDocument(const char* const systemId);
    bool scanFirst(const XMLCh* const systemId, XMLPScanToken& toFill);
    bool scanFirst(const char* const systemId, XMLPScanToken& toFill);
    Grammar* loadGrammar(const XMLCh* const systemId, const short grammarType, const bool toCache = false);
    Grammar* loadGrammar(const char* const systemId, const short grammarType, const bool toCache = false);

    // Progressive parsing.
    bool scanFirst(const InputSource& src, XMLPScanToken& toFill);
    bool isLegalToken(const XMLPScanToken& toCheck) const;
    void scanReset(XMLPScanToken& token);

    // Error reporting: the severity comes from the code; errors are
    // counted, reported with their texts and the nearest external
    // entity's position, and a fatal one ends the parse when it exits on
    // the first fatal error (the code is thrown).
    void emitError(const XMLErrs::Codes toEmit);
    void emitError(const XMLErrs::Codes toEmit, const XMLCh* const text1, const XMLCh* const text2 = 0,
        const XMLCh* const text3 = 0, const XMLCh* const text4 = 0);
    void emitError(const XMLErrs::Codes toEmit, const char* const text1, const char* const text2 = 0,
        const char* const text3 = 0, const char* const text4 = 0);
    // Reports why the reader manager refused to push the entity's reader:
    // a runaway expansion (172, with the expansions so far), otherwise a
    // recursive or too deep one (230).
    void emitPushRefused(const XMLCh* const entityName);

    // Reports every ID that was referenced but not declared, when
    // validating.
    void checkIDRefs();

    // Markup that every scanner reads the same way. The token's reader
    // number is that of the reader its '<' came from; an entity that ends
    // right before the token raises EndOfEntityException here.
    XMLTokens senseNextToken(unsigned int& orgReader)
    {
        // Tags and character data decided by the buffered characters.
        if (XMLReader* const reader = fReaderMgr.getCurrentReader()) {
            unsigned int avail;
            const XMLCh* const chars = reader->getBuffered(avail);
            if (avail >= 2 && chars[0] == 0x3C) {
                if (chars[1] == 0x2F) {
                    orgReader = reader->getReaderNum();
                    reader->skipBuffered(2);
                    return Token_EndTag;
                }
                if (chars[1] != 0x3F && chars[1] != 0x21) {
                    orgReader = reader->getReaderNum();
                    reader->skipBuffered(1);
                    return Token_StartTag;
                }
            } else if (avail && chars[0] != 0x3C) {
                return Token_CharData;
            }
        }
        return senseOtherToken(orgReader);
    }
    // Before and after the root element.
    void scanProlog();
    void scanMiscellaneous();
    // Consumes "<?xml" (or, without startAngle, "xml") and the white space
    // after it when they come next.
    bool checkXMLDecl(const bool startAngle);
    // The rest of an XML or text declaration after its opening.
    void scanXMLDecl(const DeclTypes type);
    // After "<!--" and after "<?".
    void scanComment();
    void scanPI();
    // After "&#": the character, or a surrogate pair with its second unit
    // in second (else 0). False after a report.
    bool scanCharRef(XMLCh& toFill, XMLCh& second);
    // White space, '=' and white space; false when no '=' comes.
    bool scanEq();
    // A quoted string without its quotes; false when no quote opens it or
    // the input ends inside it.
    bool getQuotedString(XMLBuffer& toFill);
    // The characters up to white space or chEndChar; how many.
    unsigned int scanUpToWSOr(XMLBuffer& toFill, const XMLCh chEndChar);

    void setURIStringPool(XMLStringPool* const stringPool);
    XMLStringPool* getURIStringPool() const { return fURIStringPool; }
    // The text of a pooled URI id, empty when the pool does not know it.
    const XMLCh* getURIText(const unsigned int uriId) const;
    bool getURIText(const unsigned int uriId, XMLBuffer& uriBufToFill) const;

    void setValidator(XMLValidator* const valToAdopt);
    void initValidator(XMLValidator* const theValidator);
    void setParseSettings(XMLScanner* const refScanner);

    // Settings.
    bool getStandardUriConformant() const { return fStandardUriConformant; }
    void setStandardUriConformant(const bool newValue)
    {
        fStandardUriConformant = newValue;
        fReaderMgr.setStandardUriConformant(newValue);
    }
    bool getCalculateSrcOfs() const { return fCalculateSrcOfs; }
    void setCalculateSrcOfs(const bool newValue) { fCalculateSrcOfs = newValue; }
    bool getDoNamespaces() const { return fDoNamespaces; }
    void setDoNamespaces(const bool newValue) { fDoNamespaces = newValue; }
    bool getExitOnFirstFatal() const { return fExitOnFirstFatal; }
    void setExitOnFirstFatal(const bool newValue) { fExitOnFirstFatal = newValue; }
    bool getValidationConstraintFatal() const { return fValidationConstraintFatal; }
    void setValidationConstraintFatal(const bool newValue) { fValidationConstraintFatal = newValue; }
    bool getReportingException() const { return fReportingException; }
    bool getStandalone() const { return fStandalone; }
    bool getNoExternalDTD() const { return fNoExternalDTD; }
    void setNoExternalDTD(const bool newValue) { fNoExternalDTD = newValue; }
    bool getValidate() const { return fValidate; }
    bool getOutsideValidator() const { return fOutsideValidator; }
    bool getDoSchema() const { return fDoSchema; }
    void setDoSchema(const bool newValue) { fDoSchema = newValue; }
    bool getSchemaFullChecking() const { return fSchemaFullChecking; }
    void setSchemaFullChecking(const bool newValue) { fSchemaFullChecking = newValue; }
    bool getToCacheGrammar() const { return fToCacheGrammar; }
    void setToCacheGrammar(const bool newValue)
    {
        fToCacheGrammar = newValue;
        if (newValue)
            fUseCachedGrammar = true;
    }
    bool getUseCachedGrammar() const { return fUseCachedGrammar; }
    void setUseCachedGrammar(const bool newValue)
    {
        if (!newValue && fToCacheGrammar)
            return;
        fUseCachedGrammar = newValue;
    }
    bool getLoadExternalDTD() const { return fLoadExternalDTD; }
    void setLoadExternalDTD(const bool newValue) { fLoadExternalDTD = newValue; }
    bool getDatatypeNormalization() const { return fDatatypeNormalization; }
    void setDatatypeNormalization(const bool newValue) { fDatatypeNormalization = newValue; }
    int getErrorCount() const { return fErrorCount; }
    void incrementErrorCount() { ++fErrorCount; }
    unsigned int getEntityExpansionLimit() const { return fEntityExpansionLimit; }
    unsigned int getEntityExpansionCount() const { return fEntityExpansionCount; }
    unsigned int getEmptyNamespaceId() const { return fEmptyNamespaceId; }
    unsigned int getUnknownNamespaceId() const { return fUnknownURIId; }
    unsigned int getXMLNamespaceId() const { return fXMLNamespaceId; }
    unsigned int getXMLNSNamespaceId() const { return fXMLNSNamespaceId; }
    unsigned int getSchemaInstanceNamespaceId() const { return fSchemaInstanceNamespaceId; }
    unsigned int getScannerId() const { return fScannerId; }
    unsigned int getSequenceId() const { return fSequenceId; }
    XMLDocumentHandler* getDocHandler() const { return fDocHandler; }
    void setDocHandler(XMLDocumentHandler* const handler) { fDocHandler = handler; }
    DocTypeHandler* getDocTypeHandler() const { return fDocTypeHandler; }
    void setDocTypeHandler(DocTypeHandler* const handler) { fDocTypeHandler = handler; }
    XMLEntityHandler* getEntityHandler() const { return fEntityHandler; }
    void setEntityHandler(XMLEntityHandler* const handler)
    {
        fEntityHandler = handler;
        fReaderMgr.setEntityHandler(handler);
    }
    XMLErrorReporter* getErrorReporter() const { return fErrorReporter; }
    void setErrorReporter(XMLErrorReporter* const reporter) { fErrorReporter = reporter; }
    ErrorHandler* getErrorHandler() const { return fErrorHandler; }
    void setErrorHandler(ErrorHandler* const handler) { fErrorHandler = handler; }
    RefHashTableOf<XMLRefInfo>* getIdRefTable() { return fIdRefTable; }
    ReaderMgr* getReaderMgr() { return &fReaderMgr; }
    const ReaderMgr* getReaderMgr() const { return &fReaderMgr; }
    XMLValidator* getValidator() const { return fValidator; }
    ValSchemes getValidationScheme() const { return fValidationScheme; }
    void setValidationScheme(const ValSchemes newScheme)
    {
        fValidationScheme = newScheme;
        fValidate = newScheme == Val_Always;
    }
    GrammarResolver* getGrammarResolver() const { return fGrammarResolver; }
    void setGrammarResolver(GrammarResolver* const resolver) { fGrammarResolver = resolver; }
    Grammar* getGrammar() const { return fGrammar; }
    Grammar* getRootGrammar() const { return fRootGrammar; }
    // The grammar resolver's cached grammars were deleted: let go of any
    // the last parse stood on.
    virtual void cachedGrammarsDeleted() { fRootGrammar = 0; }
    const XMLCh* getRootElementName() const { return fRootElementName; }
    const XMLCh* getExternalSchemaLocation() const { return fExternalSchemaLocation; }
    void setExternalSchemaLocation(const XMLCh* const schemaLocation);
    void setExternalSchemaLocation(const char* const schemaLocation);
    const XMLCh* getExternalNoNamespaceSchemaLocation() const { return fExternalNoNamespaceSchemaLocation; }
    void setExternalNoNamespaceSchemaLocation(const XMLCh* const noNamespaceSchemaLocation);
    void setExternalNoNamespaceSchemaLocation(const char* const noNamespaceSchemaLocation);
    SecurityManager* getSecurityManager() const { return fSecurityManager; }
    void setSecurityManager(SecurityManager* const securityManager);
    XMLReader::XMLVersion getXMLVersion() const { return fXMLVersion; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }
    XMLBufferMgr* getBufferMgr() { return &fBufferPool; }
    // Byte offset of the next character in the current entity.
    unsigned int getSrcOffset() const;

    // Cleanup functions of the scanner mutex and the errors domain's
    // loader.
    static void reinitScannerMutex();
    static void reinitMsgLoader();

protected:
    XMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
        XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter, XMLValidator* const valToAdopt,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    XMLScanner(XMLValidator* const valToAdopt, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

    // The last step of every concrete reset: the document's reader made
    // from the source and pushed (RuntimeException 74, or 2 when the
    // source need not be found, when it cannot be opened), and the
    // security manager's limit read again.
    void pushDocumentReader(const InputSource& src);

    // Hands the grammar resolver, when there is one, the caching settings
    // of a parse (or false and false for a grammar load): it drops the
    // grammars of the last one that it alone owned.
    void startGrammarResolver(const bool toCache, const bool useCached);

    // The settings every grammar load starts with: no grammar of an earlier
    // parse kept but the cached ones, no root grammar, validation on under
    // the automatic scheme, and no error so far.
    void resetForGrammarLoad();

    // Every concrete reset starts the new document as XML 1.0, for the
    // scanner and its reader manager alike; only its declaration can make
    // it 1.1.
    void resetXMLVersion();

    // Consumes characters up to and including toSkip, or to the end of
    // the input.
    void skipPastChar(const XMLCh toSkip);

    // Reports an exception that reached an entry point (7, 157 or 292 by
    // its severity; a grammar load reports a warning as 156, its message
    // alone) and marks the scanner as reporting one.
    void reportException(const XMLException& toReport, const bool loadingGrammar = false);

    // The start every document scan shares: reset for the source (its
    // reader pushed), startDocument, the prolog; an input that ends there
    // is reported as empty. True when content follows.
    bool beginDocument(const InputSource& src);

    // Runs the body of a scanning entry point with its catch rules: a
    // thrown error code (the exit at the first fatal error) ends it quietly,
    // an XMLException is reported first; either way the readers are reset
    // and false comes back. Anything else resets the readers and goes on.
    template <class TBody>
    bool runGuarded(TBody&& body, const bool loadingGrammar = false);

    bool fStandardUriConformant;
    bool fCalculateSrcOfs;
    bool fDoNamespaces;
    bool fExitOnFirstFatal;
    bool fValidationConstraintFatal;
    bool fReportingException;
    bool fStandalone;
    bool fNoExternalDTD;
    bool fValidate;
    bool fOutsideValidator;
    bool fDoSchema;
    bool fSchemaFullChecking;
    bool fToCacheGrammar;
    bool fUseCachedGrammar;
    bool fLoadExternalDTD;
    bool fDatatypeNormalization;
    int fErrorCount;
    unsigned int fEntityExpansionLimit;
    unsigned int fEntityExpansionCount;
    unsigned int fEmptyNamespaceId;
    unsigned int fUnknownURIId;
    unsigned int fXMLNamespaceId;
    unsigned int fXMLNSNamespaceId;
    unsigned int fSchemaInstanceNamespaceId;
    unsigned int fScannerId;
    unsigned int fSequenceId;
    RefVectorOf<XMLAttr>* fAttrList;
    XMLDocumentHandler* fDocHandler;
    DocTypeHandler* fDocTypeHandler;
    XMLEntityHandler* fEntityHandler;
    XMLErrorReporter* fErrorReporter;
    ErrorHandler* fErrorHandler;
    RefHashTableOf<XMLRefInfo>* fIdRefTable;
    ReaderMgr fReaderMgr;
    XMLValidator* fValidator;
    ValSchemes fValidationScheme;
    GrammarResolver* fGrammarResolver;
    Grammar* fGrammar;
    Grammar* fRootGrammar;
    XMLStringPool* fURIStringPool;
    XMLCh* fRootElementName;
    XMLCh* fExternalSchemaLocation;
    XMLCh* fExternalNoNamespaceSchemaLocation;
    SecurityManager* fSecurityManager;
    XMLReader::XMLVersion fXMLVersion;
    MemoryManager* fMemoryManager;
    XMLBufferMgr fBufferPool;
    XMLBuffer fAttNameBuffer;
    XMLBuffer fAttValueBuffer;
    XMLBuffer fCharDataBuffer;
    XMLBuffer fTagNameBuffer;
    XMLBuffer fPrefixBuffer;

private:
    XMLScanner(const XMLScanner&) = delete;
    XMLScanner& operator=(const XMLScanner&) = delete;

    void commonInit();
    void cleanUp();
    // senseNextToken where the buffered characters do not decide.
    XMLTokens senseOtherToken(unsigned int& orgReader);
    // After "<", before a '!': a CDATA section, a comment or neither.
    XMLTokens senseMarkupDecl(XMLReader& reader);
    // One pseudo-attribute value of a declaration.
    void checkDeclValue(const DeclTypes type, const unsigned int index, XMLBuffer& value);
    // White space before or after the root element.
    void takeSpaces(XMLBuffer& spaces);
    // At the end of the prolog.
    void prologEnded();
    // The character checks of comments and processing instructions; false
    // when the character was reported as invalid.
    bool checkMarkupChar(const XMLCh ch, bool& gotLeadingSurrogate);
    // The input source for a system id, or null when it was refused and
    // reported.
    InputSource* resolveSystemId(const XMLCh* const systemId);
    // Counts the error and tells whether a report is wanted.
    bool countAndCheck(const XMLErrs::Codes toEmit);
    void exitIfFatal(const XMLErrs::Codes toEmit);
};

template <class TBody>
bool XMLScanner::runGuarded(TBody&& body, const bool loadingGrammar)
{
    try {
        body();
        return true;
    } catch (const XMLErrs::Codes) {
    } catch (const XMLValid::Codes) {
    } catch (const XMLException& e) {
        try {
            reportException(e, loadingGrammar);
        } catch (...) {
            fReaderMgr.reset();
            throw;
        }
    } catch (...) {
        fReaderMgr.reset();
        throw;
    }
    fReaderMgr.reset();
    return false;
}

} // namespace tolvar

#endif
