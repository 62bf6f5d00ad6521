#include <tolvar/framework/XMLFormatter.hpp>

#include <tolvar/framework/XMLFormatTarget.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/XMLChar1_1.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLTransService.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <cstring>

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
        bits['&'] = kInEveryList | kHasEntity;
        bits['<'] = kInEveryList | kHasEntity;
        bits['>'] = kInStandard | kHasEntity;
        bits['"'] = kInStandard | kInAttribute | kHasEntity;
        bits['\''] = kInStandard | kHasEntity;
    }
};

constexpr EscapeTable kEscapeTable;

// A value outside the lists escapes like the standard list, so that no
// markup character slips through.
unsigned int listBitOf(const XMLFormatter::EscapeFlags flags)
{
    switch (flags) {
    case XMLFormatter::EscapeNone:
        return 0;
    case XMLFormatter::EscapeAttribute:
        return kInAttribute;
    case XMLFormatter::EscapeCharData:
        return kInCharData;
    default:
        return kInStandard;
    }
}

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

} // namespace

XMLFormatter::XMLFormatter(const XMLCh* const outEncoding, const XMLCh* const docVersion,
    XMLFormatTarget* const target, const EscapeFlags escapeFlags, const UnRepFlags unrepFlags,
    MemoryManager* const manager)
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
    , fSurrogateRepresentable(false)
{
    XMLTransService::Codes resCode;
    fTranscoder = XMLPlatformUtils::fgTransService->makeNewTranscoderFor(outEncoding, resCode, kFormatBufSize,
        fMemoryManager);
    if (!fTranscoder)
        ThrowXML1(TranscodingException, XMLExcepts::CouldNotCreateConverterEncoding, outEncoding);
    Janitor<XMLTranscoder> janTranscoder(fTranscoder);
    fEncodingName = XMLString::replicate(outEncoding, fMemoryManager);
    janTranscoder.orphan();
    init(docVersion);
}

XMLFormatter::XMLFormatter(const char* const outEncoding, const char* const docVersion,
    XMLFormatTarget* const target, const EscapeFlags escapeFlags, const UnRepFlags unrepFlags,
    MemoryManager* const manager)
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
    , fSurrogateRepresentable(false)
{
    XMLCh* const encodingName = XMLString::transcode(outEncoding, fMemoryManager);
    ArrayJanitor<XMLCh> janName(encodingName, fMemoryManager);
    XMLTransService::Codes resCode;
    fTranscoder = XMLPlatformUtils::fgTransService->makeNewTranscoderFor(encodingName, resCode, kFormatBufSize,
        fMemoryManager);
    if (!fTranscoder) {
        janName.reset(0);
        ThrowXML1(TranscodingException, XMLExcepts::CouldNotCreateConverterEncoding, outEncoding);
    }
    Janitor<XMLTranscoder> janTranscoder(fTranscoder);
    XMLCh* const version = XMLString::transcode(docVersion, fMemoryManager);
    ArrayJanitor<XMLCh> janVersion(version, fMemoryManager);
    fEncodingName = janName.release();
    janTranscoder.orphan();
    init(version);
}

