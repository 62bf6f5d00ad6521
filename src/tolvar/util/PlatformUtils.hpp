// Start and stop of the library, its process-wide state, and the platform
// services (files, mutexes, paths, atomics, clock) that the rest of the
// library reaches through static members only.
#ifndef TOLVAR_UTIL_PLATFORMUTILS_HPP
#define TOLVAR_UTIL_PLATFORMUTILS_HPP

#include <tolvar/util/PanicHandler.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

class DefaultPanicHandler;
class MemoryManager;
class XMLMsgLoader;
class XMLNetAccessor;
class XMLTransService;

class XMLPlatformUtils {
public:
    // Process-wide state, made by the outermost Initialize and destroyed by
    // the last Terminate.
    static MemoryManager* fgMemoryManager;
    static bool fgMemMgrAdopted;
    static XMLTransService* fgTransService;
    static XMLNetAccessor* fgNetAccessor;
    static PanicHandler* fgUserPanicHandler;
    static DefaultPanicHandler* fgDefaultPanicHandler;

    // Start and stop; calls nest, and only the outermost pair does the work.
    static void Initialize(const char* const locale = XMLUni::fgTolvarcDefaultLocale,
        const char* const nlsHome = 0, PanicHandler* const panicHandler = 0,
        MemoryManager* const memoryManager = 0);
    static void Terminate();

    // Hands the reason to the application's handler, else to the default one.
    static void panic(const PanicHandler::PanicReasons reason);

    // Files. Opening returns null on failure; other failures throw
    // XMLPlatformUtilsException.
    static FileHandle openFile(const char* const fileName);
    static FileHandle openFile(const XMLCh* const fileName);
    static FileHandle openFileToWrite(const char* const fileName);
    static FileHandle openFileToWrite(const XMLCh* const fileName);
    static FileHandle openStdInHandle();
    static void closeFile(FileHandle theFile);
    static unsigned int fileSize(FileHandle theFile);
    static unsigned int curFilePos(FileHandle theFile);
    static unsigned int readFileBuffer(FileHandle theFile, const unsigned int toRead, XMLByte* const toFill);
    static void writeBufferToFile(FileHandle theFile, const int toWrite, const XMLByte* const toFlush);
    static void resetFile(FileHandle theFile);

    // Paths; both slash kinds are separators.
    static XMLCh* getFullPath(const XMLCh* const srcPath, MemoryManager* const manager = fgMemoryManager);
    static XMLCh* getCurrentDirectory(MemoryManager* const manager = fgMemoryManager);
    static bool isRelative(const XMLCh* const toCheck);
    static XMLCh* weavePaths(const XMLCh* const basePath, const XMLCh* const relativePath);
    static void removeDotSlash(XMLCh* const srcPath);
    static void removeDotDotSlash(XMLCh* const srcPath);
    static int searchSlashDotDotSlash(const XMLCh* const srcPath);

    // Mutexes; the owner may lock again.
    static void* makeMutex();
    static void lockMutex(void* const mtxHandle);
    static void unlockMutex(void* const mtxHandle);
    static void closeMutex(void* const mtxHandle);

    // Atomically stores newValue in *toFill when it holds toCompare; returns
    // the value found there.
    static void* compareAndSwap(void** toFill, const void* const newValue, const void* const toCompare);
    static int atomicIncrement(int& location);
    static int atomicDecrement(int& location);

    // Milliseconds of a monotonic clock, wrapping after 2^32.
    static unsigned int getCurrentMillis();

    // A new message loader for a domain; the caller owns it.
    static XMLMsgLoader* loadMsgSet(const XMLCh* const msgDomain);

    // Treat NEL and U+2028 as line ends in XML 1.0 documents; once on, it
    // stays on for the life of the process.
    static void recognizeNEL(bool state);
    static bool isNELRecognized();

    // Accept only registered IANA encoding names.
    static void strictIANAEncoding(const bool state);
    static bool isStrictIANAEncoding();

private:
    XMLPlatformUtils() = delete;

    // Destroys what the outermost Initialize made after raising the count,
    // in Terminate's order, but leaves the memory manager installed.
    static void tearDown();

    // Provided by the platform port.
    static void platformInit();
    static void platformTerm();
    static XMLTransService* makeTransService();
    static XMLNetAccessor* makeNetAccessor();
    static XMLMsgLoader* loadAMsgSet(const XMLCh* const msgDomain);
};

// Reads a static that XMLPlatformUtils::compareAndSwap installs, so a thread
// that sees the pointer also sees the object it points to.
template <class T>
inline T* loadInstalled(T* const& slot)
{
    return __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
}

} // namespace tolvar

#endif
