/*
 * Converts US-ASCII, where values below 0x80 are the same in both forms. Decoding widens the
 * leading run of valid bytes and then decides whether a bad byte is reported now or on the next
 * call; encoding leaves unrepresentable units to encodeByteWise.
 */
#include <tolvar/util/XMLASCIITranscoder.hpp>

#include <tolvar/util/XMLException.hpp>

#include <algorithm>

namespace tolvar {

namespace {

constexpr XMLByte kReplacement = 0x1A;
// Lies outside the byte range, so it can mark a unit without an encoding.
constexpr unsigned int kNoByte = 0x100;

} // namespace

XMLASCIITranscoder::XMLASCIITranscoder(const XMLCh* const encodingName, const unsigned int blockSize)
    : XMLTranscoder(encodingName, blockSize, XMLPlatformUtils::fgMemoryManager)
{
}

XMLASCIITranscoder::~XMLASCIITranscoder()
{
}

unsigned int XMLASCIITranscoder::transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount,
    XMLCh* const toFill, const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes)
{
    const unsigned int count = std::min(srcCount, maxChars);
    const unsigned int taken = static_cast<unsigned int>(widenASCIIRun(srcData, count, toFill, charSizes));
    // A bad byte after a longer run is not reported yet: the good characters are returned first,
    // and the next call, starting at that byte, takes 0 and throws.
    if (taken < count && taken <= kDeferErrorAfter)
        throwUnrepresentable(TOLVAR_SOURCE_PATH, __LINE__, srcData[taken]);
    bytesEaten = taken;
    return taken;
}

unsigned int XMLASCIITranscoder::transcodeTo(const XMLCh* const srcData, const unsigned int srcCount,
    XMLByte* const toFill, const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts options)
{
    return encodeByteWise(srcData, srcCount, toFill, maxBytes, charsEaten, options, kReplacement,
        [](const XMLCh ch) { return ch < 0x80 ? ch : kNoByte; }, TOLVAR_SOURCE_PATH, __LINE__);
}

bool XMLASCIITranscoder::canTranscodeTo(const unsigned int toCheck) const
{
    return toCheck < 0x80;
}

} // namespace tolvar
