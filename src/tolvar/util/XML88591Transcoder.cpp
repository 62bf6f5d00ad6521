/*
 * Converts ISO-8859-1 by copying values, since each byte equals its character's number. Decoding
 * cannot meet an invalid byte and so has no error path; encoding hands each unit to
 * encodeByteWise, which deals with those that have no byte.
 */
#include <tolvar/util/XML88591Transcoder.hpp>

#include <tolvar/util/XMLException.hpp>

#include <algorithm>

namespace tolvar {

namespace {

constexpr XMLByte kReplacement = 0x1A;

} // namespace

XML88591Transcoder::XML88591Transcoder(const XMLCh* const encodingName, const unsigned int blockSize)
    : XMLTranscoder(encodingName, blockSize, XMLPlatformUtils::fgMemoryManager)
{
}

XML88591Transcoder::~XML88591Transcoder()
{
}

unsigned int XML88591Transcoder::transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount,
    XMLCh* const toFill, const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes)
{
    // Stops at the shorter of input and output; the caller resumes after bytesEaten bytes.
    const unsigned int count = std::min(srcCount, maxChars);
    for (unsigned int i = 0; i < count; ++i)
        toFill[i] = srcData[i];
    // Records a source size of one byte for each character produced.
    std::memset(charSizes, 1, count);
    bytesEaten = count;
    return count;
}

unsigned int XML88591Transcoder::transcodeTo(const XMLCh* const srcData, const unsigned int srcCount,
    XMLByte* const toFill, const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts options)
{
    // Every unit up to 0xFF is its own byte; the rest have none.
    return encodeByteWise(srcData, srcCount, toFill, maxBytes, charsEaten, options, kReplacement,
        [](const XMLCh ch) { return static_cast<unsigned int>(ch); }, TOLVAR_SOURCE_PATH, __LINE__);
}

bool XML88591Transcoder::canTranscodeTo(const unsigned int toCheck) const
{
    // U+00FF is the last character with a byte; U+0100 is refused.
    return toCheck < 0x100;
}

} // namespace tolvar
