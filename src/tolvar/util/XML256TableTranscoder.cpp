/*
 * Converts between a single-byte encoding and XMLCh through two tables supplied by a subclass.
 * Decoding indexes the first table directly by byte, while encoding runs a binary search over the
 * second for each character. Both transcodeTo and canTranscodeTo rest on xlatOneTo, so they agree
 * on which characters have a byte.
 */
#include <tolvar/util/XML256TableTranscoder.hpp>

#include <tolvar/util/XMLException.hpp>

#include <algorithm>

namespace tolvar {

namespace {

constexpr XMLByte kReplacement = 0x3F;
// One above the largest byte value, so it cannot be mistaken for an encoded byte.
constexpr unsigned int kNoByte = 0x100;

} // namespace

XML256TableTranscoder::XML256TableTranscoder(const XMLCh* const encodingName, const unsigned int blockSize,
    const XMLCh* const fromTable, const XMLTransService::TransRec* const toTable, const unsigned int toTableSize)
    : XMLTranscoder(encodingName, blockSize, XMLPlatformUtils::fgMemoryManager)
    , fFromTable(fromTable)
    , fToTableSize(toTableSize)
    , fToTable(toTable)
{
}

XML256TableTranscoder::~XML256TableTranscoder()
{
}

unsigned int XML256TableTranscoder::transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount,
    XMLCh* const toFill, const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes)
{
    const unsigned int count = std::min(srcCount, maxChars);
    for (unsigned int i = 0; i < count; ++i)
        toFill[i] = fFromTable[srcData[i]];
    // Each character came from exactly one byte.
    std::memset(charSizes, 1, count);
    bytesEaten = count;
    return count;
}

unsigned int XML256TableTranscoder::transcodeTo(const XMLCh* const srcData, const unsigned int srcCount,
    XMLByte* const toFill, const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts options)
{
    return encodeByteWise(srcData, srcCount, toFill, maxBytes, charsEaten, options, kReplacement,
        [this](const XMLCh ch) {
            // Turns the 0 that means "not found" into kNoByte, since encodeByteWise would take 0
            // as a real byte.
            const XMLByte byte = xlatOneTo(ch);
            return byte ? byte : kNoByte;
        },
        TOLVAR_SOURCE_PATH, __LINE__);
}

bool XML256TableTranscoder::canTranscodeTo(const unsigned int toCheck) const
{
    // Must precede the cast, which would cut 0x10041 down to 0x0041 and look up the wrong
    // character.
    if (toCheck > 0xFFFF)
        return false;
    return xlatOneTo(static_cast<XMLCh>(toCheck)) != 0;
}

XMLByte XML256TableTranscoder::xlatOneTo(const XMLCh toXlat) const
{
    // The search range is half-open, [low, high), so an empty table skips the loop and yields 0.
    unsigned int low = 0;
    unsigned int high = fToTableSize;
    while (low < high) {
        const unsigned int mid = low + (high - low) / 2;
        const XMLCh found = fToTable[mid].unicodeChar;
        if (found == toXlat)
            return fToTable[mid].byteValue;
        if (found < toXlat)
            low = mid + 1;
        else
            high = mid;
    }
    return 0;
}

} // namespace tolvar
