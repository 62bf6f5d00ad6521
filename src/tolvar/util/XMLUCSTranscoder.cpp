/*
 * Converts between 32-bit units and XMLCh one character at a time, reversing the bytes of each
 * unit when fSwapped is set. Both directions stop before a character that lacks input or output
 * room and report what they consumed, so the caller can pass the rest again.
 */
#include <tolvar/util/XMLUCSTranscoder.hpp>

#include <tolvar/util/TranscodingException.hpp>

namespace tolvar {

namespace {

std::uint32_t swapIf(const std::uint32_t value, const bool swap)
{
    return swap ? __builtin_bswap32(value) : value;
}

} // namespace

XMLUCS4Transcoder::XMLUCS4Transcoder(const XMLCh* const encodingName, const unsigned int blockSize,
    const bool swapped)
    : XMLTranscoder(encodingName, blockSize, XMLPlatformUtils::fgMemoryManager)
    , fSwapped(swapped ? 1 : 0)
{
}

XMLUCS4Transcoder::~XMLUCS4Transcoder()
{
}

unsigned int XMLUCS4Transcoder::transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount,
    XMLCh* const toFill, const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes)
{
    const bool swap = fSwapped != 0;
    const XMLByte* src = srcData;
    // A partial last unit waits for the rest of its bytes.
    const XMLByte* const srcEnd = srcData + (srcCount & ~3u);
    XMLCh* out = toFill;
    XMLCh* const outEnd = toFill + maxChars;
    unsigned char* sizes = charSizes;

    while (src < srcEnd && out < outEnd) {
        std::uint32_t value;
        // Copied bytewise because src need not be aligned for a 32-bit load.
        std::memcpy(&value, src, sizeof(value));
        value = swapIf(value, swap);

        if (value <= 0xFFFF) {
            *out++ = static_cast<XMLCh>(value);
            *sizes++ = 4;
        } else {
            if (value > 0x10FFFF) {
                // With 33 or more units written, the call returns them and the next call meets the
                // bad value first and throws. With 32 or fewer it throws at once.
                if (out - toFill > static_cast<std::ptrdiff_t>(kDeferErrorAfter))
                    break;
                ThrowXML(TranscodingException, XMLExcepts::InvalidMultiByteSourceTextSequence);
            }
            // A pair needs two free units. With only one left, src stays on this character for the
            // next call.
            if (outEnd - out < 2)
                break;
            // 0x1F600 becomes 0xD83D 0xDE00, with sizes 4 and 0.
            writeSurrogatePair(value, out, sizes, 4);
            out += 2;
            sizes += 2;
        }
        src += 4;
    }

    bytesEaten = static_cast<unsigned int>(src - srcData);
    return static_cast<unsigned int>(out - toFill);
}

unsigned int XMLUCS4Transcoder::transcodeTo(const XMLCh* const srcData, const unsigned int srcCount,
    XMLByte* const toFill, const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts)
{
    const bool swap = fSwapped != 0;
    const XMLCh* src = srcData;
    const XMLCh* const srcEnd = srcData + srcCount;
    XMLByte* out = toFill;
    // Only whole 32-bit units are written.
    XMLByte* const outEnd = toFill + (maxBytes & ~3u);

    while (out < outEnd && src < srcEnd) {
        // Surrogates are written only in pairs, as the UTF-8 encoder does.
        std::uint32_t value = *src;
        unsigned int units = 1;
        if (value >= 0xD800 && value <= 0xDFFF) {
            if (value >= 0xDC00)
                ThrowXML(TranscodingException, XMLExcepts::LeadingSurrogateNotFollowedTrailing);
            // The trailing half may come with the next block, so the leading one is left out of
            // charsEaten.
            if (src + 1 == srcEnd)
                break;
            const std::uint32_t low = src[1];
            if (low < 0xDC00 || low > 0xDFFF)
                ThrowXML(TranscodingException, XMLExcepts::LeadingSurrogateNotFollowedTrailing);
            // 0xD83D 0xDE00 gives 0xF400 + 0x200 + 0x10000, which is 0x1F600.
            value = ((value - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
            units = 2;
        }
        // Swapping comes last, because the surrogate tests and arithmetic need the value in host
        // order.
        value = swapIf(value, swap);
        std::memcpy(out, &value, sizeof(value));
        out += 4;
        src += units;
    }

    charsEaten = static_cast<unsigned int>(src - srcData);
    return static_cast<unsigned int>(out - toFill);
}

bool XMLUCS4Transcoder::canTranscodeTo(const unsigned int) const
{
    return true;
}

} // namespace tolvar
