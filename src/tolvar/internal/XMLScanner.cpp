#include <tolvar/internal/XMLScanner.hpp>

#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/MessageReporting.hpp>
#include <tolvar/framework/URLInputSource.hpp>
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMLMutexLock.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLURL.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/XMLValid.hpp>

namespace tolvar {

namespace {

// The scanner mutex guards the scanner-id counter and the making of the
// errors domain's loader.
detail::DomainLoader sScannerLoader {};
unsigned int sScannerIdCounter = 0;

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
    if (code >= XMLErrs::W_Start && code <= XMLErrs::W_End)
        return XMLErrorReporter::ErrType_Warning;
    if (code >= XMLErrs::E_Start && code <= XMLErrs::E_End)
        return XMLErrorReporter::ErrType_Error;
    if (code >= XMLErrs::F_Start && code <= XMLErrs::F_End)
        return XMLErrorReporter::ErrType_Fatal;
    return XMLErrorReporter::ErrTypes_Unknown;
}

XMLCh* copyOf(const XMLCh* const text, MemoryManager* const manager)
{
    return XMLString::replicate(text, manager);
}

void replaceCopy(XMLCh*& field, const XMLCh* const text, MemoryManager* const manager)
{
    XMLCh* const newCopy = copyOf(text, manager);
    manager->deallocate(field);
    field = newCopy;
}

} // namespace

void XMLScanner::reinitScannerMutex()
{
    delete sScannerLoader.mutex;
    sScannerLoader.mutex = 0;
    // Scanners live within one Initialize and Terminate: the next ones
    // count from 1 again.
    sScannerIdCounter = 0;
}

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
    try {
        commonInit();
    } catch (...) {
        cleanUp();
        throw;
    }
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
        XMLMutexLock lock(getScannerMutex());
        fScannerId = ++sScannerIdCounter;
    }
    fAttrList = new (fMemoryManager) RefVectorOf<XMLAttr>(32, true, fMemoryManager);
    fIdRefTable = new (fMemoryManager) RefHashTableOf<XMLRefInfo>(109, true, fMemoryManager);
}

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
    fURIStringPool = stringPool;
    fEmptyNamespaceId = fURIStringPool->addOrFind(XMLUni::fgZeroLenString);
    fUnknownURIId = fURIStringPool->addOrFind(XMLUni::fgUnknownURIName);
    fXMLNamespaceId = fURIStringPool->addOrFind(XMLUni::fgXMLURIName);
    fXMLNSNamespaceId = fURIStringPool->addOrFind(XMLUni::fgXMLNSURIName);
}

const XMLCh* XMLScanner::getURIText(const unsigned int uriId) const
{
    if (fURIStringPool && fURIStringPool->exists(uriId))
        return fURIStringPool->getValueForId(uriId);
    return XMLUni::fgZeroLenString;
}

bool XMLScanner::getURIText(const unsigned int uriId, XMLBuffer& uriBufToFill) const
{
    if (!fURIStringPool || !fURIStringPool->exists(uriId))
        return false;
    uriBufToFill.set(fURIStringPool->getValueForId(uriId));
    return true;
}

void XMLScanner::setValidator(XMLValidator* const valToAdopt)
{
    if (fOutsideValidator && fValidator && fValidator != valToAdopt)
        delete fValidator;
    fValidator = valToAdopt;
    fOutsideValidator = true;
    if (valToAdopt)
        initValidator(valToAdopt);
}

void XMLScanner::initValidator(XMLValidator* const theValidator)
{
    theValidator->setScannerInfo(this, &fReaderMgr, &fBufferPool);
    theValidator->setErrorReporter(fErrorReporter);
}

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

void XMLScanner::setSecurityManager(SecurityManager* const securityManager)
{
    fSecurityManager = securityManager;
    fReaderMgr.setSecurityManager(securityManager);
    if (securityManager) {
        fEntityExpansionLimit = securityManager->getEntityExpansionLimit();
        fEntityExpansionCount = 0;
    }
}

unsigned int XMLScanner::getSrcOffset() const
{
    const XMLReader* const reader = fReaderMgr.getCurrentReader();
    return reader ? reader->getSrcOffset() : 0;
}

// ---------------------------------------------------------------------------
//  Entry points
// ---------------------------------------------------------------------------

// A relative id is a local file, an absolute one a URL; with strict URI
// conformance a relative or malformed id is refused as an exception report.
InputSource* XMLScanner::resolveSystemId(const XMLCh* const systemId)
{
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
            if (!fStandardUriConformant)
                return new (fMemoryManager) LocalFileInputSource(systemId, fMemoryManager);
            fReportingException = true;
            emitError(XMLErrs::ExceptionOccurredTypeMessage3, e.getType(), e.getMessage());
            return 0;
        }
    } catch (const XMLException& e) {
        reportException(e);
        return 0;
    }
}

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
    ++fSequenceId;
    const bool started = runGuarded([&] { beginDocument(src); });
    if (!started)
        return false;
    toFill.set(fScannerId, fSequenceId);
    return true;
}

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

bool XMLScanner::isLegalToken(const XMLPScanToken& toCheck) const
{
    return toCheck.getScannerId() == fScannerId && toCheck.getSequenceId() == fSequenceId;
}

void XMLScanner::scanReset(XMLPScanToken& token)
{
    if (!isLegalToken(token))
        ThrowXML(RuntimeException, XMLExcepts::CallScanNextIllegalTime);
    fReaderMgr.reset();
    ++fSequenceId;
    fErrorCount = 0;
}

// For now the prolog holds nothing but white space: it is skipped up to the
// first other character.
void XMLScanner::scanProlog()
{
    fReaderMgr.skipPastSpaces();
}

// ---------------------------------------------------------------------------
//  Errors
// ---------------------------------------------------------------------------

bool XMLScanner::countAndCheck(const XMLErrs::Codes toEmit)
{
    if (severityOf(toEmit) != XMLErrorReporter::ErrType_Warning)
        ++fErrorCount;
    return fErrorReporter != 0;
}

void XMLScanner::exitIfFatal(const XMLErrs::Codes toEmit)
{
    if (severityOf(toEmit) == XMLErrorReporter::ErrType_Fatal && fExitOnFirstFatal && !fReportingException)
        throw toEmit;
}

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

void XMLScanner::reportException(const XMLException& toReport)
{
    fReportingException = true;
    XMLErrs::Codes code = XMLErrs::ExceptionOccurredTypeMessage3;
    switch (toReport.getErrorType()) {
    case XMLErrorReporter::ErrType_Warning:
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
