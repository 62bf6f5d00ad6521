#include <tolvar/framework/XMLFormatter.hpp>

#include <tolvar/framework/XMLFormatTarget.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/XMLChTranscoder.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLTransService.hpp>
#include <tolvar/util/XMLUTF16Transcoder.hpp>
#include <tolvar/util/XMLUTF8Transcoder.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvar {

namespace {

// Bits of the per-unit class table.
constexpr XMLByte kInStandard = 0x01;
constexpr XMLByte kInAttribute = 0x02;
constexpr XMLByte kInCharData = 0x04;
constexpr XMLByte kHasEntity = 0x08;
constexpr XMLByte kUnrepresentable = 0x10;
constexpr XMLByte kInEveryList = kInStandard | kInAttribute | kInCharData;

// The escape lists and entities, the same for every formatter.
struct EscapeTable {
    XMLByte bits[256];

    constexpr EscapeTable()
        : bits {}
    {
        bits[static_cast<unsigned char>('&')] = kInEveryList | kHasEntity;
        bits[static_cast<unsigned char>('<')] = kInEveryList | kHasEntity;
        bits[static_cast<unsigned char>('>')] = kInStandard | kHasEntity;
        bits[static_cast<unsigned char>('"')] = kInStandard | kInAttribute | kHasEntity;
        bits[static_cast<unsigned char>('\'')] = kInStandard | kHasEntity;
    }
};

constexpr EscapeTable kEscapeTable;

// The same with the escapes of a 1.1 document: its control characters that
// are not white space, U+0001-U+0008, U+000B, U+000C, U+000E-U+001F,
// U+007F-U+0084 and U+0086-U+009F, are in every list.
struct EscapeTable11 : EscapeTable {
    constexpr EscapeTable11()
    {
        for (unsigned int ch = 0x01; ch <= 0x9F; ++ch) {
            const bool space = ch == 0x09 || ch == 0x0A || ch == 0x0D || ch == 0x85;
            if ((ch < 0x20 || ch >= 0x7F) && !space)
                bits[ch] |= kInEveryList;
        }
    }
};

constexpr EscapeTable11 kEscapeTable11;

// The list a flag names; a value outside the lists escapes like the
// standard list, so that no markup character slips through.
unsigned int listIndexOf(const XMLFormatter::EscapeFlags flags)
{
    switch (flags) {
    case XMLFormatter::EscapeNone:
    case XMLFormatter::EscapeAttribute:
    case XMLFormatter::EscapeCharData:
        return flags;
    default:
        return XMLFormatter::EscapeStandard;
    }
}

// The class-table bit of each list, by index.
constexpr unsigned int kListBits[XMLFormatter::EscapeFlagsCount] = { 0, kInStandard, kInAttribute, kInCharData };

const XMLCh gAposRef[] = { '&', 'a', 'p', 'o', 's', ';', 0 };
const XMLCh gAmpRef[] = { '&', 'a', 'm', 'p', ';', 0 };
const XMLCh gGtRef[] = { '&', 'g', 't', ';', 0 };
const XMLCh gLtRef[] = { '&', 'l', 't', ';', 0 };
const XMLCh gQuotRef[] = { '&', 'q', 'u', 'o', 't', ';', 0 };

inline bool isSurrogate(const XMLCh ch)
{
    return ch >= 0xD800 && ch <= 0xDFFF;
}

inline bool isHighSurrogate(const XMLCh ch)
{
    return ch >= 0xD800 && ch <= 0xDBFF;
}

// A high surrogate at src with its low partner before end.
inline bool isPairAt(const XMLCh* const src, const XMLCh* const end)
{
    return isHighSurrogate(src[0]) && end - src >= 2 && src[1] >= 0xDC00 && src[1] <= 0xDFFF;
}

inline unsigned int pairValue(const XMLCh* const src)
{
    return ((static_cast<unsigned int>(src[0]) - 0xD800) << 10) + (src[1] - 0xDC00) + 0x10000;
}

// The longest reference, "&#x10FFFF;".
constexpr std::size_t kMaxCharRefUnits = 10;
// References gathered for one transcoder call.
constexpr std::size_t kCharRefBatch = 512;

// Writes "&#x", the value in upper-case hexadecimal without leading zeros,
// and ";". Returns the units written.
std::size_t putCharRef(XMLCh* const out, unsigned int value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    XMLCh digits[8];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<XMLCh>(kDigits[value & 0xF]);
        value >>= 4;
    } while (value);
    std::size_t length = 0;
    out[length++] = '&';
    out[length++] = '#';
    out[length++] = 'x';
    while (count)
        out[length++] = digits[--count];
    out[length++] = ';';
    return length;
}

