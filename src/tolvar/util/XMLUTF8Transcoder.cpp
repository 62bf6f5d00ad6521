#include <tolvar/util/XMLUTF8Transcoder.hpp>

#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/UTFDataFormatException.hpp>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvar {

namespace {

// Trailing bytes after each lead byte, by the lead's high bits. 0x80-0xBF
// and 0xFE-0xFF get counts too; their lead test fails.
struct TrailingTable {
    unsigned char count[256];

    constexpr TrailingTable()
        : count {}
    {
        for (unsigned int b = 0; b < 256; ++b)
            count[b] = b < 0xC0 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF8 ? 3 : b < 0xFC ? 4 : 5;
    }
};

constexpr TrailingTable kTrailing;

// By trailing count: the lead byte's mask and mark, and the smallest value
// that needs that many bytes (anything below is an overlong form).
constexpr unsigned char kLeadMask[6] = { 0x80, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE };
constexpr unsigned char kLeadMark[6] = { 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC };
constexpr unsigned int kMinValue[6] = { 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000 };

// Byte `position` (1-based) of a `length`-byte sequence is wrong.
[[noreturn]] void throwBadByte(const unsigned int position, const unsigned int byte, const unsigned int length)
{
    const char posText[2] = { static_cast<char>('0' + position), 0 };
    const char byteText[2] = { static_cast<char>(byte), 0 };
    const char lenText[2] = { static_cast<char>('0' + length), 0 };
    ThrowXML3(UTFDataFormatException, XMLExcepts::InvalidByteByteSequence, posText, byteText, lenText);
}

bool isTrailing(const unsigned int byte)
{
    return (byte & 0xC0) == 0x80;
}

// Index of the first byte with its high bit set in a word loaded from
// memory; the word has at least one.
inline unsigned int firstHighByte(const std::uint64_t highBitsOfWord)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return static_cast<unsigned int>(__builtin_ctzll(highBitsOfWord)) / 8;
#else
    return static_cast<unsigned int>(__builtin_clzll(highBitsOfWord)) / 8;
#endif
}

// Bit 7 of each byte of the word whose byte is zero, exactly (no borrow
// runs from one byte into the next).
inline std::uint64_t zeroBytes(const std::uint64_t word)
{
    const std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    return ~(((word & low7) + low7) | word) & ~low7;
}

// Decodes a word of ASCII bytes and two-byte characters in one pass, or
// returns false and writes nothing that counts when the word holds
// anything else. The eight bytes are read at src; at least eight units of
// room remain. Nothing in it branches on the kind of a byte: in accented
// text that is a coin toss per character.
inline bool decodeOneAndTwoByteWord(const XMLByte*& src, XMLCh*& out, unsigned char*& sizes,
    const std::uint64_t word)
{
#if !defined(__SSE2__)
    // Without SSE2 the general loop takes such words too.
    (void)src;
    (void)out;
    (void)sizes;
    (void)word;
    return false;
#else
    const std::uint64_t highBits = 0x8080808080808080ull;
    const std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t high = word & highBits;
    const std::uint64_t shifted = word << 1;
    // Bit 7 of a byte: 11xxxxxx leads, 10xxxxxx continuation bytes, and
    // 111xxxxx leads of longer forms.
    std::uint64_t leads = high & shifted;
    const std::uint64_t continuations = high & ~shifted;
    if (leads & (word << 2))
        return false;
    // A lead in the last byte waits for the next word.
    const unsigned int lastLead = static_cast<unsigned int>(leads >> 63);
    leads &= ~(std::uint64_t(lastLead) << 63);
    // Every continuation byte right after a lead and nowhere else (the
    // first byte in memory is the lowest), and no C0 or C1 lead.
    if (continuations != (leads << 8) || (zeroBytes(word & 0x3E3E3E3E3E3E3E3Eull) & leads))
        return false;

    // The unit of each byte, in 16-bit lanes: a lead's lane holds the
    // value of its pair, the continuation byte's lane the same value
    // again, an ASCII byte's lane the byte itself.
    const __m128i lanes = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src)), _mm_setzero_si128());
    const __m128i isLead = _mm_cmpgt_epi16(lanes, _mm_set1_epi16(0xBF));
    const __m128i isContinuation
        = _mm_and_si128(_mm_cmpgt_epi16(lanes, _mm_set1_epi16(0x7F)), _mm_cmplt_epi16(lanes, _mm_set1_epi16(0xC0)));
    const __m128i pair = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(lanes, _mm_set1_epi16(0x1F)), 6),
        _mm_and_si128(_mm_srli_si128(lanes, 2), _mm_set1_epi16(0x3F)));
    const __m128i own = _mm_or_si128(_mm_and_si128(isLead, pair), _mm_andnot_si128(isLead, lanes));
    const __m128i units
        = _mm_or_si128(_mm_and_si128(isContinuation, _mm_slli_si128(own, 2)), _mm_andnot_si128(isContinuation, own));
    alignas(16) XMLCh unitLanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(unitLanes), units);

    // Each byte's lane goes to the unit its character starts, the count of
    // characters begun up to it less one (summed bytewise by a multiply),
    // so a pair's value is stored twice in the same place. A lead in the
    // last byte stores a unit past those counted.
    const std::uint64_t starts = (~continuations >> 7) & ones;
    const std::uint64_t slots = starts * ones - ones;
    const std::uint64_t sizeBytes = ones + (high >> 7);
    for (unsigned int k = 0; k < 8; ++k) {
        const unsigned int slot = static_cast<unsigned int>(slots >> (8 * k)) & 0xFF;
        out[slot] = unitLanes[k];
        sizes[slot] = static_cast<unsigned char>(sizeBytes >> (8 * k));
    }
    const unsigned int written = static_cast<unsigned int>(slots >> 56) + 1 - lastLead;
    src += 8 - lastLead;
    out += written;
    sizes += written;
    return true;