void XMLFormatter::init(const XMLCh* const docVersion)
{
    fVersion11 = XMLString::equals(docVersion, XMLUni::fgVersion1_1);

    // A transcoder that holds U+10FFFF is one of the Unicode forms, which
    // hold every character.
    fWideRepresentable = fTranscoder->canTranscodeTo(0x10FFFF);
    fSurrogateRepresentable = fTranscoder->canTranscodeTo(0xD800);
    for (unsigned int ch = 0; ch < 256; ++ch) {
        XMLByte bits = kEscapeTable.bits[ch];
        const XMLByte charBits = XMLChar1_1::fgCharCharsTable1_1[ch];
        if (fVersion11 && (charBits & XMLChar1_1::fgControlFlag) && !(charBits & XMLChar1_1::fgSpaceFlag))
            bits |= kInEveryList;
        if (!fWideRepresentable && !fTranscoder->canTranscodeTo(ch))
            bits |= kUnrepresentable;
        fCharClass[ch] = bits;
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

    // Character-reference mode writes what the encoding holds under "throw"
    // (it cannot fail there) and references for the rest.
    const bool charRefs = unrep == UnRepCharRef;
    const XMLTranscoder::UnRepOpts options =
        unrep == UnRepReplace ? XMLTranscoder::ReplaceUnrepresentable : XMLTranscoder::ThrowUnrepresentable;
    const unsigned int listMask = listBitOf(escapes);
    const unsigned int stopMask = listMask | (charRefs ? kUnrepresentable : 0);
    const bool checkWide = charRefs && !fWideRepresentable;
    const bool substituteLone = unrep == UnRepReplace && !fSurrogateRepresentable;

    const XMLCh* src = toFormat;
    const XMLCh* const end = toFormat + count;
    while (src < end) {
        // The longest run that goes to the transcoder as it is.
        const XMLCh* const runStart = src;
        while (src < end) {
            const XMLCh ch = *src;
            if (ch < 0x100) {
                if (fCharClass[ch] & stopMask)
                    break;
                ++src;
            } else if (!isSurrogate(ch)) {
                if (checkWide && !fTranscoder->canTranscodeTo(ch))
                    break;
                ++src;
            } else if (isPairAt(src, end)) {
                if (checkWide && !fTranscoder->canTranscodeTo(pairValue(src)))
                    break;
                src += 2;
            } else if (substituteLone) {
                ++src;
            } else {
                throwUnrepresentable(ch);
            }
        }
        if (src != runStart)
            handleUnEscapedChars(runStart, static_cast<std::size_t>(src - runStart), options);
        if (src == end)
            break;

        // Units below 0x100 that stop a run are escapes; an entity unless
        // the encoding cannot hold it. Everything else is referenced.
        const XMLCh ch = *src;
        if (ch < 0x100 && (fCharClass[ch] & kHasEntity) && (fCharClass[ch] & listMask)
            && !(fCharClass[ch] & stopMask & kUnrepresentable)) {
            writeEntity(ch);
            ++src;
        } else {
            src = writeCharRefs(src, end, stopMask, checkWide);
        }
    }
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

void XMLFormatter::handleUnEscapedChars(const XMLCh* const srcChars, const std::size_t count,
    const XMLTranscoder::UnRepOpts options)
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
            kFormatBufSize, eaten, options);
        if (bytes) {
            std::memset(fByteBuf + bytes, 0, 4);
            fFormatTarget->writeChars(fByteBuf, bytes, this);
        }
        // The runs hold no lone surrogate, so every call takes something;
        // should a transcoder still stop, its unit is refused, not retried.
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

const XMLCh* XMLFormatter::writeCharRefs(const XMLCh* src, const XMLCh* const end, const unsigned int refMask,
    const bool checkWide)
{
    // One reference per code point; a run of them goes out in one call.
    XMLCh refs[kCharRefBatch];
    std::size_t used = 0;
    while (src < end) {
        const XMLCh ch = *src;
        unsigned int value = ch;
        std::size_t units = 1;
        if (ch < 0x100) {
            const XMLByte bits = fCharClass[ch];
            if (!(bits & refMask))
                break;
            if ((bits & kHasEntity) && !(bits & refMask & kUnrepresentable))
                break;
        } else if (!isSurrogate(ch)) {
            if (!checkWide || fTranscoder->canTranscodeTo(ch))
                break;
        } else if (isPairAt(src, end)) {
            value = pairValue(src);
            if (!checkWide || fTranscoder->canTranscodeTo(value))
                break;
            units = 2;
        } else {
            // A lone surrogate is the caller's to refuse.
            break;
        }
        if (used + kMaxCharRefUnits > kCharRefBatch) {
            handleUnEscapedChars(refs, used, XMLTranscoder::ThrowUnrepresentable);
            used = 0;
        }
        used += putCharRef(refs + used, value);
        src += units;
    }
    if (used)
        handleUnEscapedChars(refs, used, XMLTranscoder::ThrowUnrepresentable);
    return src;
}

void XMLFormatter::throwUnrepresentable(const unsigned int value) const
{
    XMLCh hexText[16];
    XMLString::binToText(value, hexText, 8, 16);
    ThrowXML2(TranscodingException, XMLExcepts::UnicodeChar0xNotRepresentableEncoding, hexText, fEncodingName);
}

} // namespace tolvar