#if defined(__SSE2__)
// Eight units at a time: a block is plain when every unit is below 0x80 and
// none is one of the list's characters (or, for 1.1, possibly a control:
// the test takes all units below 0x20, and the scalar loop sorts them).
inline bool isPlainBlock(const __m128i units, const XMLCh (*const escapes)[8], const unsigned int count,
    const bool controls)
{
    __m128i hits = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    hits = _mm_xor_si128(_mm_cmpeq_epi16(hits, _mm_setzero_si128()), _mm_set1_epi16(-1));
    switch (count) {
    case 5:
        hits = _mm_or_si128(hits,
            _mm_cmpeq_epi16(units, _mm_loadu_si128(reinterpret_cast<const __m128i*>(escapes[4]))));
        [[fallthrough]];
    case 4:
        hits = _mm_or_si128(hits,
            _mm_cmpeq_epi16(units, _mm_loadu_si128(reinterpret_cast<const __m128i*>(escapes[3]))));
        [[fallthrough]];
    case 3:
        hits = _mm_or_si128(hits,
            _mm_cmpeq_epi16(units, _mm_loadu_si128(reinterpret_cast<const __m128i*>(escapes[2]))));
        [[fallthrough]];
    case 2:
        hits = _mm_or_si128(hits,
            _mm_cmpeq_epi16(units, _mm_loadu_si128(reinterpret_cast<const __m128i*>(escapes[1]))));
        [[fallthrough]];
    case 1:
        hits = _mm_or_si128(hits,
            _mm_cmpeq_epi16(units, _mm_loadu_si128(reinterpret_cast<const __m128i*>(escapes[0]))));
        [[fallthrough]];
    default:
        break;
    }
    if (controls) {
        hits = _mm_or_si128(hits, _mm_cmplt_epi16(units, _mm_set1_epi16(0x20)));
        hits = _mm_or_si128(hits, _mm_cmpeq_epi16(units, _mm_set1_epi16(0x7F)));
    }
    return _mm_movemask_epi8(hits) == 0;
}
#endif

// Byte writers of the forms the formatter encodes itself. Each puts one
// unit below 0x80, one other unit outside the surrogates, or one code point
// from U+10000, and returns the position behind it.
struct UTF8Out {
    static constexpr std::size_t kUnitBytes = 3;

    static XMLByte* ascii(XMLByte* const out, const XMLCh ch)
    {
        out[0] = static_cast<XMLByte>(ch);
        return out + 1;
    }

#if defined(__SSE2__)
    static XMLByte* ascii8(XMLByte* const out, const __m128i units)
    {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
        return out + 8;
    }
#endif

    static XMLByte* unit(XMLByte* const out, const XMLCh ch)
    {
        if (ch < 0x80)
            return ascii(out, ch);
        if (ch < 0x800) {
            out[0] = static_cast<XMLByte>(0xC0 | (ch >> 6));
            out[1] = static_cast<XMLByte>(0x80 | (ch & 0x3F));
            return out + 2;
        }
        out[0] = static_cast<XMLByte>(0xE0 | (ch >> 12));
        out[1] = static_cast<XMLByte>(0x80 | ((ch >> 6) & 0x3F));
        out[2] = static_cast<XMLByte>(0x80 | (ch & 0x3F));
        return out + 3;
    }

    static XMLByte* pair(XMLByte* const out, const XMLCh* const src)
    {
        const unsigned int value = pairValue(src);
        out[0] = static_cast<XMLByte>(0xF0 | (value >> 18));
        out[1] = static_cast<XMLByte>(0x80 | ((value >> 12) & 0x3F));
        out[2] = static_cast<XMLByte>(0x80 | ((value >> 6) & 0x3F));
        out[3] = static_cast<XMLByte>(0x80 | (value & 0x3F));
        return out + 4;
    }
};

template <bool kBigEndian>
struct UTF16Out {
    static constexpr std::size_t kUnitBytes = 2;

