// A format target that writes a local file, batching the bytes in memory
// until the buffer overflows, flush is called or the target ends.
#ifndef TOLVAR_FRAMEWORK_LOCALFILEFORMATTARGET_HPP
#define TOLVAR_FRAMEWORK_LOCALFILEFORMATTARGET_HPP

#include <tolvar/framework/XMLFormatTarget.hpp>
#include <tolvar/util/PlatformUtils.hpp>

namespace tolvar {

class MemoryManager;

class LocalFileFormatTarget : public XMLFormatTarget {
public:
    // Creates or truncates the file; IOException when it cannot be opened.
    LocalFileFormatTarget(const XMLCh* const fileName,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    LocalFileFormatTarget(const char* const fileName,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // Writes what is left and closes the file. Failures cannot be reported
    // from here: call flush first to learn whether everything was written.
    ~LocalFileFormatTarget() override;

    void writeChars(const XMLByte* const toWrite, const unsigned int count,
        XMLFormatter* const formatter) override;
    void flush() override;

private:
    LocalFileFormatTarget(const FileHandle file, MemoryManager* const manager);

    void flushBuffer();
    void insureCapacity(const unsigned int extraNeeded);

    FileHandle fFile;
    XMLByte* fBuffer;
    unsigned int fBufferedCount;
    unsigned int fBufferCapacity;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
