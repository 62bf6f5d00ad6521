// The platform port: files on C streams, recursive mutexes, atomics, the
// millisecond clock, path handling with both slash kinds, and the factories
// Initialize asks for. The system services underneath are POSIX.
#include <tolvar/util/PlatformUtils.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLNetAccessor.hpp>
#include <tolvar/util/XMLPlatformUtilsException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/lcp/IconvTransService.hpp>
#include <tolvar/util/messages/InMemMsgLoader.hpp>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <new>

#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace tolvar {

namespace {

// ---------------------------------------------------------------------------
//  Mutex semaphores. A handle points to one of these; the block goes back to
//  the manager that supplied it, or to the global delete when it was made
//  before any manager was installed.
// ---------------------------------------------------------------------------
struct MutexSem {
    pthread_mutex_t fMutex;
    MemoryManager* fManager;
};

MutexSem* allocateMutexSem()
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    void* const block = manager ? manager->allocate(sizeof(MutexSem)) : ::operator new(sizeof(MutexSem));
    MutexSem* const sem = new (block) MutexSem;
    sem->fManager = manager;
    return sem;
}

void freeMutexSem(MutexSem* const sem)
{
    MemoryManager* const manager = sem->fManager;
    sem->~MutexSem();
    if (manager)
        manager->deallocate(sem);
    else
        ::operator delete(sem);
}

// The owner may request the semaphore again; each request needs a release.
int createMutexSem(MutexSem* const sem)
{
    pthread_mutexattr_t attr;
    int rc = pthread_mutexattr_init(&attr);
    if (rc != 0)
        return rc;
    rc = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    if (rc == 0)
        rc = pthread_mutex_init(&sem->fMutex, &attr);
    pthread_mutexattr_destroy(&attr);
    return rc;
}

pthread_mutex_t* mutexOf(void* const handle)
{
    return &static_cast<MutexSem*>(handle)->fMutex;
}

// ---------------------------------------------------------------------------
//  Files
// ---------------------------------------------------------------------------
FILE* streamOf(FileHandle handle)
{
    return static_cast<FILE*>(handle);
}

// Sizes and positions are 32-bit in the interface; larger ones are refused
// rather than wrapped.
unsigned int narrowFileOffset(const std::uint64_t value)
{
    if (value > UINT_MAX)
        ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotAscertainFileSize);
    return static_cast<unsigned int>(value);
}

// ---------------------------------------------------------------------------
//  Paths
// ---------------------------------------------------------------------------
const XMLCh gEmptyPath[] = { 0 };
const XMLCh gDotSlash[] = { '.', '/', 0 };

inline bool isSeparator(const XMLCh c)
{
    return c == '/' || c == '\\';
}

inline bool isAsciiLetter(const XMLCh c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::size_t pathLength(const XMLCh* const path)
{
    std::size_t len = 0;
    if (path) {
        while (path[len])
            ++len;
    }
    return len;
}

void copyUnits(XMLCh* const target, const XMLCh* const src, const std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        target[i] = src[i];
}

XMLCh* allocateUnits(const std::size_t count, MemoryManager* const manager)
{
    if (count > SIZE_MAX / sizeof(XMLCh))
        throw std::bad_alloc();
    return static_cast<XMLCh*>(manager->allocate(count * sizeof(XMLCh)));
}

const std::size_t gNotFound = static_cast<std::size_t>(-1);

// Index of the first separator of a separator, "..", separator run at or
// after from, or gNotFound.
std::size_t findSlashDotDotSlash(const XMLCh* const path, const std::size_t len, const std::size_t from)
{
    for (std::size_t p = from; p + 4 <= len; ++p) {
        if (isSeparator(path[p]) && path[p + 1] == '.' && path[p + 2] == '.' && isSeparator(path[p + 3]))
            return p;
    }
    return gNotFound;
}

// The current directory in the local code page, in a temporary of the
// installed manager; the buffer grows until the name fits.
char* currentDirectoryName(MemoryManager* const manager)
{
    std::size_t size = 256;
    for (;;) {
        char* const buf = static_cast<char*>(manager->allocate(size));
        if (getcwd(buf, size))
            return buf;
        const int err = errno;
        manager->deallocate(buf);
        if (err != ERANGE || size > SIZE_MAX / 2)
            ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotDetermineBasePathnameFile);
        size *= 2;
    }
}

