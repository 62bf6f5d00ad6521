/*
 * Converts both ways by handing the caller's buffers straight to the static unit routines of
 * XMLUTF16Transcoder, with false as the last argument each time; it adds no state of its own to
 * the base class.
 */
#include <tolvar/util/XMLChTranscoder.hpp>

#include <tolvar/util/XMLUTF16Transcoder.hpp>

namespace tolvar {

XMLChTranscoder::XMLChTranscoder(const XMLCh* const encodingName, const unsigned int blockSize)
    : XMLTranscoder(encodingName, blockSize, XMLPlatformUtils::fgMemoryManager)
{
}

XMLChTranscoder::~XMLChTranscoder()
{
}

unsigned int XMLChTranscoder::transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount,
    XMLCh* const toFill, const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes)
{
    return XMLUTF16Transcoder::decodeUnits(srcData, srcCount, toFill, maxChars, bytesEaten, charSizes, false);
}

unsigned int XMLChTranscoder::transcodeTo(const XMLCh* const srcData, const unsigned int srcCount,
    XMLByte* const toFill, const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts)
{
    return XMLUTF16Transcoder::encodeUnits(srcData, srcCount, toFill, maxBytes, charsEaten, false);
}

bool XMLChTranscoder::canTranscodeTo(const unsigned int) const
{
    // Answers without looking at the code point, as the target units are the internal ones.
    return true;
}

} // namespace tolvar
