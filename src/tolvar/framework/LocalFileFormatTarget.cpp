#include <tolvar/framework/LocalFileFormatTarget.hpp>

#include <tolvar/framework/FormatBufferSupport.hpp>
#include <tolvar/util/IOException.hpp>

#include <climits>
#include <cstring>

namespace tolvar {

namespace {

constexpr unsigned int kInitialCapacity = 1023;

template <class TChar>
FileHandle openOrThrow(const TChar* const fileName)
{
    const FileHandle file = XMLPlatformUtils::openFileToWrite(fileName);
    if (!file)
        ThrowXML1(IOException, XMLExcepts::CouldNotOpenFile, fileName);
    return file;
}

} // namespace

LocalFileFormatTarget::LocalFileFormatTarget(const XMLCh* const fileName, MemoryManager* const manager)
    : LocalFileFormatTarget(openOrThrow(fileName), manager)
{
}

LocalFileFormatTarget::LocalFileFormatTarget(const char* const fileName, MemoryManager* const manager)
    : LocalFileFormatTarget(openOrThrow(fileName), manager)
{
}

LocalFileFormatTarget::LocalFileFormatTarget(const FileHandle file, MemoryManager* const manager)
    : fFile(file)
    , fBuffer(0)
    , fBufferedCount(0)
    , fBufferCapacity(kInitialCapacity)
    , fMemoryManager(manager)
{
    try {
        fBuffer = detail::allocateFormatBuffer(fBufferCapacity, fMemoryManager);
    } catch (...) {
        // No destructor runs for a constructor that throws.
        try {
            XMLPlatformUtils::closeFile(fFile);
        } catch (...) {
        }
        throw;
    }
    fBuffer[0] = 0;
}

LocalFileFormatTarget::~LocalFileFormatTarget()
{
    // A destructor must not throw: the write and close errors that only
    // flush could have reported are dropped here.
    try {
        flushBuffer();
    } catch (...) {
    }
    try {
        XMLPlatformUtils::closeFile(fFile);
    } catch (...) {
    }
    fMemoryManager->deallocate(fBuffer);
}

void LocalFileFormatTarget::writeChars(const XMLByte* const toWrite, const unsigned int count, XMLFormatter* const)
{
    if (!count)
        return;
    insureCapacity(count);
    std::memcpy(fBuffer + fBufferedCount, toWrite, count);
    fBufferedCount += count;
}

void LocalFileFormatTarget::flush()
{
    flushBuffer();
}

void LocalFileFormatTarget::flushBuffer()
{
    // The bytes leave the buffer even when the write fails, so that a later
    // flush does not write again what may already be partly in the file.
    struct EmptyOnExit {
        LocalFileFormatTarget& target;
        ~EmptyOnExit()
        {
            target.fBufferedCount = 0;
            std::memset(target.fBuffer, 0, detail::kFormatBufferSpare);
        }
    } emptyOnExit { *this };

    // The port writes at most INT_MAX bytes a call.
    const XMLByte* next = fBuffer;
    unsigned int left = fBufferedCount;
    while (left) {
        const unsigned int piece = left < static_cast<unsigned int>(INT_MAX) ? left : INT_MAX;
        XMLPlatformUtils::writeBufferToFile(fFile, static_cast<int>(piece), next);
        next += piece;
        left -= piece;
    }
}

void LocalFileFormatTarget::insureCapacity(const unsigned int extraNeeded)
{
    if (detail::growFormatBuffer(fBuffer, fBufferCapacity, fBufferedCount, extraNeeded, fMemoryManager))
        flushBuffer();
}

} // namespace tolvar
