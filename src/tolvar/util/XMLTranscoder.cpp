/*
 * Holds what the concrete transcoders share, a block size and a private copy of the encoding name,
 * and raises the error for a character that an encoding cannot hold.
 */
#include <tolvar/util/XMLTranscoder.hpp>

#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

XMLTranscoder::XMLTranscoder(const XMLCh* const encodingName, const unsigned int blockSize,
    MemoryManager* const manager)
    : fBlockSize(blockSize)
    , fEncodingName(XMLString::replicate(encodingName, manager))
    , fMemoryManager(manager)
{
}

XMLTranscoder::~XMLTranscoder()
{
    fMemoryManager->deallocate(fEncodingName);
}

void XMLTranscoder::checkBlockSize(const unsigned int)
{
}

void XMLTranscoder::throwUnrepresentable(const char* const srcFile, const unsigned int srcLine,
    const unsigned int value) const
{
    // Room for the eight hexadecimal digits of a 32-bit value and the terminator.
    XMLCh hexText[16];
    XMLString::binToText(value, hexText, 8, 16);
    throw TranscodingException(srcFile, srcLine, XMLExcepts::UnicodeChar0xNotRepresentableEncoding, hexText,
        fEncodingName);
}

} // namespace tolvar