#endif
}

// Decodes while at least eight bytes and eight units of room remain, the
// common forms only: ASCII eight bytes at a time, words of ASCII and
// two-byte characters (accented text) one word at a time, and otherwise
// the ASCII bytes before the first other byte, then three-byte characters
// (and the shorter forms between them) until the next eight bytes are all
// ASCII again.
// Stops before anything else (four-byte forms and every error), which the
// careful path then takes. The cursors are copied into locals because the
// size bytes are unsigned char, and stores through them could otherwise
// alias the caller's pointers.
inline void decodeCommonForms(const XMLByte*& srcCursor, const XMLByte* const srcEnd, XMLCh*& outCursor,
    XMLCh* const outEnd, unsigned char*& sizesCursor)
{
    const std::uint64_t highBits = 0x8080808080808080ull;
    const XMLByte* src = srcCursor;
    XMLCh* out = outCursor;
    unsigned char* sizes = sizesCursor;
    while (srcEnd - src >= 8 && outEnd - out >= 8) {
#if defined(__SSE2__)
        // Sixteen ASCII bytes at once: widened in two stores.
        if (srcEnd - src >= 16 && outEnd - out >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
            if (!_mm_movemask_epi8(bytes)) {
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(sizes), _mm_set1_epi8(1));
                src += 16;
                out += 16;
                sizes += 16;
                continue;
            }
        }
#endif
        std::uint64_t word;
        std::memcpy(&word, src, sizeof(word));
        const std::uint64_t high = word & highBits;
        if (!high) {
#if defined(__SSE2__)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src)), _mm_setzero_si128()));
#else
            for (int k = 0; k < 8; ++k)
                out[k] = src[k];
#endif
            std::memset(sizes, 1, 8);
            src += 8;
            out += 8;
            sizes += 8;
            continue;
        }
        if (decodeOneAndTwoByteWord(src, out, sizes, word))
            continue;

        const unsigned int ascii = firstHighByte(high);
        for (unsigned int k = 0; k < ascii; ++k)
            out[k] = src[k];
        std::memset(sizes, 1, ascii);
        src += ascii;
        out += ascii;
        sizes += ascii;

        // Then multi-byte characters and the ASCII bytes between them, until
        // a word of ASCII bytes comes again.
        bool uncommon = false;
        while (srcEnd - src >= 8 && out < outEnd) {
            std::uint64_t next;
            std::memcpy(&next, src, sizeof(next));
            if (!(next & highBits) && outEnd - out >= 8)
                break;
            const unsigned int lead = src[0];
            const unsigned int b1 = src[1];
            if (lead >= 0xE0) {
                if (lead >= 0xF0) {
                    uncommon = true;
                    break;
                }
                const unsigned int b2 = src[2];
                const unsigned int value = ((lead & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
                if (!isTrailing(b1) || !isTrailing(b2) || value < 0x800 || (value >= 0xD800 && value <= 0xDFFF)) {
                    uncommon = true;
                    break;
                }
                *out++ = static_cast<XMLCh>(value);
                *sizes++ = 3;
                src += 3;
                continue;
            }
            // A continuation byte or C0/C1 as lead, or a bad second byte.
            const unsigned int two = lead >> 7;
            if (two & ((lead < 0xC2) | !isTrailing(b1))) {
                uncommon = true;
                break;
            }
            // Chosen by mask: a branch on the kind is a coin toss in such text.
            const unsigned int pair = ((lead & 0x1F) << 6) | (b1 & 0x3F);
            const unsigned int mask = 0u - two;
            *out++ = static_cast<XMLCh>((pair & mask) | (lead & ~mask));
            *sizes++ = static_cast<unsigned char>(1 + two);
            src += 1 + two;
        }
        if (uncommon || out == outEnd)
            break;
    }
    srcCursor = src;
    outCursor = out;
    sizesCursor = sizes;
}

} // namespace

XMLUTF8Transcoder::XMLUTF8Transcoder(const XMLCh* const encodingName, const unsigned int blockSize)
    : XMLTranscoder(encodingName, blockSize, XMLPlatformUtils::fgMemoryManager)
{
}

XMLUTF8Transcoder::~XMLUTF8Transcoder()
{
}

