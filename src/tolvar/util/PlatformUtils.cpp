#include <tolvar/util/PlatformUtils.hpp>

#include <tolvar/framework/MemoryManagerImpl.hpp>
#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/DefaultPanicHandler.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLLCPTranscoder.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMLNetAccessor.hpp>
#include <tolvar/util/XMLPlatformUtilsException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLTransService.hpp>

namespace tolvar {

MemoryManager* XMLPlatformUtils::fgMemoryManager = 0;
bool XMLPlatformUtils::fgMemMgrAdopted = true;
XMLTransService* XMLPlatformUtils::fgTransService = 0;
XMLNetAccessor* XMLPlatformUtils::fgNetAccessor = 0;
PanicHandler* XMLPlatformUtils::fgUserPanicHandler = 0;
DefaultPanicHandler* XMLPlatformUtils::fgDefaultPanicHandler = 0;

namespace {

// Nesting count of Initialize; at this value further calls do nothing.
int initializeCount = 0;
const int kMaxInitializeCount = 0x7fffffff;

} // namespace

void XMLPlatformUtils::Initialize(const char* const locale, const char* const nlsHome,
    PanicHandler* const panicHandler, MemoryManager* const memoryManager)
{
    if (initializeCount == kMaxInitializeCount)
        return;

    if (!fgMemoryManager) {
        if (memoryManager) {
            fgMemoryManager = memoryManager;
            fgMemMgrAdopted = false;
        } else {
            fgMemoryManager = new MemoryManagerImpl();
            fgMemMgrAdopted = true;
        }
    }

    if (++initializeCount > 1)
        return;

    // A step that fails leaves nothing behind but the memory manager, so a
    // later Initialize starts afresh.
    try {
        if (panicHandler)
            fgUserPanicHandler = panicHandler;
        else
            fgDefaultPanicHandler = new DefaultPanicHandler();

        platformInit();
        gXMLCleanupListMutex = new XMLMutex();

        fgTransService = makeTransService();
        if (!fgTransService) {
            panic(PanicHandler::Panic_TransServiceMissing);
            ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotCreateDefaultTranscoder);
        }
        fgTransService->initTransService();

        XMLLCPTranscoder* lcp = fgTransService->makeNewLCPTranscoder();
        if (!lcp) {
            panic(PanicHandler::Panic_LocalTranscoderMissing);
            ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotCreateDefaultTranscoder);
        }
        XMLString::initString(lcp, fgMemoryManager);

        fgNetAccessor = makeNetAccessor();

        XMLMsgLoader::setLocale(locale);
        XMLMsgLoader::setNLSHome(nlsHome);
    } catch (...) {
        // An exception's texts live in the memory manager, which stays.
        tearDown();
        throw;
    }
}

void XMLPlatformUtils::tearDown()
{
    delete fgNetAccessor;
    fgNetAccessor = 0;

    XMLString::termString();

    delete fgTransService;
    fgTransService = 0;

    while (gXMLCleanupList)
        gXMLCleanupList->runAndRemove();

    delete gXMLCleanupListMutex;
    gXMLCleanupListMutex = 0;

    platformTerm();

    XMLMsgLoader::setLocale(0);
    XMLMsgLoader::setNLSHome(0);

    delete fgDefaultPanicHandler;
    fgDefaultPanicHandler = 0;
    fgUserPanicHandler = 0;

    initializeCount = 0;
}

void XMLPlatformUtils::Terminate()
{
    if (initializeCount == 0)
        return;
    if (--initializeCount > 0)
        return;

    tearDown();

    if (fgMemMgrAdopted)
        delete fgMemoryManager;
    fgMemoryManager = 0;
    fgMemMgrAdopted = true;
}

void XMLPlatformUtils::panic(const PanicHandler::PanicReasons reason)
{
    if (fgUserPanicHandler) {
        fgUserPanicHandler->panic(reason);
    } else if (fgDefaultPanicHandler) {
        fgDefaultPanicHandler->panic(reason);
    } else {
        // No handler is installed before the first Initialize or after the
        // last Terminate: behave as the default one does.
        DefaultPanicHandler handler;
        handler.panic(reason);
    }
}

XMLMsgLoader* XMLPlatformUtils::loadMsgSet(const XMLCh* const msgDomain)
{
    return loadAMsgSet(msgDomain);
}

void XMLPlatformUtils::recognizeNEL(bool state)
{
    if (initializeCount == 0)
        return;
    if (state) {
        if (!XMLChar1_0::enableNEL)
            XMLChar1_0::enableNELWS();
    } else if (XMLChar1_0::enableNEL) {
        ThrowXML(RuntimeException, XMLExcepts::EnablingNELOptionOnlyCalledOnce);
    }
}

bool XMLPlatformUtils::isNELRecognized()
{
    return XMLChar1_0::enableNEL != 0;
}

void XMLPlatformUtils::strictIANAEncoding(const bool state)
{
    if (initializeCount > 0 && fgTransService)
        fgTransService->strictIANAEncoding(state);
}

bool XMLPlatformUtils::isStrictIANAEncoding()
{
    if (initializeCount > 0 && fgTransService)
        return fgTransService->isStrictIANAEncoding();
    return false;
}

} // namespace tolvar
