/*
 * Holds an exception's code, source position and message, with both strings as its own copies from
 * the global memory manager. loadExceptText stores the code, gets the shared loader, fills a stack
 * buffer and passes it to adoptMessage, which keeps a copy; when no loader or text is to be had, a
 * built-in message takes its place. The loader and its mutex are made on first use and enlisted
 * for cleanup, whose routines delete them and null the pointers, so that a later use makes them
 * again.
 */
#include <tolvar/util/XMLException.hpp>

#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMLMutexLock.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

namespace {

// The exception domain's loader, made on first use under its own mutex.
XMLMsgLoader* sMsgLoader = 0;
XMLMutex* sMsgMutex = 0;
CleanupEntry sMsgLoaderCleanup;
CleanupEntry sMsgMutexCleanup;

// Set while this thread makes the mutex or the loader: an exception raised
// by that work (a mutex that cannot be made) must not try again, or it
// would recurse without end; it gets the fall-back text instead.
thread_local bool tMakingLoader = false;

const XMLCh gDefaultMsg[] = { 'C', 'o', 'u', 'l', 'd', ' ', 'n', 'o', 't', ' ', 'l', 'o', 'a', 'd', ' ', 'm',
    'e', 's', 's', 'a', 'g', 'e', 0 };

// Room for the texts: 2047 units without replacements, 4095 with them.
const unsigned int kMsgSize = 2047;
const unsigned int kLongMsgSize = 4095;

// Sets the thread's flag for one scope, so that it is cleared on a return and also when an
// exception leaves. It does not count nesting: an inner object would clear the flag too early, so
// getExceptionMsgLoader tests the flag before making one.
class MakingLoader {
public:
    MakingLoader() { tMakingLoader = true; }
    ~MakingLoader() { tMakingLoader = false; }
    MakingLoader(const MakingLoader&) = delete;
    MakingLoader& operator=(const MakingLoader&) = delete;
};

// Works without a lock: a thread that finds no mutex builds a candidate, and the compare-and-swap
// stores it only if the pointer is still null. When two threads race, one gets null back and
// enlists the cleanup; the other gets the winner's mutex, deletes its own and uses that.
XMLMutex* getExceptionMsgMutex()
{
    XMLMutex* mutex = loadInstalled(sMsgMutex);
    if (mutex)
        return mutex;

    XMLMutex* candidate = new XMLMutex();
    void* found = XMLPlatformUtils::compareAndSwap(reinterpret_cast<void**>(&sMsgMutex), candidate, 0);
    if (found) {
        delete candidate;
        return static_cast<XMLMutex*>(found);
    }
    sMsgMutexCleanup.enlist(XMLException::reinitMsgMutex);
    return candidate;
}

// Null only when an application's panic handler returned from the panic
// for a loader that could not be made.
XMLMsgLoader* getExceptionMsgLoader()
{
    if (tMakingLoader)
        return 0;
    // Stands before the lock so that the flag covers making and taking the mutex and, as locals
    // are destroyed in reverse order, releasing it too.
    MakingLoader making;
    XMLMutexLock lock(getExceptionMsgMutex());
    // Tested under the lock: a thread that waited while another loaded the set finds the pointer
    // filled.
    if (!sMsgLoader) {
        sMsgLoader = XMLPlatformUtils::loadMsgSet(XMLUni::fgExceptDomain);
        if (!sMsgLoader) {
            XMLPlatformUtils::panic(PanicHandler::Panic_MessageDomainNotLoadable);
            return 0;
        }
        sMsgLoaderCleanup.enlist(XMLException::reinitMsgLoader);
    }
    return sMsgLoader;
}

// Loads the text of a code with its replacement texts (XMLCh or char) into
// a buffer of kLongMsgSize + 1 units.
template <class TText>
bool loadWithTexts(const XMLExcepts::Codes toLoad, XMLCh* const text, const TText* const text1,
    const TText* const text2, const TText* const text3, const TText* const text4)
{
    XMLMsgLoader* loader = getExceptionMsgLoader();
    return loader && loader->loadMsg(toLoad, text, kLongMsgSize, text1, text2, text3, text4);
}

char* copySrcFile(const char* const srcFile)
{
    return srcFile ? XMLString::replicate(srcFile, XMLPlatformUtils::fgMemoryManager) : 0;
}

} // namespace

