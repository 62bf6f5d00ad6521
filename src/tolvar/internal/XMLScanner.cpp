/*
 * Carries the work that does not depend on how element content is read: settings, turning a system
 * id into an input source, the prolog, comments, processing instructions, declarations, character
 * references and error reports. scanFirst runs beginDocument, which resets the scanner, tells the
 * handler and calls scanProlog; that looks at the next characters, takes a construct's opening and
 * hands over to the scan method for the rest. These methods read through fReaderMgr, borrow text
 * buffers from fBufferPool and report through emitError, which may end the parse by throwing. The
 * end of an entity can surface as an EndOfEntityException, which the prolog and trailing-markup
 * loops catch.
 */
#include <tolvar/internal/XMLScanner.hpp>

#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/MessageReporting.hpp>
#include <tolvar/framework/ScopedBufferBid.hpp>
#include <tolvar/framework/DocTypeHandler.hpp>
#include <tolvar/framework/URLInputSource.hpp>
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/internal/EndOfEntityException.hpp>
#include <tolvar/internal/ScannerSupport.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/UnexpectedEOFException.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMLMutexLock.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLURL.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/XMLValid.hpp>
#include <tolvar/validators/common/Grammar.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>

namespace tolvar {

using namespace detail;

namespace {

// Openings of an XML declaration ("<?xml") and of a text declaration
// ("xml", after the "<?" an entity scan has taken), each with the four
// white-space characters that may follow.
const XMLCh* const gXMLDeclOpenings[4] = { XMLUni::fgXMLDeclStringSpace, XMLUni::fgXMLDeclStringHTab,
    XMLUni::fgXMLDeclStringLF, XMLUni::fgXMLDeclStringCR };
// Tried only after the four lower-case openings have failed, so a correctly written declaration
// does not reach the error in checkXMLDecl.
const XMLCh* const gXMLDeclOpeningsUpper[4] = { XMLUni::fgXMLDeclStringSpaceU, XMLUni::fgXMLDeclStringHTabU,
    XMLUni::fgXMLDeclStringLFU, XMLUni::fgXMLDeclStringCRU };
const XMLCh* const gTextDeclOpenings[4]
    = { XMLUni::fgXMLStringSpace, XMLUni::fgXMLStringHTab, XMLUni::fgXMLStringLF, XMLUni::fgXMLStringCR };
const XMLCh* const gTextDeclOpeningsUpper[4]
    = { XMLUni::fgXMLStringSpaceU, XMLUni::fgXMLStringHTabU, XMLUni::fgXMLStringLFU, XMLUni::fgXMLStringCRU };

// Spelled out unit by unit because a plain string literal would be an array of char; the final 0
// ends it for code that expects zero-terminated text.
const XMLCh gInProlog[] = { 'i', 'n', ' ', 'p', 'r', 'o', 'l', 'o', 'g', 0 };

// The scanner mutex guards the scanner-id counter and the making of the
// errors domain's loader.
detail::DomainLoader sScannerLoader {};
// Raised before it is read, so the first scanner gets 1 and 0 stays the value of a scanner that
// has not been numbered yet.
unsigned int sScannerIdCounter = 0;

// The routine passed along deletes the mutex, empties its slot and restarts the id count, so the
// three always change together.
XMLMutex* getScannerMutex()
{
    return detail::installedMutex(sScannerLoader, XMLScanner::reinitScannerMutex);
}

XMLMsgLoader& getScannerMsgLoader()
{
    return *detail::installedLoader(sScannerLoader, getScannerMutex(), XMLUni::fgXMLErrDomain,
        XMLScanner::reinitMsgLoader);
}

XMLErrorReporter::ErrTypes severityOf(const XMLErrs::Codes code)
{
    return detail::errorSeverity(code);
}

// The caller owns the copy and has to give it back to the same manager.
XMLCh* copyOf(const XMLCh* const text, MemoryManager* const manager)
{
    return XMLString::replicate(text, manager);
}

// The copy is made before the old text is released. So text may be the very string that field
// holds, and field keeps its old value if the copy throws.
void replaceCopy(XMLCh*& field, const XMLCh* const text, MemoryManager* const manager)
{
    XMLCh* const newCopy = copyOf(text, manager);
    manager->deallocate(field);
    field = newCopy;
}

} // namespace

// The slot is set to null after the delete, so a repeated call deletes nothing and no later use
// can reach the old mutex.
void XMLScanner::reinitScannerMutex()
{
    delete sScannerLoader.mutex;
    sScannerLoader.mutex = 0;
    // Scanners live within one Initialize and Terminate: the next ones
    // count from 1 again.
    sScannerIdCounter = 0;
}

// As with the mutex, an emptied slot lets a repeated call pass without a second delete.
void XMLScanner::reinitMsgLoader()
{
    delete sScannerLoader.loader;
    sScannerLoader.loader = 0;
}

// ---------------------------------------------------------------------------
//  Construction
// ---------------------------------------------------------------------------

XMLScanner::XMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter, XMLValidator* const valToAdopt,
    MemoryManager* const manager)
    : fStandardUriConformant(false)
    , fCalculateSrcOfs(false)
    , fDoNamespaces(false)
    , fExitOnFirstFatal(true)
    , fValidationConstraintFatal(false)
    , fReportingException(false)
    , fStandalone(false)
    , fNoExternalDTD(true)
    , fValidate(false)
    , fOutsideValidator(false)
    , fDoSchema(false)
    , fSchemaFullChecking(false)
    , fToCacheGrammar(false)
    , fUseCachedGrammar(false)
    , fLoadExternalDTD(true)
    , fDatatypeNormalization(true)
    , fErrorCount(0)
    , fEntityExpansionLimit(0)
    , fEntityExpansionCount(0)
    , fEmptyNamespaceId(0)
    , fUnknownURIId(0)
    , fXMLNamespaceId(0)
    , fXMLNSNamespaceId(0)
    , fSchemaInstanceNamespaceId(0)
    , fScannerId(0)
    , fSequenceId(0)
    , fAttrList(0)
    , fDocHandler(docHandler)
    , fDocTypeHandler(docTypeHandler)
    , fEntityHandler(entityHandler)
    , fErrorReporter(errReporter)
    , fErrorHandler(0)
    , fIdRefTable(0)
    , fReaderMgr(manager)
    , fValidator(valToAdopt)
    , fValidationScheme(Val_Never)
    , fGrammarResolver(0)
    , fGrammar(0)
    , fRootGrammar(0)
    , fURIStringPool(0)
    , fRootElementName(0)
    , fExternalSchemaLocation(0)
    , fExternalNoNamespaceSchemaLocation(0)
    , fSecurityManager(0)
    , fXMLVersion(XMLReader::XMLVersion1_0)
    , fMemoryManager(manager)
    , fBufferPool(manager)
    , fAttNameBuffer(1023, manager)
    , fAttValueBuffer(1023, manager)
    , fCharDataBuffer(1023, manager)
    , fTagNameBuffer(1023, manager)
    , fPrefixBuffer(1023, manager)
{
    fReaderMgr.setEntityHandler(entityHandler);
    // A constructor that throws does not get its destructor run, so whatever commonInit had made
    // is released here. That works after a partial start because the initialisers have already set
    // the pointers concerned to null.
    try {
        commonInit();
    } catch (...) {
        cleanUp();
        throw;
    }
    // Done last, because the validator is handed pointers to this scanner and its members. The
    // flag records that the validator came from outside, which is what allows setValidator to
    // delete it on replacement.
    if (valToAdopt) {
        fOutsideValidator = true;
        initValidator(valToAdopt);
    }
}