unsigned int XMLUTF8Transcoder::transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount,
    XMLCh* const toFill, const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes)
{
    if (!srcCount || !maxChars)
        return 0;

    const XMLByte* src = srcData;
    const XMLByte* const srcEnd = srcData + srcCount;
    XMLCh* out = toFill;
    XMLCh* const outEnd = toFill + maxChars;
    unsigned char* sizes = charSizes;

    while (src < srcEnd && out < outEnd) {
        decodeCommonForms(src, srcEnd, out, outEnd, sizes);
        if (src == srcEnd || out == outEnd)
            break;

        const unsigned int lead = *src;
        if (lead < 0x80) {
            const std::size_t room = std::min<std::size_t>(srcEnd - src, outEnd - out);
            const std::size_t taken = widenASCIIRun(src, room, out, sizes);
            src += taken;
            out += taken;
            sizes += taken;
            continue;
        }

        const unsigned int trailing = kTrailing.count[lead];
        if (trailing >= static_cast<std::size_t>(srcEnd - src))
            break;
        if ((lead & kLeadMask[trailing]) != kLeadMark[trailing])
            throwBadByte(1, lead, trailing + 1);

        if (trailing == 1) {
            const unsigned int b1 = src[1];
            if (!isTrailing(b1))
                throwBadByte(2, b1, 2);
            // C0 and C1 only start overlong forms.
            if (lead < 0xC2)
                throwBadByte(1, lead, 2);
            *out++ = static_cast<XMLCh>(((lead & 0x1F) << 6) | (b1 & 0x3F));
            *sizes++ = 2;
            src += 2;
            continue;
        }

        unsigned int value = lead & (0x7Fu >> (trailing + 1));
        for (unsigned int k = 1; k <= trailing; ++k) {
            const unsigned int b = src[k];
            if (!isTrailing(b))
                throwBadByte(k + 1, b, trailing + 1);
            value = (value << 6) | (b & 0x3F);
        }
        if (value < kMinValue[trailing] || (value >= 0xD800 && value <= 0xDFFF))
            throwBadByte(2, src[1], trailing + 1);

        if (value <= 0xFFFF) {
            *out++ = static_cast<XMLCh>(value);
            *sizes++ = static_cast<unsigned char>(trailing + 1);
            src += trailing + 1;
            continue;
        }

        if (value > 0x10FFFF) {
            if (out - toFill > static_cast<std::ptrdiff_t>(kDeferErrorAfter))
                break;
            ThrowXML(TranscodingException, XMLExcepts::InvalidMultiByteSourceTextSequence);
        }
        if (outEnd - out < 2)
            break;
        writeSurrogatePair(value, out, sizes, trailing + 1);
        out += 2;
        sizes += 2;
        src += trailing + 1;
    }

    bytesEaten = static_cast<unsigned int>(src - srcData);
    return static_cast<unsigned int>(out - toFill);
}

unsigned int XMLUTF8Transcoder::transcodeTo(const XMLCh* const srcData, const unsigned int srcCount,
    XMLByte* const toFill, const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts)
{
    if (!srcCount || !maxBytes)
        return 0;

    const XMLCh* src = srcData;
    const XMLCh* const srcEnd = srcData + srcCount;
    XMLByte* out = toFill;
    XMLByte* const outEnd = toFill + maxBytes;

    while (src < srcEnd) {
        unsigned int value = *src;
        if (value < 0x80) {
            if (out == outEnd)
                break;
            *out++ = static_cast<XMLByte>(value);
            ++src;
            continue;
        }

        // A surrogate is written only as half of a pair: a lone one of
        // either kind has no UTF-8 form that a decoder accepts.
        unsigned int units = 1;
        if (value >= 0xD800 && value <= 0xDFFF) {
            if (value >= 0xDC00)
                ThrowXML(TranscodingException, XMLExcepts::LeadingSurrogateNotFollowedTrailing);
            if (src + 1 == srcEnd)
                break;
            const unsigned int low = src[1];
            if (low < 0xDC00 || low > 0xDFFF)
                ThrowXML(TranscodingException, XMLExcepts::LeadingSurrogateNotFollowedTrailing);
            value = ((value - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
            units = 2;
        }

        const std::ptrdiff_t length = value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
        if (outEnd - out < length)
            break;
        switch (length) {
        case 4:
            out[3] = static_cast<XMLByte>((value & 0x3F) | 0x80);
            value >>= 6;
            [[fallthrough]];
        case 3:
            out[2] = static_cast<XMLByte>((value & 0x3F) | 0x80);
            value >>= 6;
            [[fallthrough]];
        default:
            out[1] = static_cast<XMLByte>((value & 0x3F) | 0x80);
            value >>= 6;
            out[0] = static_cast<XMLByte>(value | kLeadMark[length - 1]);
        }
        out += length;
        src += units;
    }

    charsEaten = static_cast<unsigned int>(src - srcData);
    return static_cast<unsigned int>(out - toFill);
}

bool XMLUTF8Transcoder::canTranscodeTo(const unsigned int toCheck) const
{
    return toCheck < 0x110000;
}

} // namespace tolvar