// Takes no lock, so no other thread may be loading a message while it runs.
void XMLException::reinitMsgLoader()
{
    delete sMsgLoader;
    sMsgLoader = 0;
}

void XMLException::reinitMsgMutex()
{
    delete sMsgMutex;
    sMsgMutex = 0;
}

XMLException::XMLException()
    : fCode(XMLExcepts::NoError)
    , fSrcFile(0)
    , fSrcLine(0)
    , fMsg(0)
{
}

XMLException::XMLException(const char* const srcFile, const unsigned int srcLine)
    : fCode(XMLExcepts::NoError)
    , fSrcFile(copySrcFile(srcFile))
    , fSrcLine(srcLine)
    , fMsg(0)
{
}

XMLException::XMLException(const XMLException& toCopy)
    : XMemory(toCopy)
    , fCode(toCopy.fCode)
    , fSrcFile(copySrcFile(toCopy.fSrcFile))
    , fSrcLine(toCopy.fSrcLine)
    , fMsg(XMLString::replicate(toCopy.fMsg, XMLPlatformUtils::fgMemoryManager))
{
}

XMLException& XMLException::operator=(const XMLException& toAssign)
{
    if (this == &toAssign)
        return *this;
    // Both copies are made before the old strings are released, so a copy that throws leaves the
    // object with its old strings intact.
    char* newFile = copySrcFile(toAssign.fSrcFile);
    XMLCh* newMsg = XMLString::replicate(toAssign.fMsg, XMLPlatformUtils::fgMemoryManager);
    XMLPlatformUtils::fgMemoryManager->deallocate(fSrcFile);
    XMLPlatformUtils::fgMemoryManager->deallocate(fMsg);
    fSrcFile = newFile;
    fMsg = newMsg;
    fSrcLine = toAssign.fSrcLine;
    fCode = toAssign.fCode;
    return *this;
}

XMLException::~XMLException()
{
    XMLPlatformUtils::fgMemoryManager->deallocate(fMsg);
    XMLPlatformUtils::fgMemoryManager->deallocate(fSrcFile);
}

void XMLException::setPosition(const char* const file, const unsigned int line)
{
    char* newFile = copySrcFile(file);
    XMLPlatformUtils::fgMemoryManager->deallocate(fSrcFile);
    fSrcFile = newFile;
    fSrcLine = line;
}

// Copies even the built-in text, because the destructor hands fMsg back to the memory manager.
// Copying before the release also lets text be the current fMsg.
void XMLException::adoptMessage(const XMLCh* const text)
{
    XMLCh* copy = XMLString::replicate(text, XMLPlatformUtils::fgMemoryManager);
    XMLPlatformUtils::fgMemoryManager->deallocate(fMsg);
    fMsg = copy;
}

void XMLException::loadExceptText(const XMLExcepts::Codes toLoad)
{
    // Set first, so the code is right even when the text falls back to the default.
    fCode = toLoad;
    XMLCh text[kMsgSize + 1];
    XMLMsgLoader* loader = getExceptionMsgLoader();
    if (loader && loader->loadMsg(toLoad, text, kMsgSize))
        adoptMessage(text);
    else
        adoptMessage(gDefaultMsg);
}

void XMLException::loadExceptText(const XMLExcepts::Codes toLoad, const XMLCh* const text1,
    const XMLCh* const text2, const XMLCh* const text3, const XMLCh* const text4)
{
    fCode = toLoad;
    XMLCh text[kLongMsgSize + 1];
    adoptMessage(loadWithTexts(toLoad, text, text1, text2, text3, text4) ? text : gDefaultMsg);
}

void XMLException::loadExceptText(const XMLExcepts::Codes toLoad, const char* const text1,
    const char* const text2, const char* const text3, const char* const text4)
{
    fCode = toLoad;
    XMLCh text[kLongMsgSize + 1];
    adoptMessage(loadWithTexts(toLoad, text, text1, text2, text3, text4) ? text : gDefaultMsg);
}

} // namespace tolvar