// Appends the segments of src to the absolute path being built in out,
// dropping empty and "." segments and letting ".." take back the segment
// before it (never past the root).
void appendResolvedSegments(XMLCh* const out, std::size_t& outLen, const XMLCh* src)
{
    while (*src) {
        while (isSeparator(*src))
            ++src;
        const XMLCh* const segment = src;
        while (*src && !isSeparator(*src))
            ++src;
        const std::size_t segLen = static_cast<std::size_t>(src - segment);
        if (segLen == 0 || (segLen == 1 && segment[0] == '.'))
            continue;
        if (segLen == 2 && segment[0] == '.' && segment[1] == '.') {
            while (outLen > 0 && out[outLen - 1] != '/')
                --outLen;
            if (outLen > 0)
                --outLen;
            continue;
        }
        out[outLen++] = '/';
        copyUnits(out + outLen, segment, segLen);
        outLen += segLen;
    }
}

// The absolute form of path: against the current directory unless it begins
// with '/', with "." and ".." resolved by name alone, so the file need not
// exist. Separators come out as '/'.
XMLCh* resolveFullPath(const XMLCh* const path, MemoryManager* const manager)
{
    XMLCh* base = 0;
    if (path[0] != '/') {
        MemoryManager* const tempManager = XMLPlatformUtils::fgMemoryManager;
        char* const cwd = currentDirectoryName(tempManager);
        ArrayJanitor<char> janCwd(cwd, tempManager);
        base = XMLString::transcode(cwd, manager);
        if (!base)
            ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotDetermineBasePathnameFile);
    }
    ArrayJanitor<XMLCh> janBase(base, manager);

    const std::size_t baseLen = pathLength(base);
    const std::size_t pathLen = pathLength(path);
    // Each segment gains at most one separator; a lone root needs two units.
    XMLCh* const result = allocateUnits(baseLen + pathLen + 3, manager);
    std::size_t resultLen = 0;
    if (base)
        appendResolvedSegments(result, resultLen, base);
    appendResolvedSegments(result, resultLen, path);
    if (resultLen == 0)
        result[resultLen++] = '/';
    result[resultLen] = 0;
    return result;
}

// The name in the local code page, from manager (the global array new
// without one), or null when the locale cannot write it exactly: a
// character it lacks comes out as '?', which could name another file.
char* localFileName(const XMLCh* const fileName, MemoryManager* const manager)
{
    ArrayJanitor<char> localName(
        manager ? XMLString::transcode(fileName, manager) : XMLString::transcode(fileName), manager);
    ArrayJanitor<XMLCh> back(
        manager ? XMLString::transcode(localName.get(), manager) : XMLString::transcode(localName.get()), manager);
    return XMLString::equals(back.get(), fileName) ? localName.release() : 0;
}

} // namespace

// ---------------------------------------------------------------------------
//  Files
// ---------------------------------------------------------------------------
FileHandle XMLPlatformUtils::openFile(const char* const fileName)
{
    if (!fileName)
        return 0;
    FILE* const stream = std::fopen(fileName, "rb");
    // Readers ask for large blocks: unbuffered, each read goes straight
    // into the caller's buffer, without a stream buffer to allocate and
    // fill first.
    if (stream)
        std::setvbuf(stream, 0, _IONBF, 0);
    return stream;
}

FileHandle XMLPlatformUtils::openFile(const XMLCh* const fileName)
{
    if (!fileName)
        return 0;
    char* const localName = localFileName(fileName, fgMemoryManager);
    ArrayJanitor<char> janName(localName, fgMemoryManager);
    return openFile(localName);
}

FileHandle XMLPlatformUtils::openFileToWrite(const char* const fileName)
{
    if (!fileName)
        return 0;
    FILE* const stream = std::fopen(fileName, "wb");
    // Writers batch their bytes themselves. Unbuffered, a write that fails
    // says so at once instead of when the file is closed.
    if (stream)
        std::setvbuf(stream, 0, _IONBF, 0);
    return stream;
}

FileHandle XMLPlatformUtils::openFileToWrite(const XMLCh* const fileName)
{
    if (!fileName)
        return 0;
    char* const localName = localFileName(fileName, 0);
    ArrayJanitor<char> janName(localName);
    return openFileToWrite(localName);
}

FileHandle XMLPlatformUtils::openStdInHandle()
{
    const int fd = dup(0);
    if (fd < 0)
        return 0;
    FILE* const stream = fdopen(fd, "rb");
    if (!stream)
        close(fd);
    return stream;
}

void XMLPlatformUtils::closeFile(FileHandle theFile)
{
    if (!theFile || std::fclose(streamOf(theFile)) != 0)
        ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotCloseFile);
}