XMLScanner::XMLScanner(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : XMLScanner(0, 0, 0, 0, valToAdopt, manager)
{
}

XMLScanner::~XMLScanner()
{
    cleanUp();
}

void XMLScanner::commonInit()
{
    {
        // The inner braces release the mutex before the allocations below, so it is held for the
        // increment alone and not while the memory manager runs.
        XMLMutexLock lock(getScannerMutex());
        fScannerId = ++sScannerIdCounter;
    }
    fAttrList = new (fMemoryManager) RefVectorOf<XMLAttr>(32, true, fMemoryManager);
    fIdRefTable = new (fMemoryManager) RefHashTableOf<XMLRefInfo>(109, true, fMemoryManager);
}

// Serves both the destructor and a failed constructor. Each pointer becomes null once released, so
// a second run finds nothing to release. The schema locations were copied with fMemoryManager by
// replaceCopy and therefore go back to it.
void XMLScanner::cleanUp()
{
    delete fAttrList;
    fAttrList = 0;
    delete fIdRefTable;
    fIdRefTable = 0;
    fMemoryManager->deallocate(fRootElementName);
    fRootElementName = 0;
    fMemoryManager->deallocate(fExternalSchemaLocation);
    fExternalSchemaLocation = 0;
    fMemoryManager->deallocate(fExternalNoNamespaceSchemaLocation);
    fExternalNoNamespaceSchemaLocation = 0;
}

// ---------------------------------------------------------------------------
//  Settings
// ---------------------------------------------------------------------------

void XMLScanner::setURIStringPool(XMLStringPool* const stringPool)
{
    // The ids cached below mean something only in this pool, so the pool must be changed through
    // this method and not by assigning the field. It is used at once and may not be null. The
    // scanner does not own it: cleanUp leaves it alone.
    fURIStringPool = stringPool;
    fEmptyNamespaceId = fURIStringPool->addOrFind(XMLUni::fgZeroLenString);
    fUnknownURIId = fURIStringPool->addOrFind(XMLUni::fgUnknownURIName);
    fXMLNamespaceId = fURIStringPool->addOrFind(XMLUni::fgXMLURIName);
    fXMLNSNamespaceId = fURIStringPool->addOrFind(XMLUni::fgXMLNSURIName);
    // The schema-instance namespace is pooled when a document binds it.
    fSchemaInstanceNamespaceId = 0;
}

// An id the pool does not hold, or a missing pool, gives a constant and not null. A caller that
// has to tell an unknown id from a known one needs the overload below, which says so by its
// result.
const XMLCh* XMLScanner::getURIText(const unsigned int uriId) const
{
    if (fURIStringPool && fURIStringPool->exists(uriId))
        return fURIStringPool->getValueForId(uriId);
    return XMLUni::fgZeroLenString;
}

// When the result is false the buffer has not been touched, so it may still hold older text.
bool XMLScanner::getURIText(const unsigned int uriId, XMLBuffer& uriBufToFill) const
{
    if (!fURIStringPool || !fURIStringPool->exists(uriId))
        return false;
    uriBufToFill.set(fURIStringPool->getValueForId(uriId));
    return true;
}

void XMLScanner::setValidator(XMLValidator* const valToAdopt)
{
    // A validator is deleted only if it was adopted from outside. Passing the current one again
    // must not delete it, or the assignment below would keep a dangling pointer; the comparison
    // prevents that.
    if (fOutsideValidator && fValidator && fValidator != valToAdopt)
        delete fValidator;
    fValidator = valToAdopt;
    fOutsideValidator = true;
    if (valToAdopt)
        initValidator(valToAdopt);
}

// Has to run before a validator is used, since it hands over the reader manager and the buffer
// pool it shares with this scanner. The reporter passed is the one in force at this moment.
void XMLScanner::initValidator(XMLValidator* const theValidator)
{
    theValidator->setScannerInfo(this, &fReaderMgr, &fBufferPool);
    theValidator->setErrorReporter(fErrorReporter);
}

// The two schema locations are duplicated with this scanner's own manager, so they do not depend
// on refScanner living on. The validator, the URI string pool, the grammar resolver and the
// security manager are not among the settings taken over here.
void XMLScanner::setParseSettings(XMLScanner* const refScanner)
{
    setDocHandler(refScanner->getDocHandler());
    setDocTypeHandler(refScanner->getDocTypeHandler());
    setEntityHandler(refScanner->getEntityHandler());
    setErrorHandler(refScanner->getErrorHandler());
    setErrorReporter(refScanner->getErrorReporter());
    setDoNamespaces(refScanner->getDoNamespaces());
    setDoSchema(refScanner->getDoSchema());
    setCalculateSrcOfs(refScanner->getCalculateSrcOfs());
    setStandardUriConformant(refScanner->getStandardUriConformant());
    setExitOnFirstFatal(refScanner->getExitOnFirstFatal());
    setValidationConstraintFatal(refScanner->getValidationConstraintFatal());
    setSchemaFullChecking(refScanner->getSchemaFullChecking());
    fToCacheGrammar = refScanner->getToCacheGrammar();
    fUseCachedGrammar = refScanner->getUseCachedGrammar();
    setLoadExternalDTD(refScanner->getLoadExternalDTD());
    setDatatypeNormalization(refScanner->getDatatypeNormalization());
    setExternalSchemaLocation(refScanner->getExternalSchemaLocation());
    setExternalNoNamespaceSchemaLocation(refScanner->getExternalNoNamespaceSchemaLocation());
    setValidationScheme(refScanner->getValidationScheme());
}

void XMLScanner::setExternalSchemaLocation(const XMLCh* const schemaLocation)
{
    replaceCopy(fExternalSchemaLocation, schemaLocation, fMemoryManager);
}

void XMLScanner::setExternalSchemaLocation(const char* const schemaLocation)
{
    // This text is only a stepping stone: the XMLCh overload makes the copy that the scanner
    // keeps, and the janitor releases this one on every way out, exceptions included.
    XMLCh* const text = XMLString::transcode(schemaLocation, fMemoryManager);
    ArrayJanitor<XMLCh> janText(text, fMemoryManager);
    setExternalSchemaLocation(text);
}

void XMLScanner::setExternalNoNamespaceSchemaLocation(const XMLCh* const noNamespaceSchemaLocation)
{
    replaceCopy(fExternalNoNamespaceSchemaLocation, noNamespaceSchemaLocation, fMemoryManager);
}

void XMLScanner::setExternalNoNamespaceSchemaLocation(const char* const noNamespaceSchemaLocation)
{
    XMLCh* const text = XMLString::transcode(noNamespaceSchemaLocation, fMemoryManager);
    ArrayJanitor<XMLCh> janText(text, fMemoryManager);
    setExternalNoNamespaceSchemaLocation(text);
}

// The security manager stays the caller's and has to outlive its use here. Its limit is read now
// and again in pushDocumentReader, so a limit changed on it between two documents takes effect
// with the next one.
void XMLScanner::setSecurityManager(SecurityManager* const securityManager)
{
    fSecurityManager = securityManager;
    fReaderMgr.setSecurityManager(securityManager);
    if (securityManager) {
        fEntityExpansionLimit = securityManager->getEntityExpansionLimit();
        fEntityExpansionCount = 0;
    }
}

// With no current reader the answer is 0, which can also be a genuine offset, so 0 alone does not
// tell the two apart.
unsigned int XMLScanner::getSrcOffset() const
{
    const XMLReader* const reader = fReaderMgr.getCurrentReader();
    return reader ? reader->getSrcOffset() : 0;
}

// ---------------------------------------------------------------------------
//  Entry points
// ---------------------------------------------------------------------------

// A relative id is a local file, an absolute one a URL; with strict URI
// conformance a relative or malformed id is refused as an exception report,
// and so is always a malformed one with a scheme other than file.
InputSource* XMLScanner::resolveSystemId(const XMLCh* const systemId)
{
    // There are two levels because the inner handler throws as well: a handler does not catch what
    // is thrown within itself, so the outer one picks that up. Both report the failure and return
    // null, which leaves callers one thing to test. The caller owns any other result.
    try {
        try {
            XMLURL tmpURL(systemId, fMemoryManager);
            if (tmpURL.isRelative()) {
                if (fStandardUriConformant)
                    ThrowXML(MalformedURLException, XMLExcepts::NoProtocolPrefixPresent);
                return new (fMemoryManager) LocalFileInputSource(systemId, fMemoryManager);
            }
            if (fStandardUriConformant && tmpURL.hasInvalidChar())
                ThrowXML(MalformedURLException, XMLExcepts::URLNotCorrectlyFormed);
            return new (fMemoryManager) URLInputSource(tmpURL, fMemoryManager);
        } catch (const MalformedURLException& e) {
            // An id with a foreign scheme makes no sensible file name, so it goes on to the outer
            // handler instead of being tried as one. Other malformed ids, such as a path with
            // characters that a URL cannot hold, are still opened as local files below.
            if (!fStandardUriConformant && namesForeignScheme(systemId))
                ThrowXML1(MalformedURLException, XMLExcepts::UnsupportedURLProtocol, systemId);
            if (!fStandardUriConformant)
                return new (fMemoryManager) LocalFileInputSource(systemId, fMemoryManager);
            // Set before the report: exitIfFatal throws only while this is false, and a throw here
            // would bypass the null return that callers rely on.
            fReportingException = true;
            emitError(XMLErrs::ExceptionOccurredTypeMessage3, e.getType(), e.getMessage());
            return 0;
        }
    } catch (const XMLException& e) {
        reportException(e);
        return 0;
    }
}

// A null source means that resolveSystemId has already reported the failure, so the call ends
// without starting a document.
void XMLScanner::scanDocument(const XMLCh* const systemId)
{
    InputSource* const src = resolveSystemId(systemId);
    if (!src)
        return;
    Janitor<InputSource> janSrc(src);
    scanDocument(*src);
}

void XMLScanner::scanDocument(const char* const systemId)
{
    XMLCh* const id = XMLString::transcode(systemId, fMemoryManager);
    ArrayJanitor<XMLCh> janId(id, fMemoryManager);
    scanDocument(static_cast<const XMLCh*>(id));
}

bool XMLScanner::scanFirst(const XMLCh* const systemId, XMLPScanToken& toFill)
{
    InputSource* const src = resolveSystemId(systemId);
    if (!src)
        return false;
    // The source is deleted as soon as this first step returns, while the scan goes on in later
    // calls. The reader made from it must therefore not depend on it afterwards.
    Janitor<InputSource> janSrc(src);
    return scanFirst(*src, toFill);
}

bool XMLScanner::scanFirst(const char* const systemId, XMLPScanToken& toFill)
{
    XMLCh* const id = XMLString::transcode(systemId, fMemoryManager);
    ArrayJanitor<XMLCh> janId(id, fMemoryManager);
    return scanFirst(static_cast<const XMLCh*>(id), toFill);
}

Grammar* XMLScanner::loadGrammar(const XMLCh* const systemId, const short grammarType, const bool toCache)
{
    InputSource* src = 0;
    // The entity handler is asked first and may supply the source itself; null from it leads to
    // the ordinary resolution. Either way the janitor below owns the result, so a handler must
    // return a source that may be deleted.
    if (fEntityHandler)
        src = fEntityHandler->resolveEntity(XMLUni::fgZeroLenString, systemId, 0);
    if (!src)
        src = resolveSystemId(systemId);
    if (!src)
        return 0;
    Janitor<InputSource> janSrc(src);
    return loadGrammar(*src, grammarType, toCache);
}

Grammar* XMLScanner::loadGrammar(const char* const systemId, const short grammarType, const bool toCache)
{
    XMLCh* const id = XMLString::transcode(systemId, fMemoryManager);
    ArrayJanitor<XMLCh> janId(id, fMemoryManager);
    return loadGrammar(static_cast<const XMLCh*>(id), grammarType, toCache);
}

bool XMLScanner::scanFirst(const InputSource& src, XMLPScanToken& toFill)
{
    // Raised before anything can fail, so a token from an earlier scan stops being legal even if
    // this one does not start. The new token is filled in only on success.
    ++fSequenceId;
    const bool started = runGuarded([&] { beginDocument(src); });
    if (!started)
        return false;
    toFill.set(fScannerId, fSequenceId);
    return true;
}

// False means that the input ended with the prolog, so there is no root element to scan. By then
// the handler has already had startDocument.
bool XMLScanner::beginDocument(const InputSource& src)
{
    scanReset(src);
    if (fDocHandler)
        fDocHandler->startDocument();
    scanProlog();
    if (!fReaderMgr.atEOF())
        return true;
    emitError(XMLErrs::MainXMLDocumentCannotEmpty);
    return false;
}

// The scanner id tells scanners apart and the sequence id tells the scans of one scanner apart. A
// token filled at sequence 3, for instance, is refused once another scanFirst has raised the
// number to 4.
bool XMLScanner::isLegalToken(const XMLPScanToken& toCheck) const
{
    return toCheck.getScannerId() == fScannerId && toCheck.getSequenceId() == fSequenceId;
}

// A token works here once: the reset raises the sequence id, so a second call with the same token
// throws.
void XMLScanner::scanReset(XMLPScanToken& token)
{
    if (!isLegalToken(token))
        ThrowXML(RuntimeException, XMLExcepts::CallScanNextIllegalTime);
    fReaderMgr.reset();
    ++fSequenceId;
    fErrorCount = 0;
}

// ---------------------------------------------------------------------------
//  Markup that every scanner reads the same way
// ---------------------------------------------------------------------------

void XMLScanner::startGrammarResolver(const bool toCache, const bool useCached)
{
    if (!fGrammarResolver)
        return;
    fGrammarResolver->cacheGrammarFromParse(toCache);
    fGrammarResolver->useCachedGrammarInParse(useCached);
}

// Caching is switched off in the resolver whatever fToCacheGrammar and fUseCachedGrammar say.
// Clearing fReportingException matters because reportException leaves it set, and while it is set
// no fatal error ends the scan.
void XMLScanner::resetForGrammarLoad()
{
    startGrammarResolver(false, false);
    fRootGrammar = 0;
    if (fValidationScheme == Val_Auto)
        fValidate = true;
    fReportingException = false;
    fStandalone = false;
    fErrorCount = 0;
    fNoExternalDTD = true;
}

// The scanner and the reader manager each keep a version, and the two must agree. Without the
// reset, a 1.1 document would leave its rules in force for the next document.
void XMLScanner::resetXMLVersion()
{
    fXMLVersion = XMLReader::XMLVersion1_0;
    fReaderMgr.setXMLVersion(XMLReader::XMLVersion1_0);
}

// A source that cannot be opened ends in an exception here, unlike the null results of
// resolveSystemId. The source's flag only selects which of the two codes is thrown.
void XMLScanner::pushDocumentReader(const InputSource& src)
{
    XMLReader* const reader = fReaderMgr.createReader(src, true, XMLReader::RefFromNonLiteral,
        XMLReader::TypeGeneral, XMLReader::SourceExternal, fCalculateSrcOfs);
    if (!reader) {
        // The id becomes part of the message, so a null one is replaced by an empty text.
        const XMLCh* const sysId = src.getSystemId() ? src.getSystemId() : XMLUni::fgZeroLenString;
        if (src.getIssueFatalErrorIfNotFound())
            ThrowXML1(RuntimeException, XMLExcepts::PrimaryDocumentEntityCouldNotOpened, sysId);
        ThrowXML1(RuntimeException, XMLExcepts::WarningPrimaryDocumentEntityCouldNot, sysId);
    }
    fReaderMgr.pushReader(reader, 0);

    // Expansions are counted per document, so a reused scanner starts from 0 again.
    if (fSecurityManager) {
        fEntityExpansionLimit = fSecurityManager->getEntityExpansionLimit();
        fEntityExpansionCount = 0;
    }
}

// Used to recover after an error: everything up to and including toSkip is dropped. A NUL by
// itself does not prove the end of input, hence the second test with atEOF, which recurs in the
// loops below. Quotes get no special treatment: skipping to '>' in a="x>y"> stops inside the value
// and leaves y"> unread.
void XMLScanner::skipPastChar(const XMLCh toSkip)
{
    for (;;) {
        const XMLCh next = fReaderMgr.getNextChar();
        if (next == toSkip)
            return;
        if (!next && fReaderMgr.atEOF())
            return;
    }
}

// The quick path on the buffer and the slow path after it must give the same answer for the same
// text. orgReader is set only when a '<' is taken; for character data and at the end of input it
// keeps its old value. It names the reader that held the '<', for comparison with the one in which
// the markup ends.
XMLScanner::XMLTokens XMLScanner::senseOtherToken(unsigned int& orgReader)
{
    // A character in the current reader's buffer decides without any look
    // at an entity's end.
    if (XMLReader* const reader = fReaderMgr.getCurrentReader()) {
        unsigned int avail;
        const XMLCh* const chars = reader->getBuffered(avail);
        // The character stays in the buffer, because it belongs to the character data that the
        // caller reads next.
        if (avail && chars[0] != chOpenAngle)
            return Token_CharData;
        // A '<' as the last buffered character does not show what kind of markup follows; that
        // case goes on to the slow path, where the next peek can refill the buffer.
        if (avail >= 2) {
            orgReader = reader->getReaderNum();
            switch (chars[1]) {
            case chForwardSlash:
                reader->skipBuffered(2);
                return Token_EndTag;
            case chQuestion:
                reader->skipBuffered(2);
                return Token_PI;
            case chBang:
                // Takes the '<' but leaves the '!', since the openings that senseMarkupDecl
                // compares begin with it. The slow path likewise only peeks at the '!'.
                reader->skipBuffered(1);
                return senseMarkupDecl(*reader);
            default:
                reader->skipBuffered(1);
                return Token_StartTag;
            }
        }
    }

    XMLCh next;
    {
        // While this lives, the end of an entity is thrown and not passed over. The inner braces
        // confine that to the one peek and put the earlier setting back before anything else is
        // read.
        ThrowEOEJanitor janEOE(fReaderMgr, true);
        next = fReaderMgr.peekNextChar();
    }
    if (next != chOpenAngle) {
        if (!next && fReaderMgr.atEOF())
            return Token_EOF;
        return Token_CharData;
    }

    fReaderMgr.getNextChar();
    // Fetched only after the '<' has been taken, because the peek may have had to change readers
    // to find it.
    XMLReader* const reader = fReaderMgr.getCurrentReader();
    orgReader = reader->getReaderNum();

    switch (fReaderMgr.peekNextChar()) {
    case chForwardSlash:
        fReaderMgr.getNextChar();
        return Token_EndTag;
    case chQuestion:
        fReaderMgr.getNextChar();
        return Token_PI;
    case chBang:
        return senseMarkupDecl(*reader);
    default:
        return Token_StartTag;
    }
}

// Expects the '!' to come next. skippedString takes text only on a full match, so a failed CDATA
// test leaves the input in place for the comment test. After Token_Unknown the '!' is still
// unread, and the caller has to move on from there.
XMLScanner::XMLTokens XMLScanner::senseMarkupDecl(XMLReader& reader)
{
    if (reader.skippedString(gCDATAOpening))
        return Token_CData;
    if (reader.skippedString(gCommentOpening))
        return Token_Comment;
    emitError(XMLErrs::ExpectedCommentCDATA);
    return Token_Unknown;
}

// The opening must be followed by a space, tab, line feed or carriage
// return; the upper-case form is reported and read as the declaration.
bool XMLScanner::checkXMLDecl(const bool startAngle)
{
    XMLReader* const reader = fReaderMgr.getCurrentReader();
    if (!reader)
        return false;
    const XMLCh* const* const lower = startAngle ? gXMLDeclOpenings : gTextDeclOpenings;
    const XMLCh* const* const upper = startAngle ? gXMLDeclOpeningsUpper : gTextDeclOpeningsUpper;
    // Each opening includes its white-space character, so a processing instruction such as
    // <?xml-stylesheet matches none of them and nothing is taken.
    for (unsigned int index = 0; index < 4; ++index) {
        if (reader->skippedString(lower[index]))
            return true;
    }
    // Mixed case matches neither table: <?Xml is left for scanPI, whose comparison ignores case
    // and which reports the target there.
    for (unsigned int index = 0; index < 4; ++index) {
        if (reader->skippedString(upper[index])) {
            emitError(XMLErrs::XMLTextDeclMustStartXml);
            return true;
        }
    }
    return false;
}

namespace {

// The first three values index both order and values in scanXMLDecl. Decl_Unknown must stay last:
// it selects the fourth buffer, and order has no slot for it.
enum DeclStrings { Decl_Version = 0, Decl_Encoding = 1, Decl_Standalone = 2, Decl_Unknown = 3 };

DeclStrings declStringFor(const XMLCh* const name)
{
    if (XMLString::equals(name, XMLUni::fgVersionString))
        return Decl_Version;
    if (XMLString::equals(name, XMLUni::fgEncodingString))
        return Decl_Encoding;
    if (XMLString::equals(name, XMLUni::fgStandaloneString))
        return Decl_Standalone;
    return Decl_Unknown;
}

} // namespace

// Expects the opening to have been taken. It reads name and value pairs until a '?' comes next,
// and only then judges their order and presence, so one misplaced setting does not keep the others
// from being read. A document must state a version; an entity must state an encoding and may not
// state standalone.
void XMLScanner::scanXMLDecl(const DeclTypes type)
{
    ScopedBufferBid nameBid(&fBufferPool);
    ScopedBufferBid versionBid(&fBufferPool);
    ScopedBufferBid encodingBid(&fBufferPool);
    ScopedBufferBid standaloneBid(&fBufferPool);
    ScopedBufferBid unknownBid(&fBufferPool);
    XMLBuffer& name = nameBid.buffer();
    // The last buffer takes the value of an unknown or repeated name, so that such a value is
    // consumed without overwriting one that counts.
    XMLBuffer* const values[4]
        = { &versionBid.buffer(), &encodingBid.buffer(), &standaloneBid.buffer(), &unknownBid.buffer() };

    // The place of each known pseudo-attribute among those seen, from 1;
    // 0 while it has not been seen.
    unsigned int order[3] = { 0, 0, 0 };
    unsigned int knownSeen = 0;

    for (;;) {
        const bool skippedSpace = fReaderMgr.skipPastSpaces();
        if (fReaderMgr.peekNextChar() == chQuestion)
            break;
        // No space is demanded before the first setting, because checkXMLDecl has already taken
        // one white-space character with the opening.
        if (!skippedSpace && knownSeen)
            emitError(XMLErrs::ExpectedWhitespace);

        if (!scanUpToWSOr(name, chEqual))
            emitError(XMLErrs::ExpectedVersionEncodingStandalone);

        DeclStrings index = declStringFor(name.terminatedText());
        if (index == Decl_Unknown) {
            emitError(XMLErrs::ExpectedVersionEncodingStandalone, name.terminatedText());
        } else if (order[index]) {
            emitError(XMLErrs::AlreadySetIgnoringRedundantSetting, name.terminatedText());
            // The first setting wins. The second value still has to be read to reach what follows
            // it, and as an unknown one it is not checked or applied.
            index = Decl_Unknown;
        } else {
            // Only accepted settings are numbered: version followed by encoding gives order the
            // values 1, 2, 0.
            order[index] = ++knownSeen;
        }

        if (!scanEq())
            emitError(XMLErrs::ExpectedEqualSign);

        XMLBuffer& value = *values[index];
        if (!getQuotedString(value)) {
            // Without a quoted value there is no telling where the next setting begins, so the
            // rest of the declaration is dropped. The handler is not told of it and no encoding is
            // applied.
            emitError(XMLErrs::ExpectedQuotedString);
            skipPastChar(chCloseAngle);
            return;
        }
        checkDeclValue(type, index, value);
    }

    // Version, then encoding, each one place after the one before.
    unsigned int previous = 0;
    // Encoding before version gives version place 2, and 2 is not 0 + 1, so it is reported.
    // Version, standalone, encoding gives places 1 and 3, and 3 is not 1 + 1. An encoding alone
    // has place 1 and passes. Standalone needs no test of its own: if it stands too early, it
    // pushes one of the others out of place.
    for (unsigned int index = Decl_Version; index <= Decl_Encoding; ++index) {
        if (!order[index])
            continue;
        if (order[index] != previous + 1) {
            emitError(XMLErrs::XMLDeclStringsMustOrderVersionEncoding);
            break;
        }
        previous = order[index];
    }

    if (type == Decl_XML) {
        if (!order[Decl_Version])
            emitError(XMLErrs::VersionStringRequiredXMLDecl);
    } else {
        if (order[Decl_Standalone])
            emitError(XMLErrs::StandaloneStringOnlyAllowedMainXML);
        if (!order[Decl_Encoding])
            emitError(XMLErrs::EncodingStringRequiredTextDecl);
    }

    if (!fReaderMgr.skippedChar(chQuestion) || !fReaderMgr.skippedChar(chCloseAngle)) {
        emitError(XMLErrs::UnterminatedXMLDecl);
        skipPastChar(chCloseAngle);
    }

    const XMLCh* const encoding = values[Decl_Encoding]->terminatedText();
    const XMLCh* actualEncoding = fReaderMgr.getCurrentEncodingStr();
    if (order[Decl_Encoding]) {
        // Done once the declaration has been read, so that the encoding applies to the text behind
        // it. The name fetched above belongs to the reader and may not survive a successful
        // change; it is replaced in that case and used only when setEncoding refused and changed
        // nothing.
        if (fReaderMgr.getCurrentReader()->setEncoding(encoding))
            actualEncoding = encoding;
        else
            emitError(XMLErrs::EncodingFromXMLDeclManuallySetContradicts, encoding);
    }

    if (type == Decl_Text) {
        if (fDocTypeHandler)
            fDocTypeHandler->TextDecl(values[Decl_Version]->terminatedText(), encoding);
    } else if (fDocHandler) {
        fDocHandler->XMLDecl(values[Decl_Version]->terminatedText(), encoding,
            values[Decl_Standalone]->terminatedText(), actualEncoding);
    }
}

// A version of "1.1" makes the rest of a document, its declaration
// included, follow the 1.1 rules at once; an entity may declare it only in
// a 1.1 document.
void XMLScanner::checkDeclValue(const DeclTypes type, const unsigned int index, XMLBuffer& value)
{
    // The comparisons below stop at a zero character, so one inside the value must be dealt with
    // first. This has to come before the text pointer is taken, because the value's buffer may
    // change. Unknown values are not compared with anything.
    if (index != Decl_Unknown) {
        ScopedBufferBid scratch(&fBufferPool);
        showNuls(value, scratch.buffer());
    }
    const XMLCh* const text = value.terminatedText();
    switch (index) {
    case Decl_Version:
        if (XMLString::equals(text, XMLUni::fgVersion1_1)) {
            if (type == Decl_XML) {
                fXMLVersion = XMLReader::XMLVersion1_1;
                fReaderMgr.setXMLVersion(XMLReader::XMLVersion1_1);
            } else if (fXMLVersion != XMLReader::XMLVersion1_1) {
                emitError(XMLErrs::UnsupportedXMLVersion, text);
            }
        } else if (XMLString::equals(text, XMLUni::fgVersion1_0)) {
            // An entity that declares 1.0 changes nothing: inside a 1.1 document it goes on under
            // the document's rules.
            if (type == Decl_XML) {
                fXMLVersion = XMLReader::XMLVersion1_0;
                fReaderMgr.setXMLVersion(XMLReader::XMLVersion1_0);
            }
        } else {
            emitError(XMLErrs::UnsupportedXMLVersion, text);
        }
        break;
    case Decl_Encoding:
        if (!XMLString::isValidEncName(text))
            emitError(XMLErrs::BadXMLEncodingDeclaration, text);
        break;
    case Decl_Standalone:
        if (XMLString::equals(text, XMLUni::fgYesString)) {
            fStandalone = true;
        } else if (XMLString::equals(text, XMLUni::fgNoString)) {
            fStandalone = false;
        } else {
            // After the report, a value that differs only in letter case is still taken by its
            // meaning: YES sets the flag and No clears it. Any other word leaves the flag as it
            // was.
            emitError(XMLErrs::BadStandaloneDeclaration);
            if (!XMLString::compareIString(text, XMLUni::fgYesString))
                fStandalone = true;
            else if (!XMLString::compareIString(text, XMLUni::fgNoString))
                fStandalone = false;
        }
        break;
    default:
        break;
    }
}

// Ends at a '<' that opens none of the prolog's constructs, and leaves that '<' unread for the
// scan of the root element.
void XMLScanner::scanProlog()
{
    ScopedBufferBid spaceBid(&fBufferPool);
    XMLBuffer& spaces = spaceBid.buffer();
    bool sawDocType = false;
    try {
        for (;;) {
            const XMLCh next = fReaderMgr.peekNextChar();
            if (next == chOpenAngle) {
                XMLReader* const reader = fReaderMgr.getCurrentReader();
                // Has to come before the test for gPIOpening, or a declaration would be read as a
                // processing instruction named xml. Five characters and one space taken from
                // column 1 leave the reader at column 7, the number tested below.
                if (checkXMLDecl(true)) {
                    // Right behind "<?xml" and one white-space character at
                    // the very start of the document.
                    if (reader->getLineNumber() != 1 || reader->getColumnNumber() != 7)
                        emitError(XMLErrs::XMLTextDeclarationMustStartLine);
                    scanXMLDecl(Decl_XML);
                } else if (reader->skippedString(gPIOpening)) {
                    scanPI();
                } else if (reader->skippedString(XMLUni::fgCommentString)) {
                    scanComment();
                } else if (reader->skippedString(XMLUni::fgDocTypeString)) {
                    // A document has one document type declaration.
                    if (sawDocType) {
                        emitError(XMLErrs::InvalidDocumentStructure);
                        skipPastChar(chCloseAngle);
                        continue;
                    }
                    sawDocType = true;
                    scanDocTypeDecl();
                } else {
                    prologEnded();
                    return;
                }
            } else if (next && fReaderMgr.getCurrentReader()->isWhitespace(next)) {
                takeSpaces(spaces);
            } else {
                emitError(XMLErrs::InvalidDocumentStructure);
                // Nothing is left to skip. The prolog ends normally, and beginDocument then finds
                // the input at its end and reports the missing content.
                if (!next && fReaderMgr.atEOF()) {
                    prologEnded();
                    return;
                }
                skipPastChar(chCloseAngle);
            }
        }
    } catch (const EndOfEntityException&) {
        emitError(XMLErrs::UnexpectedEndEntity, gInProlog);
    }
}

// A grammar the document type declaration did not check yet is checked
// before content is validated against it.
void XMLScanner::prologEnded()
{
    if (fValidate && fGrammar && fValidator && !fGrammar->isValidated())
        fValidator->preContentValidation(fUseCachedGrammar, true);
}

// Reads what may follow the root element: comments, processing instructions and white space. The
// try lies inside the loop, unlike in scanProlog, so that after an entity's end has been reported
// the scan can go on until the input is used up.
void XMLScanner::scanMiscellaneous()
{
    ScopedBufferBid spaceBid(&fBufferPool);
    XMLBuffer& spaces = spaceBid.buffer();
    for (;;) {
        try {
            const XMLCh next = fReaderMgr.peekNextChar();
            if (!next && fReaderMgr.atEOF())
                return;
            if (next == chOpenAngle) {
                XMLReader* const reader = fReaderMgr.getCurrentReader();
                // An XML declaration is recognised here only to give it an error of its own;
                // otherwise it would pass to scanPI as an instruction named xml.
                if (checkXMLDecl(true)) {
                    emitError(XMLErrs::NotValidAfterContent);
                    skipPastChar(chCloseAngle);
                } else if (reader->skippedString(gPIOpening)) {
                    scanPI();
                } else if (reader->skippedString(XMLUni::fgCommentString)) {
                    scanComment();
                } else {
                    emitError(XMLErrs::ExpectedCommentProcessingInstruction);
                    skipPastChar(chCloseAngle);
                }
            } else if (next && fReaderMgr.getCurrentReader()->isWhitespace(next)) {
                takeSpaces(spaces);
            } else {
                emitError(XMLErrs::ExpectedCommentProcessingInstruction);
                skipPastChar(chCloseAngle);
            }
        } catch (const EndOfEntityException&) {
            emitError(XMLErrs::EntityPropagatedOutContentSectionInto);
        }
    }
}

// White space outside the root element: ignorable white space for the
// document handler, else skipped.
void XMLScanner::takeSpaces(XMLBuffer& spaces)
{
    if (!fDocHandler) {
        fReaderMgr.skipPastSpaces();
        return;
    }
    fReaderMgr.getSpaces(spaces);
    fDocHandler->ignorableWhitespace(spaces.terminatedText(), spaces.length(), false);
}

// A leading surrogate must be followed by a trailing one; anything else
// must be an XML character. The invalid character is reported in hex.
bool XMLScanner::checkMarkupChar(const XMLCh ch, bool& gotLeadingSurrogate)
{
    // The flag belongs to the caller, must start false for each construct and carries the state
    // from one character to the next. For D83D then DE00 the first sets it and the second clears
    // it without an error; D83D followed by a letter is reported. A broken pair still returns
    // true, so false means only that isXMLChar refused a character.
    if (ch >= 0xD800 && ch <= 0xDBFF) {
        if (gotLeadingSurrogate)
            emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
        gotLeadingSurrogate = true;
        return true;
    }
    if (gotLeadingSurrogate) {
        if (ch < 0xDC00 || ch > 0xDFFF)
            emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
        gotLeadingSurrogate = false;
        return true;
    }
    if (!fReaderMgr.getCurrentReader()->isXMLChar(ch)) {
        // Sixteen units leave room for the 15 digits allowed below and the closing zero. U+FFFF,
        // for example, becomes FFFF.
        XMLCh code[16];
        XMLString::binToText(static_cast<unsigned int>(ch), code, 15, 16);
        emitError(XMLErrs::InvalidCharacterUnicode0x, code);
        return false;
    }
    return true;
}

void XMLScanner::scanComment()
{
    ScopedBufferBid commentBid(&fBufferPool);
    XMLBuffer& comment = commentBid.buffer();

    // A dash is held back until the next character shows its meaning. In a-b the dash is added
    // together with the b. After two dashes the next character ends the loop whatever it is, and
    // only '>' is then accepted, so a comment closed by ---> is reported as illegal.
    enum States { InText, OneDash, TwoDashes };
    States state = InText;
    bool gotLeadingSurrogate = false;
    XMLCh next;
    for (;;) {
        next = fReaderMgr.getNextChar();
        if (!next && fReaderMgr.atEOF()) {
            emitError(XMLErrs::UnterminatedComment);
            // emitError returns if fatal errors do not end the parse. There is nothing more to
            // read, so the exception leaves the method in that case too, and the loop cannot run
            // on at the end of input.
            ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);
        }
        checkMarkupChar(next, gotLeadingSurrogate);

        if (state == TwoDashes)
            break;
        if (state == InText) {
            if (next == chDash)
                state = OneDash;
            else
                comment.append(next);
        } else if (next == chDash) {
            state = TwoDashes;
        } else {
            comment.append(chDash);
            comment.append(next);
            state = InText;
        }
    }

    if (next != chCloseAngle) {
        // The comment is dropped after this error: the handler does not see the text collected so
        // far.
        emitError(XMLErrs::IllegalSequenceComment);
        skipPastChar(chCloseAngle);
        return;
    }
    if (fDocHandler)
        fDocHandler->docComment(comment.terminatedText());
}

