/*
 * Presents a file as a byte stream by passing each call to XMLPlatformUtils with the one handle it
 * holds. The handle comes from opening a name or is adopted from the caller; either way the
 * destructor closes it, so an adopted handle must not be closed elsewhere.
 */
#include <tolvar/util/BinFileInputStream.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

BinFileInputStream::BinFileInputStream(const XMLCh* const fileName)
    : fHandle(XMLPlatformUtils::openFile(fileName))
{
}

BinFileInputStream::BinFileInputStream(const char* const fileName, MemoryManager* const manager)
    : fHandle(0)
{
    XMLCh* const name = XMLString::transcode(fileName, manager);
    // Frees the transcoded name through the manager it came from, even if openFile throws.
    ArrayJanitor<XMLCh> janName(name, manager);
    fHandle = XMLPlatformUtils::openFile(name);
}

BinFileInputStream::BinFileInputStream(const FileHandle toAdopt)
    : fHandle(toAdopt)
{
}

BinFileInputStream::~BinFileInputStream()
{
    if (fHandle)
        XMLPlatformUtils::closeFile(fHandle);
}

unsigned int BinFileInputStream::curPos() const
{
    return XMLPlatformUtils::curFilePos(fHandle);
}

unsigned int BinFileInputStream::readBytes(XMLByte* const toFill, const unsigned int maxToRead)
{
    return XMLPlatformUtils::readFileBuffer(fHandle, maxToRead, toFill);
}

void BinFileInputStream::reset()
{
    XMLPlatformUtils::resetFile(fHandle);
}

unsigned int BinFileInputStream::getSize() const
{
    return XMLPlatformUtils::fileSize(fHandle);
}

} // namespace tolvar