unsigned int XMLPlatformUtils::fileSize(FileHandle theFile)
{
    struct stat info;
    if (!theFile || fstat(fileno(streamOf(theFile)), &info) != 0 || info.st_size < 0)
        ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotAscertainFileSize);
    return narrowFileOffset(static_cast<std::uint64_t>(info.st_size));
}

unsigned int XMLPlatformUtils::curFilePos(FileHandle theFile)
{
    const long pos = theFile ? std::ftell(streamOf(theFile)) : -1L;
    if (pos < 0)
        ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotQueryCurrentFilePosition);
    return narrowFileOffset(static_cast<std::uint64_t>(pos));
}

unsigned int XMLPlatformUtils::readFileBuffer(FileHandle theFile, const unsigned int toRead, XMLByte* const toFill)
{
    FILE* const stream = streamOf(theFile);
    if (!stream || (toRead && !toFill))
        ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotReadDataFromFile);
    // The end of a file, once met, stays the end (as for fgetc) until the
    // stream is repositioned: a reader that asks again reads no more.
    const std::size_t got = toRead && !std::feof(stream) ? std::fread(toFill, 1, toRead, stream) : 0;
    if (std::ferror(stream))
        ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotReadDataFromFile);
    return static_cast<unsigned int>(got);
}

void XMLPlatformUtils::writeBufferToFile(FileHandle theFile, const int toWrite, const XMLByte* const toFlush)
{
    FILE* const stream = streamOf(theFile);
    if (!stream || toWrite < 1 || !toFlush)
        return;
    std::fwrite(toFlush, 1, static_cast<std::size_t>(toWrite), stream);
    if (std::ferror(stream))
        ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotWriteDataFile);
}

void XMLPlatformUtils::resetFile(FileHandle theFile)
{
    if (!theFile || std::fseek(streamOf(theFile), 0, SEEK_SET) != 0)
        ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotResetFileBeginning);
}

// ---------------------------------------------------------------------------
//  Paths
// ---------------------------------------------------------------------------
XMLCh* XMLPlatformUtils::getFullPath(const XMLCh* const srcPath, MemoryManager* const manager)
{
    return resolveFullPath(srcPath ? srcPath : gEmptyPath, manager);
}

XMLCh* XMLPlatformUtils::getCurrentDirectory(MemoryManager* const manager)
{
    return getFullPath(gDotSlash, manager);
}

bool XMLPlatformUtils::isRelative(const XMLCh* const toCheck)
{
    if (!toCheck || !toCheck[0])
        return false;
    if (toCheck[0] == '/')
        return false;
    if (toCheck[1] == ':' && isAsciiLetter(toCheck[0]))
        return false;
    if (toCheck[0] == '\\' && toCheck[1] == '\\')
        return false;
    return true;
}

XMLCh* XMLPlatformUtils::weavePaths(const XMLCh* const basePath, const XMLCh* const relativePath)
{
    const std::size_t baseLen = pathLength(basePath);
    const std::size_t relLen = pathLength(relativePath);
    XMLCh* const result = allocateUnits(baseLen + relLen + 2, fgMemoryManager);

    std::size_t lastSep = baseLen;
    for (std::size_t i = baseLen; i > 0; --i) {
        if (isSeparator(basePath[i - 1])) {
            lastSep = i - 1;
            break;
        }
    }
    if (lastSep == baseLen) {
        // No base, or a base without a directory: the relative path as it is.
        copyUnits(result, relativePath ? relativePath : gEmptyPath, relLen + 1);
        return result;
    }

    copyUnits(result, basePath, lastSep + 1);
    copyUnits(result + lastSep + 1, relativePath ? relativePath : gEmptyPath, relLen + 1);
    removeDotSlash(result);
    removeDotDotSlash(result);
    return result;
}

void XMLPlatformUtils::removeDotSlash(XMLCh* const srcPath)
{
    if (!srcPath || !srcPath[0])
        return;
    // The write position never passes the read position, so the units still
    // to be examined are always the original ones.
    std::size_t from = 0;
    std::size_t to = 0;
    while (srcPath[from]) {
        if (isSeparator(srcPath[from]) && srcPath[from + 1] == '.' && isSeparator(srcPath[from + 2])) {
            from += 2;
            continue;
        }
        srcPath[to++] = srcPath[from++];
    }
    srcPath[to] = 0;
}