// Expects the "<?" to have been taken. Either the closing "?>" follows the target directly and the
// data stays empty, or white space separates the target from data that runs to the first "?>".
void XMLScanner::scanPI()
{
    if (fReaderMgr.skipPastSpaces())
        emitError(XMLErrs::ProcessingInstructionNameExpected);

    ScopedBufferBid targetBid(&fBufferPool);
    XMLBuffer& target = targetBid.buffer();
    if (!fReaderMgr.getCurrentReader()->getName(target, false)) {
        emitError(XMLErrs::ProcessingInstructionNameExpected);
        skipPastChar(chCloseAngle);
        return;
    }
    const XMLCh* const targetText = target.terminatedText();
    // compareIString gives 0 for equal texts and ignores case, so xml, XML and Xml are all
    // refused. A longer name such as xml-stylesheet is a different target and passes.
    if (!XMLString::compareIString(targetText, XMLUni::fgXMLString))
        emitError(XMLErrs::NoProcessingInstructionStartsXml);
    if (fDoNamespaces && XMLString::indexOf(targetText, chColon) != -1)
        emitError(XMLErrs::ColonsNotAllowedNameWhenNamespaces);

    ScopedBufferBid dataBid(&fBufferPool);
    XMLBuffer& data = dataBid.buffer();
    if (fReaderMgr.skipPastSpaces()) {
        bool gotLeadingSurrogate = false;
        for (;;) {
            const XMLCh next = fReaderMgr.getNextChar();
            if (!next && fReaderMgr.atEOF()) {
                emitError(XMLErrs::UnterminatedProcessingInstruction);
                ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);
            }
            if (next == chQuestion && fReaderMgr.skippedChar(chCloseAngle))
                break;
            checkMarkupChar(next, gotLeadingSurrogate);
            data.append(next);
        }
    } else if (!fReaderMgr.skippedChar(chQuestion) || !fReaderMgr.skippedChar(chCloseAngle)) {
        emitError(XMLErrs::UnterminatedProcessingInstruction);
        skipPastChar(chCloseAngle);
        return;
    }

    if (fDocHandler)
        fDocHandler->docPI(target.terminatedText(), data.terminatedText());
}