    static XMLByte* unit(XMLByte* const out, const XMLCh ch)
    {
        out[kBigEndian ? 1 : 0] = static_cast<XMLByte>(ch);
        out[kBigEndian ? 0 : 1] = static_cast<XMLByte>(ch >> 8);
        return out + 2;
    }

    static XMLByte* ascii(XMLByte* const out, const XMLCh ch) { return unit(out, ch); }

#if defined(__SSE2__)
    static XMLByte* ascii8(XMLByte* const out, __m128i units)
    {
        if (kBigEndian)
            units = _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), units);
        return out + 16;
    }
#endif

    static XMLByte* pair(XMLByte* const out, const XMLCh* const src) { return unit(unit(out, src[0]), src[1]); }
};

// Room kept behind a run for the longest escape the direct forms write:
// "&quot;" or a 1.1 control's reference, six units of UTF-16.
constexpr std::size_t kEscapeRoom = 12;

} // namespace

XMLFormatter::XMLFormatter(XMLFormatTarget* const target, const EscapeFlags escapeFlags,
    const UnRepFlags unrepFlags, MemoryManager* const manager)
    : fEscapeFlags(escapeFlags)
    , fEncodingName(0)
    , fFormatTarget(target)
    , fUnRepFlags(unrepFlags)
    , fTranscoder(0)
    , fAposBytes(0)
    , fAposLen(0)
    , fAmpBytes(0)
    , fAmpLen(0)
    , fGtBytes(0)
    , fGtLen(0)
    , fLtBytes(0)
    , fLtLen(0)
    , fQuotBytes(0)
    , fQuotLen(0)
    , fVersion11(false)
    , fMemoryManager(manager)
    , fWideRepresentable(false)
    , fWideCount(0)
    , fDirectForm(DirectNone)
{
}

// Once the constructor above has run, a throw from these bodies runs the
// destructor, which frees what they made.
XMLFormatter::XMLFormatter(const XMLCh* const outEncoding, const XMLCh* const docVersion,
    XMLFormatTarget* const target, const EscapeFlags escapeFlags, const UnRepFlags unrepFlags,
    MemoryManager* const manager)
    : XMLFormatter(target, escapeFlags, unrepFlags, manager)
{
    XMLTransService::Codes resCode;
    fTranscoder = XMLPlatformUtils::fgTransService->makeNewTranscoderFor(outEncoding, resCode, kFormatBufSize,
        fMemoryManager);
    if (!fTranscoder)
        ThrowXML1(TranscodingException, XMLExcepts::CouldNotCreateConverterEncoding, outEncoding);
    fEncodingName = XMLString::replicate(outEncoding, fMemoryManager);
    init(docVersion);
}

XMLFormatter::XMLFormatter(const char* const outEncoding, const char* const docVersion,
    XMLFormatTarget* const target, const EscapeFlags escapeFlags, const UnRepFlags unrepFlags,
    MemoryManager* const manager)
    : XMLFormatter(target, escapeFlags, unrepFlags, manager)
{
    fEncodingName = XMLString::transcode(outEncoding, fMemoryManager);
    XMLTransService::Codes resCode;
    fTranscoder = XMLPlatformUtils::fgTransService->makeNewTranscoderFor(fEncodingName, resCode, kFormatBufSize,
        fMemoryManager);
    if (!fTranscoder) {
        fMemoryManager->deallocate(fEncodingName);
        fEncodingName = 0;
        ThrowXML1(TranscodingException, XMLExcepts::CouldNotCreateConverterEncoding, outEncoding);
    }
    XMLCh* const version = XMLString::transcode(docVersion, fMemoryManager);
    ArrayJanitor<XMLCh> janVersion(version, fMemoryManager);
    init(version);
}