void XMLPlatformUtils::removeDotDotSlash(XMLCh* const srcPath)
{
    if (!srcPath)
        return;
    std::size_t len = pathLength(srcPath);
    std::size_t offset = 1;
    for (;;) {
        const std::size_t i = findSlashDotDotSlash(srcPath, len, offset);
        if (i == gNotFound)
            break;

        // The separator before the segment that precedes the "/..".
        std::size_t s = gNotFound;
        for (std::size_t p = i - 1; p-- > 0;) {
            if (isSeparator(srcPath[p])) {
                s = p;
                break;
            }
        }

        const bool segmentIsDotDot = s != gNotFound && s + 3 == i && srcPath[s + 1] == '.' && srcPath[s + 2] == '.';
        if (s == gNotFound || segmentIsDotDot) {
            offset += 4;
            continue;
        }

        // Drop the separator at s through the two dots; the separator after
        // them takes its place.
        copyUnits(srcPath + s, srcPath + i + 3, len - (i + 3) + 1);
        len -= i + 3 - s;
        offset = s == 0 ? 1 : s;
    }
}

int XMLPlatformUtils::searchSlashDotDotSlash(const XMLCh* const srcPath)
{
    if (!srcPath)
        return -1;
    const std::size_t found = findSlashDotDotSlash(srcPath, pathLength(srcPath), 0);
    if (found == gNotFound || found > static_cast<std::size_t>(INT_MAX))
        return -1;
    return static_cast<int>(found);
}

// ---------------------------------------------------------------------------
//  Mutexes
// ---------------------------------------------------------------------------
void* XMLPlatformUtils::makeMutex()
{
    MutexSem* const sem = allocateMutexSem();
    if (createMutexSem(sem) != 0) {
        freeMutexSem(sem);
        ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotCreateMutex);
    }
    return sem;
}

void XMLPlatformUtils::lockMutex(void* const mtxHandle)
{
    if (!mtxHandle)
        return;
    if (pthread_mutex_lock(mutexOf(mtxHandle)) != 0)
        ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotLockMutex);
}

void XMLPlatformUtils::unlockMutex(void* const mtxHandle)
{
    if (!mtxHandle)
        return;
    if (pthread_mutex_unlock(mutexOf(mtxHandle)) != 0)
        ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotUnlockMutex);
}

// A mutex still held is refused and stays valid, so it can be closed once
// it is released.
void XMLPlatformUtils::closeMutex(void* const mtxHandle)
{
    if (!mtxHandle)
        return;
    if (pthread_mutex_destroy(mutexOf(mtxHandle)) != 0)
        ThrowXML(XMLPlatformUtilsException, XMLExcepts::CouldNotDestroyMutex);
    freeMutexSem(static_cast<MutexSem*>(mtxHandle));
}

// ---------------------------------------------------------------------------
//  Atomics and clock
// ---------------------------------------------------------------------------

// Release on success publishes the object behind the new pointer to readers
// that use loadInstalled; acquire on either outcome lets a loser use the
// winner's object.
void* XMLPlatformUtils::compareAndSwap(void** toFill, const void* const newValue, const void* const toCompare)
{
    void* found = const_cast<void*>(toCompare);
    __atomic_compare_exchange_n(toFill, &found, const_cast<void*>(newValue), false, __ATOMIC_ACQ_REL,
        __ATOMIC_ACQUIRE);
    return found;
}

int XMLPlatformUtils::atomicIncrement(int& location)
{
    return __atomic_add_fetch(&location, 1, __ATOMIC_SEQ_CST);
}

int XMLPlatformUtils::atomicDecrement(int& location)
{
    return __atomic_sub_fetch(&location, 1, __ATOMIC_SEQ_CST);
}

unsigned int XMLPlatformUtils::getCurrentMillis()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t millis = static_cast<std::uint64_t>(now.tv_sec) * 1000u
        + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<unsigned int>(millis);
}

// ---------------------------------------------------------------------------
//  Services for Initialize
// ---------------------------------------------------------------------------
void XMLPlatformUtils::platformInit()
{
}

void XMLPlatformUtils::platformTerm()
{
}

XMLTransService* XMLPlatformUtils::makeTransService()
{
    return new (fgMemoryManager) IconvTransService();
}

XMLNetAccessor* XMLPlatformUtils::makeNetAccessor()
{
    return 0;
}

XMLMsgLoader* XMLPlatformUtils::loadAMsgSet(const XMLCh* const msgDomain)
{
    return new (fgMemoryManager) InMemMsgLoader(msgDomain);
}

} // namespace tolvar