// Digits of either radix are read in both and those too large for the
// radix reported; the value stops growing past the last code point, so a
// reference with many digits cannot wrap into a valid one.
bool XMLScanner::scanCharRef(XMLCh& toFill, XMLCh& second)
{
    // Expects "&#" to have been taken. On success toFill holds the character, and second stays 0
    // unless the code point needs two units. When false is returned both are 0. A character that
    // cannot belong to the number is only peeked at, so it remains unread.
    second = 0;
    unsigned int radix = 10;
    if (fReaderMgr.skippedChar(chLatin_x)) {
        radix = 16;
    } else if (fReaderMgr.skippedChar(chLatin_X)) {
        emitError(XMLErrs::HexRadixCharacterRefsMustUse);
        radix = 16;
    }

    // One past U+10FFFF, the last code point. Holding the value here keeps the next step small:
    // 0x110000 * 16 + 15 is 17825807, which fits in 32 bits. A held value then fails both range
    // tests below.
    const unsigned int kPastLastCodePoint = 0x110000;
    unsigned int value = 0;
    bool gotDigit = false;
    for (;;) {
        const XMLCh next = fReaderMgr.peekNextChar();
        if (!next && fReaderMgr.atEOF())
            ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);
        if (next == chSemiColon)
            break;

        unsigned int digit;
        if (next >= chDigit_0 && next <= chDigit_9)
            digit = next - chDigit_0;
        else if (next >= chLatin_A && next <= chLatin_F)
            digit = next - chLatin_A + 10;
        else if (next >= chLatin_a && next <= chLatin_f)
            digit = next - chLatin_a + 10;
        else {
            toFill = 0;
            emitError(gotDigit ? XMLErrs::UnterminatedCharacterReference
                               : XMLErrs::ExpectedFollowedNumericCharacterValue);
            return false;
        }
        gotDigit = true;

        if (digit >= radix) {
            // The wrong digit is reported and left out of the value, but the reference goes on: in
            // decimal, 1A2 is read as 12 when the error does not end the parse.
            const XMLCh digitText[2] = { next, 0 };
            emitError(XMLErrs::NotValidDigitIndicatedRadix, digitText);
        } else {
            value = value * radix + digit;
            if (value > kPastLastCodePoint)
                value = kPastLastCodePoint;
        }
        fReaderMgr.getNextChar();
    }
    fReaderMgr.getNextChar();

    // Reached when the semicolon comes at once, as in &#; or &#x; where the loop ends before
    // reading a digit.
    if (!gotDigit) {
        toFill = 0;
        emitError(XMLErrs::ExpectedFollowedNumericCharacterValue);
        return false;
    }

    // Splits a code point beyond 16 bits into a surrogate pair. For 0x1F600 the value becomes
    // 0xF600; its upper part 0x3D gives D83D and its lower ten bits 0x200 give DE00.
    if (value >= 0x10000 && value <= 0x10FFFF) {
        value -= 0x10000;
        toFill = static_cast<XMLCh>(0xD800 + (value >> 10));
        second = static_cast<XMLCh>(0xDC00 + (value & 0x3FF));
        return true;
    }

    const XMLReader* const reader = fReaderMgr.getCurrentReader();
    // Shuts out zero, the surrogate range, U+FFFE and U+FFFF, and anything above, including a
    // value held at the limit. The cast below therefore loses no bits.
    if (value && value <= 0xFFFD && (value < 0xD800 || value > 0xDFFF)) {
        const XMLCh ch = static_cast<XMLCh>(value);
        // Version 1.1 allows a reference to control characters that may not stand in the text
        // directly, so &#1; is accepted there and refused in 1.0.
        if (reader->isXMLChar(ch)
            || (reader->getXMLVersion() == XMLReader::XMLVersion1_1 && reader->isControlChar(ch))) {
            toFill = ch;
            return true;
        }
    }
    toFill = 0;
    emitError(XMLErrs::InvalidCharacterReference);
    return false;
}