void XMLFormatter::init(const XMLCh* const docVersion)
{
    static_assert(kUnrepresentable == kUnrepresentableClass, "one bit for unrepresentable units");
    fVersion11 = XMLString::equals(docVersion, XMLUni::fgVersion1_1);

    // A transcoder that holds U+10FFFF is one of the Unicode forms, which
    // hold every character. The others are byte encodings: what they hold
    // is what their 256 bytes decode to, for their tables also map some
    // characters one way only (fullwidth "<" to the byte of "<"), and such
    // a character must not come out as another.
    fWideRepresentable = fTranscoder->canTranscodeTo(0x10FFFF);
    bool holds[256];
    for (unsigned int ch = 0; ch < 256; ++ch)
        holds[ch] = fWideRepresentable;
    fWideCount = 0;
    if (!fWideRepresentable) {
        for (unsigned int byte = 0; byte < 256; ++byte) {
            const XMLByte source = static_cast<XMLByte>(byte);
            XMLCh ch = 0;
            unsigned char size = 0;
            unsigned int eaten = 0;
            try {
                if (fTranscoder->transcodeFrom(&source, 1, &ch, 1, eaten, &size) != 1)
                    continue;
            } catch (const XMLException&) {
                continue;
            }
            if (!fTranscoder->canTranscodeTo(ch))
                continue;
            if (ch < 0x100)
                holds[ch] = true;
            else
                fWideChars[fWideCount++] = ch;
        }
        std::sort(fWideChars, fWideChars + fWideCount);
    }
    const XMLByte* const escapes = fVersion11 ? kEscapeTable11.bits : kEscapeTable.bits;
    for (unsigned int ch = 0; ch < 256; ++ch)
        fCharClass[ch] = static_cast<XMLByte>(escapes[ch] | (holds[ch] ? 0 : kUnrepresentable));

    for (unsigned int list = 0; list < EscapeFlagsCount; ++list) {
        static const char kEntityChars[] = { '&', '<', '>', '"', '\'' };
        unsigned int count = 0;
        for (const char ch : kEntityChars) {
            if (!(kEscapeTable.bits[static_cast<unsigned char>(ch)] & kListBits[list]))
                continue;
            for (XMLCh& unit : fBlockEscapes[list][count])
                unit = static_cast<XMLCh>(ch);
            ++count;
        }
        fBlockEscapeCount[list] = count;
    }

    if (dynamic_cast<XMLUTF8Transcoder*>(fTranscoder)) {
        fDirectForm = DirectUTF8;
    } else if (dynamic_cast<XMLUTF16Transcoder*>(fTranscoder) || dynamic_cast<XMLChTranscoder*>(fTranscoder)) {
        // The transcoder knows its byte order; ask it for one unit.
        const XMLCh probe = 0x0102;
        XMLByte bytes[2] = { 0, 0 };
        unsigned int eaten = 0;
        if (fTranscoder->transcodeTo(&probe, 1, bytes, 2, eaten, XMLTranscoder::ThrowUnrepresentable) == 2)
            fDirectForm = bytes[0] == 0x02 ? DirectUTF16LE : DirectUTF16BE;
    }
}

XMLFormatter::~XMLFormatter()
{
    fMemoryManager->deallocate(fAposBytes);
    fMemoryManager->deallocate(fAmpBytes);
    fMemoryManager->deallocate(fGtBytes);
    fMemoryManager->deallocate(fLtBytes);
    fMemoryManager->deallocate(fQuotBytes);
    fMemoryManager->deallocate(fEncodingName);
    delete fTranscoder;
}

