// A byte stream over a file, or over standard input, read through the
// platform's file functions. A file that cannot be opened gives a stream
// that is not open; test isOpen before reading.
#ifndef TOLVAR_UTIL_BINFILEINPUTSTREAM_HPP
#define TOLVAR_UTIL_BINFILEINPUTSTREAM_HPP

#include <tolvar/util/BinInputStream.hpp>
#include <tolvar/util/PlatformUtils.hpp>

namespace tolvar {

class MemoryManager;

class BinFileInputStream : public BinInputStream {
public:
    explicit BinFileInputStream(const XMLCh* const fileName);
    explicit BinFileInputStream(const char* const fileName,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // Adopts a handle that is already open, such as standard input's.
    explicit BinFileInputStream(const FileHandle toAdopt);
    ~BinFileInputStream() override;

    bool isOpen() const { return fHandle != 0; }

    unsigned int curPos() const override;
    unsigned int readBytes(XMLByte* const toFill, const unsigned int maxToRead) override;

    // The next read starts again at the first byte.
    void reset();

    // The file's length in bytes.
    unsigned int getSize() const;

private:
    FileHandle fHandle;
};

} // namespace tolvar

#endif