// White space before the '=' is taken even when the result is false, so a caller that goes on
// after the error continues behind it.
bool XMLScanner::scanEq()
{
    fReaderMgr.skipPastSpaces();
    if (!fReaderMgr.skippedChar(chEqual))
        return false;
    fReaderMgr.skipPastSpaces();
    return true;
}

// The closing quote must be of the same kind as the opening one, so "it's" yields it's. False
// covers two cases: no quote came next and toFill is empty, or the input ended before the closing
// quote and toFill holds what was read.
bool XMLScanner::getQuotedString(XMLBuffer& toFill)
{
    toFill.clear();
    XMLCh quote;
    if (!fReaderMgr.skipIfQuote(quote))
        return false;
    for (;;) {
        const XMLCh next = fReaderMgr.getNextChar();
        if (next == quote)
            return true;
        if (!next && fReaderMgr.atEOF())
            return false;
        toFill.append(next);
    }
}

unsigned int XMLScanner::scanUpToWSOr(XMLBuffer& toFill, const XMLCh chEndChar)
{
    fReaderMgr.getUpToCharOrWS(toFill, chEndChar);
    return toFill.length();
}

// ---------------------------------------------------------------------------
//  Errors
// ---------------------------------------------------------------------------

bool XMLScanner::countAndCheck(const XMLErrs::Codes toEmit)
{
    // Errors are counted whether or not a reporter is installed; warnings do not count. The result
    // says only whether there is a reporter to call.
    if (severityOf(toEmit) != XMLErrorReporter::ErrType_Warning)
        ++fErrorCount;
    return fErrorReporter != 0;
}