void XMLFormatter::formatBuf(const XMLCh* const toFormat, const unsigned int count, const EscapeFlags escapeFlags,
    const UnRepFlags unrepFlags)
{
    const EscapeFlags escapes = escapeFlags == EscapeDefault ? fEscapeFlags : escapeFlags;
    const UnRepFlags unrep = unrepFlags == UnRepDefault ? fUnRepFlags : unrepFlags;

    const unsigned int listIndex = listIndexOf(escapes);
    const unsigned int listMask = kListBits[listIndex];
    switch (fDirectForm) {
    case DirectUTF8:
        formatDirect<UTF8Out>(toFormat, toFormat + count, listIndex);
        return;
    case DirectUTF16LE:
        formatDirect<UTF16Out<false>>(toFormat, toFormat + count, listIndex);
        return;
    case DirectUTF16BE:
        formatDirect<UTF16Out<true>>(toFormat, toFormat + count, listIndex);
        return;
    case DirectNone:
        break;
    }

    // Through the transcoder: it is handed only runs it holds, so it never
    // fails or substitutes; the formatter escapes, references, refuses or
    // replaces the rest itself.
    const unsigned int stopMask = listMask | kUnrepresentable;
    const bool fail = unrep != UnRepCharRef && unrep != UnRepReplace;
    const XMLCh* src = toFormat;
    const XMLCh* const end = toFormat + count;
    while (src < end) {
        const XMLCh* const runStart = src;
        while (src < end) {
            const XMLCh ch = *src;
            if (ch < 0x100) {
                const XMLByte bits = fCharClass[ch];
                if (!(bits & stopMask)) {
                    ++src;
                    continue;
                }
                if ((bits & listMask) || !fail)
                    break;
                throwUnrepresentable(ch);
            }
            if (!isSurrogate(ch)) {
                if (isWideRepresentable(ch)) {
                    ++src;
                    continue;
                }
                if (!fail)
                    break;
                throwUnrepresentable(ch);
            }
            if (isPairAt(src, end)) {
                if (fWideRepresentable) {
                    src += 2;
                    continue;
                }
                if (!fail)
                    break;
                throwUnrepresentable(pairValue(src));
            }
            // A lone surrogate; a byte encoding may substitute it.
            if (unrep == UnRepReplace && !fWideRepresentable)
                break;
            throwUnrepresentable(ch);
        }
        if (src != runStart)
            handleUnEscapedChars(runStart, static_cast<std::size_t>(src - runStart));
        if (src == end)
            break;

        // The escapes of the list come first: an entity, or a reference
        // for a 1.1 control.
        const XMLCh ch = *src;
        if (ch < 0x100 && (fCharClass[ch] & listMask) && (fCharClass[ch] & kHasEntity)) {
            writeEntity(ch);
            ++src;
        } else if (ch < 0x100 && (fCharClass[ch] & listMask)) {
            src = writeCharRefs(src, end, listMask, false);
        } else if (unrep == UnRepCharRef) {
            src = writeCharRefs(src, end, listMask, true);
        } else {
            src = writeReplacements(src, end, listMask);
        }
    }
}

namespace {

// Writes the unit at src that is not plain ASCII (an escape of the list, or
// any other character) in a Unicode form and steps past it; a lone
// surrogate is left (src unchanged) for the caller to refuse.
template <class TOut>
inline XMLByte* putDirectOther(XMLByte* out, const XMLCh*& src, const XMLCh* const end, const XMLByte* const classes,
    const unsigned int listMask)
{
    const XMLCh ch = *src;
    if (ch < 0x100 && (classes[ch] & listMask)) {
        XMLCh escape[kMaxCharRefUnits];
        const XMLCh* text = escape;
        std::size_t length = 0;
        switch (ch) {
        case '&':
            text = gAmpRef;
            length = 5;
            break;
        case '<':
            text = gLtRef;
            length = 4;
            break;
        case '>':
            text = gGtRef;
            length = 4;
            break;
        case '"':
            text = gQuotRef;
            length = 6;
            break;
        case '\'':
            text = gAposRef;
            length = 6;
            break;
        default:
            length = putCharRef(escape, ch);
            break;
        }
        for (std::size_t i = 0; i < length; ++i)
            out = TOut::ascii(out, text[i]);
        ++src;
    } else if (!isSurrogate(ch)) {
        out = TOut::unit(out, ch);
        ++src;
    } else if (isPairAt(src, end)) {
        out = TOut::pair(out, src);
        src += 2;
    }
    return out;
}

// Texts this short fit the byte buffer even with every unit escaped, and
// are too short to gain from eight-unit blocks.
constexpr std::size_t kShortText = 16;
static_assert(kShortText * kEscapeRoom <= XMLFormatter::kFormatBufSize, "short texts fit the buffer");

} // namespace

