/*
 * Copies UTF-16 between byte buffers and XMLCh units, exchanging the two bytes of each unit when
 * the swap flag is set. The virtual transcodeFrom and transcodeTo pass the flag fixed at
 * construction to the static decodeUnits and encodeUnits, which clip the count to whole units that
 * fit and leave the copy to copyUnits. Nothing is carried between calls, so a caller must offer
 * again whatever the eaten count leaves out.
 */
#include <tolvar/util/XMLUTF16Transcoder.hpp>

#include <algorithm>

namespace tolvar {

XMLUTF16Transcoder::XMLUTF16Transcoder(const XMLCh* const encodingName, const unsigned int blockSize,
    const bool swap)
    : XMLTranscoder(encodingName, blockSize, XMLPlatformUtils::fgMemoryManager)
    , fSwapped(swap ? 1 : 0)
{
}

XMLUTF16Transcoder::~XMLUTF16Transcoder()
{
}

namespace {

// Copies count 16-bit units, byte-swapping each when asked; neither side
// need be aligned.
void copyUnits(const void* const src, void* const dst, const std::size_t count, const bool swap)
{
    // memcpy must not be given a null pointer, even for zero bytes.
    if (!count)
        return;
    if (!swap) {
        std::memcpy(dst, src, count * sizeof(XMLCh));
        return;
    }
    const XMLByte* in = static_cast<const XMLByte*>(src);
    XMLByte* out = static_cast<XMLByte*>(dst);
    // The buffers must not overlap: in place, the first store would destroy the byte the second
    // one reads.
    for (std::size_t i = 0; i < count; ++i) {
        out[2 * i] = in[2 * i + 1];
        out[2 * i + 1] = in[2 * i];
    }
}

} // namespace

unsigned int XMLUTF16Transcoder::decodeUnits(const XMLByte* const srcData, const unsigned int srcCount,
    XMLCh* const toFill, const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes,
    const bool swap)
{
    // An odd last byte waits for the rest of its unit.
    const unsigned int count = std::min(srcCount / 2, maxChars);
    copyUnits(srcData, toFill, count, swap);
    std::memset(charSizes, 2, count);
    // Five source bytes with room to spare give count 2 and 4 bytes eaten.
    bytesEaten = count * 2;
    return count;
}

unsigned int XMLUTF16Transcoder::encodeUnits(const XMLCh* const srcData, const unsigned int srcCount,
    XMLByte* const toFill, const unsigned int maxBytes, unsigned int& charsEaten, const bool swap)
{
    // An odd last byte of room stays unwritten: maxBytes 5 takes at most two units.
    const unsigned int count = std::min(srcCount, maxBytes / 2);
    copyUnits(srcData, toFill, count, swap);
    charsEaten = count;
    return count * 2;
}

unsigned int XMLUTF16Transcoder::transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount,
    XMLCh* const toFill, const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes)
{
    return decodeUnits(srcData, srcCount, toFill, maxChars, bytesEaten, charSizes, fSwapped != 0);
}

unsigned int XMLUTF16Transcoder::transcodeTo(const XMLCh* const srcData, const unsigned int srcCount,
    XMLByte* const toFill, const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts)
{
    return encodeUnits(srcData, srcCount, toFill, maxBytes, charsEaten, fSwapped != 0);
}

bool XMLUTF16Transcoder::canTranscodeTo(const unsigned int) const
{
    // Units are copied without any mapping, so the value is not examined.
    return true;
}

} // namespace tolvar