// Throws the bare error code, so a handler for XMLException does not catch it. As a result, the
// code behind an emitError call may not run. While an exception is being reported the throw is
// held back, so that the report can finish.
void XMLScanner::exitIfFatal(const XMLErrs::Codes toEmit)
{
    if (severityOf(toEmit) == XMLErrorReporter::ErrType_Fatal && fExitOnFirstFatal && !fReportingException)
        throw toEmit;
}

// Counting and reporting come before the exit, so an installed reporter is told of the error that
// ends the parse.
void XMLScanner::emitError(const XMLErrs::Codes toEmit)
{
    if (countAndCheck(toEmit))
        detail::reportMessage(*fErrorReporter, getScannerMsgLoader(), fReaderMgr, XMLUni::fgXMLErrDomain, toEmit,
            severityOf(toEmit));
    exitIfFatal(toEmit);
}

void XMLScanner::emitError(const XMLErrs::Codes toEmit, const XMLCh* const text1, const XMLCh* const text2,
    const XMLCh* const text3, const XMLCh* const text4)
{
    if (countAndCheck(toEmit))
        detail::reportMessage(*fErrorReporter, getScannerMsgLoader(), fReaderMgr, XMLUni::fgXMLErrDomain, toEmit,
            severityOf(toEmit), text1, text2, text3, text4);
    exitIfFatal(toEmit);
}