// The Unicode forms hold every character, so the modes differ only in
// words: a lone surrogate is refused in each. The bytes of the escapes and
// runs gather in the byte buffer and go out when it is full and at the end.
template <class TOut>
void XMLFormatter::formatDirect(const XMLCh* src, const XMLCh* const end, const unsigned int listIndex)
{
    const unsigned int listMask = kListBits[listIndex];
    const XMLByte* const classes = fVersion11 ? kEscapeTable11.bits : kEscapeTable.bits;
    XMLByte* const first = fByteBuf;
    XMLByte* out = first;

    // Names and short values, most calls of a serializer: one plain loop.
    if (static_cast<std::size_t>(end - src) <= kShortText) {
        while (src < end) {
            const XMLCh ch = *src;
            if (ch < 0x80 && !(classes[ch] & listMask)) {
                out = TOut::ascii(out, ch);
                ++src;
                continue;
            }
            const XMLCh* const at = src;
            out = putDirectOther<TOut>(out, src, end, classes, listMask);
            if (src == at)
                throwUnrepresentable(ch);
        }
        deliver(static_cast<std::size_t>(out - first));
        return;
    }

    XMLByte* const full = fByteBuf + kFormatBufSize;
#if defined(__SSE2__)
    const XMLCh(*const blockEscapes)[8] = fBlockEscapes[listIndex];
    const unsigned int blockEscapeCount = fBlockEscapeCount[listIndex];
    const bool blockControls = fVersion11 && listMask;
#endif
    while (src < end) {
        if (static_cast<std::size_t>(full - out) < kEscapeRoom + TOut::kUnitBytes) {
            deliver(static_cast<std::size_t>(out - first));
            out = first;
        }
        // Plain ASCII as far as the room for its bytes and one escape goes.
        const std::size_t room = (static_cast<std::size_t>(full - out) - kEscapeRoom) / TOut::kUnitBytes;
        const std::size_t left = static_cast<std::size_t>(end - src);
        const XMLCh* const stop = src + (left < room ? left : room);
        const XMLCh* blockEnd = src;
        while (src < stop) {
#if defined(__SSE2__)
            // Blocks of eight while they are plain; a block that is not is
            // walked one unit at a time.
            if (src == blockEnd && stop - src >= 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
                if (isPlainBlock(units, blockEscapes, blockEscapeCount, blockControls)) {
                    out = TOut::ascii8(out, units);
                    src += 8;
                    blockEnd = src;
                    continue;
                }
                blockEnd = src + 8;
            }
#endif
            const XMLCh ch = *src;
            if (ch >= 0x80 || (classes[ch] & listMask))
                break;
            out = TOut::ascii(out, ch);
            if (++src > blockEnd)
                blockEnd = src;
        }
        if (src == stop)
            continue;
        const XMLCh* const at = src;
        out = putDirectOther<TOut>(out, src, end, classes, listMask);
        if (src == at)
            throwUnrepresentable(*src);
    }
    deliver(static_cast<std::size_t>(out - first));
}

inline void XMLFormatter::deliver(const std::size_t count)
{
    if (!count)
        return;
    std::memset(fByteBuf + count, 0, 4);
    fFormatTarget->writeChars(fByteBuf, static_cast<unsigned int>(count), this);
}

XMLFormatter& XMLFormatter::operator<<(const XMLCh* const toFormat)
{
    if (toFormat)
        formatBuf(toFormat, XMLString::stringLen(toFormat));
    return *this;
}

XMLFormatter& XMLFormatter::operator<<(const XMLCh toFormat)
{
    formatBuf(&toFormat, 1);
    return *this;
}

void XMLFormatter::writeBOM(const XMLByte* const toFormat, const unsigned int count)
{
    fFormatTarget->writeChars(toFormat, count, this);
}

void XMLFormatter::handleUnEscapedChars(const XMLCh* const srcChars, const std::size_t count)
{
    const XMLCh* src = srcChars;
    std::size_t left = count;
    while (left) {
        // A pair is never cut between two calls.
        std::size_t chunk = left < kFormatBufSize ? left : kFormatBufSize;
        if (chunk < left && isHighSurrogate(src[chunk - 1]))
            --chunk;
        unsigned int eaten = 0;
        const unsigned int bytes = fTranscoder->transcodeTo(src, static_cast<unsigned int>(chunk), fByteBuf,
            kFormatBufSize, eaten, XMLTranscoder::ThrowUnrepresentable);
        if (bytes) {
            std::memset(fByteBuf + bytes, 0, 4);
            fFormatTarget->writeChars(fByteBuf, bytes, this);
        }
        // The runs hold only what the transcoder holds, pairs whole, so
        // every call takes something; should one still stop, its unit is
        // refused, not offered again.
        if (!eaten || eaten > left)
            throwUnrepresentable(*src);
        src += eaten;
        left -= eaten;
    }
}