void XMLScanner::emitError(const XMLErrs::Codes toEmit, const char* const text1, const char* const text2,
    const char* const text3, const char* const text4)
{
    if (countAndCheck(toEmit))
        detail::reportMessage(*fErrorReporter, getScannerMsgLoader(), fReaderMgr, XMLUni::fgXMLErrDomain, toEmit,
            severityOf(toEmit), text1, text2, text3, text4);
    exitIfFatal(toEmit);
}

// Looks up why the reader manager last refused a push, so it has to be called before another push
// is tried. Any refusal other than amplification is reported as recursion, under the entity's
// name.
void XMLScanner::emitPushRefused(const XMLCh* const entityName)
{
    if (fReaderMgr.getLastRefusal() == ReaderMgr::Refused_Amplification) {
        XMLCh count[16];
        XMLString::binToText(fReaderMgr.getExpansionCount(), count, 15, 10);
        emitError(XMLErrs::ParserEncounteredMoreEntityExpansionsDocument, count);
        return;
    }
    emitError(XMLErrs::RecursiveEntityExpansion, entityName);
}

// Sets the flag first, so that a fatal code does not throw out of the handler that called this,
// such as the one in resolveSystemId. The flag is not cleared here. The exception's own severity
// selects the code, and anything that is neither a warning nor an error keeps the initial one.
void XMLScanner::reportException(const XMLException& toReport, const bool loadingGrammar)
{
    fReportingException = true;
    XMLErrs::Codes code = XMLErrs::ExceptionOccurredTypeMessage3;
    switch (toReport.getErrorType()) {
    case XMLErrorReporter::ErrType_Warning:
        // During a grammar load a warning is passed on as its message alone, without the
        // exception's type.
        if (loadingGrammar) {
            emitError(XMLErrs::Message, toReport.getMessage());
            return;
        }
        code = XMLErrs::ExceptionOccurredTypeMessage;
        break;
    case XMLErrorReporter::ErrType_Error:
        code = XMLErrs::ExceptionOccurredTypeMessage2;
        break;
    default:
        break;
    }
    emitError(code, toReport.getType(), toReport.getMessage());
}

// Useful only after all content has been scanned, since an ID may be declared later than its first
// use. An entry is reported if it was used but never declared; one that was declared and not used
// is fine. With validation on, fValidator must not be null.
void XMLScanner::checkIDRefs()
{
    RefHashTableOfEnumerator<XMLRefInfo> refEnum(fIdRefTable);
    while (refEnum.hasMoreElements()) {
        const XMLRefInfo& curRef = refEnum.nextElement();
        if (!curRef.getDeclared() && curRef.getUsed() && fValidate)
            fValidator->emitError(XMLValid::IDAttributeReferencedButNeverDeclared, curRef.getRefName());
    }
}

} // namespace tolvar