void XMLFormatter::writeEntity(const XMLCh toWrite)
{
    unsigned int count = 0;
    const XMLByte* bytes = 0;
    switch (toWrite) {
    case '&':
        bytes = getCharRef(fAmpLen, fAmpBytes, gAmpRef);
        count = fAmpLen;
        break;
    case '<':
        bytes = getCharRef(fLtLen, fLtBytes, gLtRef);
        count = fLtLen;
        break;
    case '>':
        bytes = getCharRef(fGtLen, fGtBytes, gGtRef);
        count = fGtLen;
        break;
    case '"':
        bytes = getCharRef(fQuotLen, fQuotBytes, gQuotRef);
        count = fQuotLen;
        break;
    default:
        bytes = getCharRef(fAposLen, fAposBytes, gAposRef);
        count = fAposLen;
        break;
    }
    fFormatTarget->writeChars(bytes, count, this);
}

const XMLByte* XMLFormatter::getCharRef(unsigned int& count, XMLByte*& ref, const XMLCh* const stdRef)
{
    if (!ref) {
        unsigned int eaten = 0;
        const unsigned int length = fTranscoder->transcodeTo(stdRef, XMLString::stringLen(stdRef), fByteBuf,
            kFormatBufSize, eaten, XMLTranscoder::ThrowUnrepresentable);
        XMLByte* const bytes = static_cast<XMLByte*>(fMemoryManager->allocate(length + 4));
        std::memcpy(bytes, fByteBuf, length);
        std::memset(bytes + length, 0, 4);
        ref = bytes;
        count = length;
    }
    return ref;
}

const XMLCh* XMLFormatter::writeCharRefs(const XMLCh* src, const XMLCh* const end, const unsigned int listMask,
    const bool unrepresentable)
{
    // One reference per code point, for the list's controls and, when
    // asked, for what the encoding lacks; a run of them goes out in one
    // transcoder call.
    XMLCh refs[kCharRefBatch];
    std::size_t used = 0;
    while (src < end) {
        const XMLCh ch = *src;
        unsigned int value = ch;
        std::size_t units = 1;
        if (ch < 0x100) {
            const XMLByte bits = fCharClass[ch];
            const bool listed = bits & listMask;
            if (listed ? (bits & kHasEntity) != 0 : !(unrepresentable && (bits & kUnrepresentable)))
                break;
        } else if (!isSurrogate(ch)) {
            if (!unrepresentable || isWideRepresentable(ch))
                break;
        } else if (isPairAt(src, end)) {
            if (!unrepresentable || fWideRepresentable)
                break;
            value = pairValue(src);
            units = 2;
        } else {
            // A lone surrogate is the caller's to refuse.
            break;
        }
        if (used + kMaxCharRefUnits > kCharRefBatch) {
            handleUnEscapedChars(refs, used);
            used = 0;
        }
        used += putCharRef(refs + used, value);
        src += units;
    }
    if (used)
        handleUnEscapedChars(refs, used);
    return src;
}

const XMLCh* XMLFormatter::writeReplacements(const XMLCh* src, const XMLCh* const end, const unsigned int listMask)
{
    // The transcoder's own substitute, one per unit, got by handing it a
    // unit that no byte encoding holds.
    static const XMLCh kNoChar[64] = { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
        0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
        0xFFFF, 0xFFFF, 0xFFFF };
    std::size_t count = 0;
    while (src + count < end && count < 64) {
        const XMLCh ch = src[count];
        const bool lacking = ch < 0x100 ? (fCharClass[ch] & (listMask | kUnrepresentable)) == kUnrepresentable
                                        : !isWideRepresentable(ch);
        if (!lacking)
            break;
        ++count;
    }
    unsigned int eaten = 0;
    const unsigned int bytes = fTranscoder->transcodeTo(kNoChar, static_cast<unsigned int>(count), fByteBuf,
        kFormatBufSize, eaten, XMLTranscoder::ReplaceUnrepresentable);
    if (bytes) {
        std::memset(fByteBuf + bytes, 0, 4);
        fFormatTarget->writeChars(fByteBuf, bytes, this);
    }
    return src + count;
}

bool XMLFormatter::isWideRepresentable(const XMLCh ch) const
{
    if (fWideRepresentable)
        return true;
    const XMLCh* const found = std::lower_bound(fWideChars, fWideChars + fWideCount, ch);
    return found != fWideChars + fWideCount && *found == ch;
}

void XMLFormatter::throwUnrepresentable(const unsigned int value) const
{
    XMLCh hexText[16];
    XMLString::binToText(value, hexText, 8, 16);
    ThrowXML2(TranscodingException, XMLExcepts::UnicodeChar0xNotRepresentableEncoding, hexText, fEncodingName);
}

} // namespace tolvar
