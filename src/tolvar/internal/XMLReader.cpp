/*
 * Turns the bytes of one entity, or a text already in memory, into XMLCh units and hands them out
 * singly, as runs or as names, while keeping line, column and source offset. The external
 * constructors read raw bytes, settle an encoding by force or by sensing, and set up a transcoder
 * or decode the first line by hand; setEncoding may then refine what was sensed. The taking
 * methods work on the units between fCharIndex and fCharsAvail, and most of them call
 * refreshCharBuffer when those run out, which moves unread units to the front. An index into the
 * buffer is therefore stale after a refill, so runs are copied out before one. Parameter entities
 * read outside a literal get a space before and after their text, which counts neither as decoded
 * text nor in source offsets.
 */
#include <tolvar/internal/XMLReader.hpp>

#include <tolvar/internal/AsciiRuns.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/BinInputStream.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/XMLChar1_1.hpp>
#include <tolvar/util/XMLEBCDICTranscoder.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLTransService.hpp>
#include <tolvar/util/XMLTranscoder.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <cstring>

namespace tolvar {

namespace {

const XMLCh chNull = 0x00;
const XMLCh chTab = 0x09;
const XMLCh chLF = 0x0A;
const XMLCh chCR = 0x0D;
const XMLCh chSpace = 0x20;
const XMLCh chDoubleQuote = 0x22;
const XMLCh chSingleQuote = 0x27;
const XMLCh chOpenAngle = 0x3C;
const XMLCh chCloseAngle = 0x3E;
const XMLCh chNEL = 0x85;
const XMLCh chLineSeparator = 0x2028;

// The trailing space of a parameter entity read outside a literal.
const XMLCh gSpaceText[1] = { chSpace };

// Names of UTF-16 and UCS-4 that give no byte order: they only confirm
// what was sensed.
const XMLCh* const gUTF16Names[] = { XMLUni::fgUTF16EncodingString, XMLUni::fgUTF16EncodingString2,
    XMLUni::fgUTF16EncodingString3, XMLUni::fgUTF16EncodingString4, XMLUni::fgUTF16EncodingString5 };
const XMLCh* const gUCS4Names[] = { XMLUni::fgUCS4EncodingString, XMLUni::fgUCS4EncodingString2,
    XMLUni::fgUCS4EncodingString3 };

template <std::size_t N>
bool isOneOf(const XMLCh* const name, const XMLCh* const (&names)[N])
{
    for (const XMLCh* const candidate : names) {
        if (XMLString::equals(name, candidate))
            return true;
    }
    return false;
}

// Families that decode the same bytes into the same units: one-byte
// encodings, and each byte order of UTF-16 and UCS-4. A declaration may
// only name a family of the class that was sensed.
enum UnitClass { OneByte, UTF16LE, UTF16BE, UCS4LE, UCS4BE, NoClass };

// The result for TOLVAR_XMLCH depends on the host: its units are UTF-16 in the machine's own byte
// order. Values without a case share NoClass, so two of them compare as equal; setEncoding handles
// OtherEncoding apart before it compares a declared family.
UnitClass unitClassOf(const XMLRecognizer::Encodings encoding)
{
    switch (encoding) {
    case XMLRecognizer::EBCDIC:
    case XMLRecognizer::US_ASCII:
    case XMLRecognizer::UTF8:
        return OneByte;
    case XMLRecognizer::UTF16_LE:
        return UTF16LE;
    case XMLRecognizer::UTF16_BE:
        return UTF16BE;
    case XMLRecognizer::UCS4_LE:
        return UCS4LE;
    case XMLRecognizer::UCS4_BE:
        return UCS4BE;
    case XMLRecognizer::TOLVAR_XMLCH:
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        return UTF16LE;
#else
        return UTF16BE;
#endif
    default:
        return NoClass;
    }
}

bool isUTF16(const XMLRecognizer::Encodings encoding)
{
    return encoding == XMLRecognizer::UTF16_LE || encoding == XMLRecognizer::UTF16_BE;
}

// Appends a run taken from the buffer; short runs (most names) one unit at
// a time, which costs less than a block copy.
inline void appendRun(XMLBuffer& toFill, const XMLCh* const run, const unsigned int count)
{
    if (count > 16) {
        toFill.append(run, count);
        return;
    }
    for (unsigned int i = 0; i < count; ++i)
        toFill.append(run[i]);
}

bool isUCS4(const XMLRecognizer::Encodings encoding)
{
    return encoding == XMLRecognizer::UCS4_LE || encoding == XMLRecognizer::UCS4_BE;
}

} // namespace

// ---------------------------------------------------------------------------
//  Construction
// ---------------------------------------------------------------------------

// Every field in its empty state; the public constructors delegate here,
// so when one of them throws, the destructor frees what it had made.
XMLReader::XMLReader(const RefFrom from, const Types type, const Sources source, const bool throwAtEnd,
    const bool calculateSrcOfs, MemoryManager* const manager)
    : fCharIndex(0)
    , fCharBuf(0)
    , fCharsAvail(0)
    , fCharStore(0)
    , fCharSizeBuf(0)
    , fColBias(1)
    , fCurLine(1)
    , fEncoding(XMLRecognizer::UTF8)
    , fEncodingStr(0)
    , fEncodingStrOwned(false)
    , fForcedEncoding(false)
    , fNoMore(false)
    , fPublicId(0)
    , fRawBufIndex(0)
    , fRawByteBuf(0)
    , fRawBytesAvail(0)
    , fReaderNum(0xFFFFFFFF)
    , fRefFrom(from)
    , fSentTrailingSpace(false)
    , fSource(source)
    , fSrcOfsBase(0)
    , fSrcOfsSupported(false)
    , fCalculateSrcOfs(calculateSrcOfs)
    , fSystemId(0)
    , fStream(0)
    , fSwapped(false)
    , fUTF8BOMSeen(false)
    , fThrowAtEnd(throwAtEnd)
    , fTranscoder(0)
    , fType(type)
    , fCharTable(XMLChar1_0::fgCharCharsTable1_0)
    , fLegalMask(XMLChar1_0::fgLegalFlag)
    , fNELEnabled(false)
    , fXMLVersion(XMLVersion1_0)
    , fMemoryManager(manager)
    , fTextLength(0)
    , fOwnedText(0)
    , fLeadSkip(0)
    , fCharsDecoded(0)
{
}

// Opens an external entity: ids, buffers and the first raw bytes, then the
// encoding as the constructor's setup decides it. The stream stays the
// caller's when construction fails.
template <class TSetup>
void XMLReader::openExternal(const XMLCh* const pubId, const XMLCh* const sysId, BinInputStream* const stream,
    const XMLVersion version, TSetup&& setupEncoding)
{
    // The destructor deletes fStream, and it runs when a delegating constructor throws after its
    // target constructor finished. The catch block clears the field so that the caller's stream is
    // not deleted under it.
    fStream = stream;
    try {
        initCommon(pubId, sysId, version);
        makeExternalBuffers();
        // The first raw bytes must be there before setupEncoding runs, because the sensing
        // constructor probes them.
        refreshRawBuffer();
        setupEncoding();
    } catch (...) {
        fStream = 0;
        throw;
    }
}

XMLReader::XMLReader(const XMLCh* const pubId, const XMLCh* const sysId, BinInputStream* const streamToAdopt,
    const XMLRecognizer::Encodings encoding, const RefFrom from, const Types type, const Sources source,
    const bool throwAtEnd, const bool calculateSrcOfs, const XMLVersion version, MemoryManager* const manager)
    : XMLReader(from, type, source, throwAtEnd, calculateSrcOfs, manager)
{
    openExternal(pubId, sysId, streamToAdopt, version, [&] {
        // A forced encoding makes setEncoding return at once, so a declaration inside the entity
        // can't replace it.
        fForcedEncoding = true;
        fEncoding = encoding;
        fEncodingStr = XMLString::replicate(XMLRecognizer::nameForEncoding(encoding));
        fEncodingStrOwned = true;
        computeSwapped();
        makeTranscoderByValue();
        // Nothing has been decoded yet, so the space lands at index 0, before the text that the
        // first refill appends.
        addLeadingSpace();
    });
}

XMLReader::XMLReader(const XMLCh* const pubId, const XMLCh* const sysId, BinInputStream* const streamToAdopt,
    const XMLCh* const encodingName, const RefFrom from, const Types type, const Sources source,
    const bool throwAtEnd, const bool calculateSrcOfs, const XMLVersion version, MemoryManager* const manager)
    : XMLReader(from, type, source, throwAtEnd, calculateSrcOfs, manager)
{
    openExternal(pubId, sysId, streamToAdopt, version, [&] {
        fForcedEncoding = true;
        fEncodingStr = XMLString::replicate(encodingName ? encodingName : XMLUni::fgZeroLenString);
        fEncodingStrOwned = true;
        // The name is upper-cased before the lookup, as setEncoding does with a declared name, so
        // both search for the same form.
        XMLString::upperCase(fEncodingStr);
        fEncoding = XMLRecognizer::encodingForName(fEncodingStr);
        computeSwapped();
        if (fEncoding == XMLRecognizer::OtherEncoding)
            makeTranscoderByName();
        else
            makeTranscoderByValue();
        addLeadingSpace();
    });
}

XMLReader::XMLReader(const XMLCh* const pubId, const XMLCh* const sysId, BinInputStream* const streamToAdopt,
    const RefFrom from, const Types type, const Sources source, const bool throwAtEnd, const bool calculateSrcOfs,
    const XMLVersion version, MemoryManager* const manager)
    : XMLReader(from, type, source, throwAtEnd, calculateSrcOfs, manager)
{
    openExternal(pubId, sysId, streamToAdopt, version, [&] {
        // The probe's answer is provisional: fForcedEncoding stays false, so setEncoding can still
        // change it within the same unit class.
        fEncoding = XMLRecognizer::basicEncodingProbe(fRawByteBuf, fRawBytesAvail);
        fEncodingStr = XMLString::replicate(XMLRecognizer::nameForEncoding(fEncoding));
        fEncodingStrOwned = true;
        computeSwapped();
        // The space before a parameter entity's text comes before its text
        // declaration too, where the subset scanner looks for it.
        addLeadingSpace();
        // Taken after the leading space was added, so the comparison below sees just the units
        // that doInitDecode stored. With the space present, before is 1, and a count still at 1
        // means that nothing was decoded.
        const unsigned int before = fCharsAvail;
        doInitDecode();
        // Nothing decoded by hand means no declaration can name another
        // encoding before the first refill, which would make this same
        // transcoder: make it now, so reading allocates nothing.
        if (fCharsAvail == before && fEncoding != XMLRecognizer::EBCDIC)
            makeTranscoderByName();
    });
}

XMLReader::XMLReader(const XMLCh* const id, const XMLCh* const text, const unsigned int length, const bool copyText,
    const RefFrom from, const Types type, const bool calculateSrcOfs, const XMLVersion version,
    MemoryManager* const manager)
    : XMLReader(from, type, SourceInternal, false, calculateSrcOfs, manager)
{
    initCommon(id, 0, version);
    // Besides fixing the encoding, this keeps setEncoding from releasing fEncodingStr, which in
    // this constructor points to a shared constant. For the same reason fEncodingStrOwned stays
    // false, and releaseOwned leaves the string alone.
    fForcedEncoding = true;
    fEncoding = XMLRecognizer::TOLVAR_XMLCH;
    fEncodingStr = const_cast<XMLCh*>(XMLUni::fgXMLChEncodingString);
    // The length without any added space; refreshInternal derives the source offset of the text's
    // end from it.
    fTextLength = length;
    fCharsDecoded = length;
    const bool padded = type == TypePE && from == RefFromNonLiteral;
    if (padded || copyText) {
        // A padded text needs one unit more. For a length of 3, four units are allocated: the
        // space at index 0 and the text at 1 to 3, with fLeadSkip 1 so that getSrcOffset leaves
        // the space out. An empty unpadded copy still allocates one unit.
        const std::size_t units = static_cast<std::size_t>(length) + (padded ? 1 : 0);
        fOwnedText = static_cast<XMLCh*>(fMemoryManager->allocate((units ? units : 1) * sizeof(XMLCh)));
        XMLCh* out = fOwnedText;
        if (padded)
            *out++ = chSpace;
        if (length)
            std::memcpy(out, text, static_cast<std::size_t>(length) * sizeof(XMLCh));
        fCharBuf = fOwnedText;
        fCharsAvail = static_cast<unsigned int>(units);
        fLeadSkip = padded ? 1 : 0;
    } else {
        // The caller's text is used in place, so it must stay valid and unchanged as long as this
        // reader reads from it.
        fCharBuf = text;
        fCharsAvail = length;
    }
}

XMLReader::~XMLReader()
{
    releaseOwned();
    delete fStream;
}

void XMLReader::initCommon(const XMLCh* const pubId, const XMLCh* const sysId, const XMLVersion version)
{
    fPublicId = XMLString::replicate(pubId);
    fSystemId = XMLString::replicate(sysId);
    // This relies on fSource, which the delegated constructor has set: line ends and legal
    // characters differ between external and internal text.
    setXMLVersion(version);
    fSrcOfsSupported = XMLPlatformUtils::fgTransService->supportsSrcOfs();
}

void XMLReader::makeExternalBuffers()
{
    // One allocation holds three arrays: the decoded units, one size byte for each unit, and the
    // raw bytes. The units come first because they need the strictest alignment. Freeing
    // fCharStore frees all three, so the other two pointers must not be freed by themselves.
    const std::size_t bytes = kCharBufSize * sizeof(XMLCh) + kCharBufSize + kRawBufSize;
    fCharStore = static_cast<XMLCh*>(fMemoryManager->allocate(bytes));
    fCharBuf = fCharStore;
    fCharSizeBuf = reinterpret_cast<unsigned char*>(fCharStore + kCharBufSize);
    fRawByteBuf = fCharSizeBuf + kCharBufSize;
}

void XMLReader::releaseOwned()
{
    // Each pointer is freed and cleared here, except that an encoding name that is not owned is
    // just dropped. fCharBuf is cleared without being freed, since it points into one of the
    // blocks above, at the caller's text or at gSpaceText.
    XMLString::release(&fPublicId);
    XMLString::release(&fSystemId);
    if (fEncodingStrOwned)
        XMLString::release(&fEncodingStr);
    fEncodingStr = 0;
    delete fTranscoder;
    fTranscoder = 0;
    if (fCharStore)
        fMemoryManager->deallocate(fCharStore);
    fCharStore = 0;
    if (fOwnedText)
        fMemoryManager->deallocate(fOwnedText);
    fOwnedText = 0;
    fCharBuf = 0;
}

void XMLReader::computeSwapped()
{
    // True for the families that put the high byte first; doInitDecode chooses its byte order by
    // it. The bytes 00 3C give 0x003C when it is true and 0x3C00 when it is false.
    fSwapped = fEncoding == XMLRecognizer::UCS4_BE || fEncoding == XMLRecognizer::UTF16_BE;
}

void XMLReader::makeTranscoderByName()
{
    XMLTransService::Codes failReason;
    // The field is cleared before the new transcoder is requested, so an exception from that call
    // can't leave a deleted pointer for the destructor to delete again.
    delete fTranscoder;
    fTranscoder = 0;
    fTranscoder = XMLPlatformUtils::fgTransService->makeNewTranscoderFor(fEncodingStr, failReason, kCharBufSize,
        fMemoryManager);
    if (!fTranscoder)
        ThrowXML1(TranscodingException, XMLExcepts::CouldNotCreateConverterEncoding, fEncodingStr);
}

void XMLReader::makeTranscoderByValue()
{
    // Unlike makeTranscoderByName, this does not delete a transcoder that exists already, so call
    // it just when fTranscoder is null; a second one would leak the first.
    XMLTransService::Codes failReason;
    fTranscoder = XMLPlatformUtils::fgTransService->makeNewTranscoderFor(fEncoding, failReason, kCharBufSize,
        fMemoryManager);
    if (!fTranscoder)
        ThrowXML1(TranscodingException, XMLExcepts::CouldNotCreateConverterEncoding, fEncodingStr);
}

void XMLReader::addLeadingSpace()
{
    // Callers need the character buffers in place and nothing decoded so far. The size entry of 0
    // keeps the space out of source offsets, since it stands for no byte of the entity.
    if (fType != TypePE || fRefFrom != RefFromNonLiteral)
        return;
    fCharStore[fCharsAvail] = chSpace;
    fCharSizeBuf[fCharsAvail] = 0;
    ++fCharsAvail;
}

void XMLReader::refreshRawBuffer()
{
    // With 100 bytes available and the index at 90, the last 10 bytes move to the front and the
    // stream fills the room behind them. The available count ends up 0 just when nothing was
    // unread and the stream gave nothing, which refreshCharBuffer takes as the end of the input.
    const unsigned int unread = fRawBytesAvail - fRawBufIndex;
    if (unread && fRawBufIndex)
        std::memmove(fRawByteBuf, fRawByteBuf + fRawBufIndex, unread);
    fRawBytesAvail = unread + fStream->readBytes(fRawByteBuf + unread, kRawBufSize - unread);
    fRawBufIndex = 0;
}

// Decodes the first line by hand, up to and including the first '>', so
// that the declaration can be read before a transcoder exists. It stops
// where the character buffer is full: a declaration without '>' goes on
// in the transcoder made at the next refill.
void XMLReader::doInitDecode()
{
    // Remembers where the text starts, so that a leading space is not counted in fCharsDecoded.
    const unsigned int firstLineStart = fCharsAvail;
    XMLByte* const raw = fRawByteBuf;
    // Each unit is stored with the number of raw bytes it came from, the same record a transcoder
    // fills in, so that source offsets work for the hand-decoded line too.
    const auto store = [this](const XMLCh ch, const unsigned char size) {
        fCharStore[fCharsAvail] = ch;
        fCharSizeBuf[fCharsAvail] = size;
        ++fCharsAvail;
    };

    switch (fEncoding) {
    case XMLRecognizer::EBCDIC:
        while (fRawBufIndex < fRawBytesAvail && fCharsAvail < kCharBufSize) {
            const XMLCh ch = XMLEBCDICTranscoder::xlatThisOne(raw[fRawBufIndex++]);
            store(ch, 1);
            if (ch == chCloseAngle)
                break;
        }
        break;

    case XMLRecognizer::UCS4_BE:
    case XMLRecognizer::UCS4_LE: {
        // A mark of either byte order is removed by moving the bytes down, so decoding starts at
        // index 0. Requiring four bytes first keeps the comparison inside what was read.
        if (fRawBytesAvail >= 4
            && ((raw[0] == 0x00 && raw[1] == 0x00 && raw[2] == 0xFE && raw[3] == 0xFF)
                || (raw[0] == 0xFF && raw[1] == 0xFE && raw[2] == 0x00 && raw[3] == 0x00))) {
            std::memmove(raw, raw + 4, fRawBytesAvail - 4);
            fRawBytesAvail -= 4;
        }
        // Fewer than four bytes left are not touched here; they stay unread for the transcoder,
        // which gets them joined with what the stream gives next.
        while (fRawBytesAvail - fRawBufIndex >= 4 && fCharsAvail < kCharBufSize) {
            const XMLByte* const b = raw + fRawBufIndex;
            const std::uint32_t value = fSwapped
                ? (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3]
                : (std::uint32_t(b[3]) << 24) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[1]) << 8) | b[0];
            // Four bytes make one unit on this path, so a value that would need a surrogate pair
            // can't be stored and ends in an exception.
            if (value > 0xFFFF)
                failFirstLine();
            fRawBufIndex += 4;
            store(static_cast<XMLCh>(value), 4);
            if (value == chCloseAngle)
                break;
        }
        break;
    }

    case XMLRecognizer::UTF8:
        // The strict comparison leaves an entity that holds nothing but the mark to the
        // transcoder. fUTF8BOMSeen is kept for setEncoding, which then accepts no family but
        // UTF-8.
        if (fRawBytesAvail > XMLRecognizer::fgUTF8BOMLen
            && std::memcmp(raw, XMLRecognizer::fgUTF8BOM, XMLRecognizer::fgUTF8BOMLen) == 0) {
            fRawBufIndex = XMLRecognizer::fgUTF8BOMLen;
            fUTF8BOMSeen = true;
        }
        // Without the declaration's prefix nothing is decoded by hand. The constructor notices
        // this by the unchanged count and makes the transcoder at once.
        if (fRawBytesAvail - fRawBufIndex < XMLRecognizer::fgASCIIPreLen
            || std::memcmp(raw + fRawBufIndex, XMLRecognizer::fgASCIIPre, XMLRecognizer::fgASCIIPreLen) != 0)
            break;
        while (fRawBufIndex < fRawBytesAvail && fCharsAvail < kCharBufSize) {
            const XMLByte byte = raw[fRawBufIndex++];
            // The byte is stored before it is tested; if it is not ASCII, failFirstLine sets the
            // count back to 0 and throws, so the unit is not handed out.
            store(byte, 1);
            if (byte & 0x80)
                failFirstLine();
            if (byte == chCloseAngle)
                break;
        }
        break;

    case XMLRecognizer::UTF16_BE:
    case XMLRecognizer::UTF16_LE: {
        if (fRawBytesAvail < 2)
            break;
        if ((raw[0] == 0xFF && raw[1] == 0xFE) || (raw[0] == 0xFE && raw[1] == 0xFF))
            fRawBufIndex = 2;
        const XMLByte* const prefix = fEncoding == XMLRecognizer::UTF16_BE ? XMLRecognizer::fgUTF16BPre
                                                                          : XMLRecognizer::fgUTF16LPre;
        // The prefix is looked for behind a mark. If it is missing, the index goes back to 0, so
        // the transcoder gets the mark as well, and refreshCharBuffer drops the mark if it comes
        // out as the first unit.
        if (fRawBytesAvail - fRawBufIndex < XMLRecognizer::fgUTF16PreLen
            || std::memcmp(raw + fRawBufIndex, prefix, XMLRecognizer::fgUTF16PreLen) != 0) {
            fRawBufIndex = 0;
            break;
        }
        while (fRawBytesAvail - fRawBufIndex >= 2 && fCharsAvail < kCharBufSize) {
            const XMLByte* const b = raw + fRawBufIndex;
            // Big-endian bytes 00 3E and little-endian bytes 3E 00 both give 0x003E, the '>' that
            // ends the loop.
            const XMLCh unit = fSwapped ? static_cast<XMLCh>((b[0] << 8) | b[1]) : static_cast<XMLCh>((b[1] << 8) | b[0]);
            fRawBufIndex += 2;
            store(unit, 2);
            if (unit == chCloseAngle)
                break;
        }
        break;
    }

    default:
        ThrowXML(TranscodingException, XMLExcepts::AutoEncodingEnumUnknownValue);
    }
    fCharsDecoded += fCharsAvail - firstLineStart;
}

void XMLReader::failFirstLine()
{
    // Does not return: the half-decoded line is discarded and the exception names the system id,
    // with an empty string in place of a null one.
    fCharsAvail = 0;
    fRawBufIndex = 0;
    ThrowXML1(TranscodingException, XMLExcepts::CouldNotDecodeFirstLineEntity,
        fSystemId ? fSystemId : XMLUni::fgZeroLenString);
}

// ---------------------------------------------------------------------------
//  Refilling
// ---------------------------------------------------------------------------

bool XMLReader::refreshCharBuffer()
{
    // Keeps the unread units, moves them to the front and decodes more behind them. True means
    // that the buffer holds something, which may be just the units it held before, so a caller
    // that needs more must compare the unread count itself, as ensureBuffered does. Once fNoMore
    // is set, every later call fails at once.
    if (fNoMore)
        return false;
    // Readers of internal text have no fCharStore; their buffer is the text itself and nothing is
    // decoded.
    if (!fCharStore)
        return refreshInternal();

    const unsigned int kept = fCharsAvail - fCharIndex;
    // The buffer is full of unread units, so there is no room to decode into.
    if (kept == kCharBufSize)
        return true;

    if (!fTranscoder) {
        // EBCDIC code pages can't be told apart by sensing, so the entity must have named its
        // encoding by the time its hand-decoded line is used up.
        if (fEncoding == XMLRecognizer::EBCDIC)
            ThrowXML(RuntimeException, XMLExcepts::EBCDICFilesMustProvideEncodingString);
        makeTranscoderByName();
    }

    // The sizes of the units already taken are about to be overwritten, so their sum goes into the
    // base first. This has to come before the move below.
    if (fCalculateSrcOfs) {
        for (unsigned int i = 0; i < fCharIndex; ++i)
            fSrcOfsBase += fCharSizeBuf[i];
    }
    if (kept && fCharIndex) {
        std::memmove(fCharStore, fCharStore + fCharIndex, kept * sizeof(XMLCh));
        std::memmove(fCharSizeBuf, fCharSizeBuf + fCharIndex, kept);
    }

    unsigned int made = 0;
    while (fRawBytesAvail) {
        // Refilling while a few bytes are still unread joins a character cut off at the end of the
        // raw buffer with its remaining bytes.
        if (fRawBytesAvail - fRawBufIndex < kLowWaterMark) {
            refreshRawBuffer();
            if (!fRawBytesAvail)
                break;
        }
        unsigned int eaten = 0;
        made = fTranscoder->transcodeFrom(fRawByteBuf + fRawBufIndex, fRawBytesAvail - fRawBufIndex,
            fCharStore + kept, kCharBufSize - kept, eaten, fCharSizeBuf + kept);
        fRawBufIndex += eaten;
        // A transcoder may take bytes that make no character (a mark);
        // go on until characters come or nothing is taken.
        if (made || !eaten)
            break;
    }
    // The stream has ended and what is left of it is part of a character:
    // a truncated last character is an error, not the end of the text.
    if (!made && fRawBufIndex < fRawBytesAvail)
        ThrowXML(TranscodingException, XMLExcepts::InvalidMultiByteSourceTextSequence);

    fCharsAvail = kept + made;
    // The index restarts at 0, and the bias takes over what it had reached, so their sum and with
    // it the column are unchanged: index 100 and bias 1 become index 0 and bias 101.
    fColBias += fCharIndex;
    fCharIndex = 0;
    // Counted before the trailing space may be added, so just units from the entity's bytes are
    // included.
    fCharsDecoded += made;

    // The closing space comes when the text is used up, and the flag lets it come once. The refill
    // after it finds the buffer empty again and sets fNoMore.
    if (!fCharsAvail && fType == TypePE && fRefFrom == RefFromNonLiteral && !fSentTrailingSpace) {
        fCharStore[0] = chSpace;
        fCharSizeBuf[0] = 0;
        fCharsAvail = 1;
        fSentTrailingSpace = true;
    }

    // A byte order mark decoded as the first unit, in either byte order, is passed over. The index
    // goes up by one and the bias down by one, so the text still begins at column 1.
    if (fCharsAvail && !kept && fCurLine == 1 && getColumnNumber() == 1 && isUTF16(fEncoding)
        && (fCharStore[0] == 0xFEFF || fCharStore[0] == 0xFFFE)) {
        fCharIndex = 1;
        --fColBias;
    }

    if (!fCharsAvail)
        fNoMore = true;
    return fCharsAvail != 0;
}

// An internal reader has its whole text buffered; after it comes only the
// trailing space of a parameter entity read outside a literal.
bool XMLReader::refreshInternal()
{
    // True with unread units left means that nothing was added, so this can't be used to look
    // further ahead.
    if (fCharIndex < fCharsAvail)
        return true;
    if (fType == TypePE && fRefFrom == RefFromNonLiteral && !fSentTrailingSpace) {
        // A unit of internal text counts as two bytes. For a text of 5 units the base becomes 10,
        // and fLeadSkip 1 keeps the offset at 10 both before and after the space is taken.
        fSrcOfsBase = fTextLength * 2;
        fCharBuf = gSpaceText;
        fCharsAvail = 1;
        fColBias += fCharIndex;
        fCharIndex = 0;
        fLeadSkip = 1;
        fSentTrailingSpace = true;
        return true;
    }
    fNoMore = true;
    return false;
}

bool XMLReader::ensureBuffered(const unsigned int count)
{
    // One refill may bring fewer units than needed, so this repeats while the unread part grows.
    // The growth test is what ends the loop: refreshCharBuffer also returns true when it added
    // nothing, for instance for internal text with units left. A count larger than the buffer
    // gives false.
    while (fCharsAvail - fCharIndex < count) {
        const unsigned int before = fCharsAvail - fCharIndex;
        if (!refreshCharBuffer() || fCharsAvail - fCharIndex <= before)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
//  Taking characters
// ---------------------------------------------------------------------------

XMLCh XMLReader::takeWithLineEnd()
{
    // Takes one unit that the caller knows to be buffered and applies the line-end rules. In
    // external text, CR LF comes back as a single LF and counts as one line, and so does a lone
    // CR. In internal text CR stays CR, though it still begins a new line.
    const XMLCh ch = fCharBuf[fCharIndex++];
    if (ch == chCR) {
        ++fCurLine;
        if (fSource == SourceExternal) {
            // CR may be the last buffered unit. Without this refill an LF at the start of the next
            // block would be taken for a second line end.
            if (fCharIndex >= fCharsAvail)
                refreshCharBuffer();
            if (fCharIndex < fCharsAvail) {
                const XMLCh next = fCharBuf[fCharIndex];
                if (next == chLF || (fNELEnabled && next == chNEL))
                    ++fCharIndex;
            }
        }
        // Comes after the second unit of a pair was passed, so the new line's columns start behind
        // the whole line end.
        startLine();
        return fSource == SourceExternal ? chLF : chCR;
    }
    if (ch == chLF || (fNELEnabled && (ch == chNEL || ch == chLineSeparator))) {
        ++fCurLine;
        startLine();
        return chLF;
    }
    return ch;
}

bool XMLReader::getNextCharSlow(XMLCh& chGotten)
{
    if (!haveChar())
        return false;
    const XMLCh ch = fCharBuf[fCharIndex];
    if (isPositionPlain(ch)) {
        ++fCharIndex;
        chGotten = ch;
        return true;
    }
    if (ch == chNull) {
        ++fCharIndex;
        // The index moves on but the bias drops by one, so a null character takes up no column.
        --fColBias;
        chGotten = ch;
        return true;
    }
    chGotten = takeWithLineEnd();
    return true;
}

bool XMLReader::peekNextCharSlow(XMLCh& chGotten)
{
    if (!haveChar())
        return false;
    XMLCh ch = fCharBuf[fCharIndex];
    // Shows the unit as takeWithLineEnd would deliver it, without taking it or looking at what
    // follows: CR in external text reads as LF, whether or not an LF comes next.
    if (fSource == SourceExternal
        && (ch == chCR || (fNELEnabled && (ch == chNEL || ch == chLineSeparator))))
        ch = chLF;
    chGotten = ch;
    return true;
}

bool XMLReader::getNextCharIfNot(const XMLCh chNotToGet, XMLCh& chGotten)
{
    // The comparison uses the peeked form, in which a CR of external text is already LF. False
    // means either the unwanted character or the end of the input, and nothing is taken.
    XMLCh next;
    if (!peekNextChar(next) || next == chNotToGet)
        return false;
    return getNextChar(chGotten);
}

bool XMLReader::skippedCharSlow(const XMLCh toSkip)
{
    if (!haveChar())
        return false;
    if (fCharBuf[fCharIndex] != toSkip)
        return false;
    // Just the index moves, so toSkip must not be a line end: the line count would miss it.
    ++fCharIndex;
    return true;
}

bool XMLReader::skipIfQuoteSlow(XMLCh& chGotten)
{
    if (!haveChar())
        return false;
    const XMLCh ch = fCharBuf[fCharIndex];
    if (ch != chDoubleQuote && ch != chSingleQuote)
        return false;
    ++fCharIndex;
    chGotten = ch;
    return true;
}

bool XMLReader::skippedSpace()
{
    if (!haveChar())
        return false;
    if (!isBufferedSpace(fCharBuf[fCharIndex]))
        return false;
    // Taking the space this way makes CR LF one space in external text and keeps the line count
    // right.
    takeWithLineEnd();
    return true;
}

bool XMLReader::skipSpaces(bool& skippedSomething)
{
    // Progress is measured by line and column because a refill resets fCharIndex. The two results
    // are independent: the return value says whether a character other than white space follows,
    // and is false at the end of the input even if spaces were skipped.
    const unsigned int startLine = fCurLine;
    const unsigned int startCol = getColumnNumber();
    bool nonSpaceFollows = false;
    for (;;) {
        while (fCharIndex < fCharsAvail) {
            const XMLCh ch = fCharBuf[fCharIndex];
            if (!isBufferedSpace(ch)) {
                nonSpaceFollows = true;
                break;
            }
            // Space and tab can't end a line, so moving the index is enough; the other white space
            // goes through takeWithLineEnd, which keeps the line count.
            if (ch == chSpace || ch == chTab) {
                ++fCharIndex;
            } else {
                takeWithLineEnd();
            }
        }
        if (nonSpaceFollows || !refreshCharBuffer())
            break;
    }
    skippedSomething = fCurLine != startLine || getColumnNumber() != startCol;
    return nonSpaceFollows;
}

bool XMLReader::getSpaces(XMLBuffer& toFill)
{
    // True when something other than white space stops the loop, false when the input ends. Spaces
    // already appended stay in toFill either way, with line ends in the form that takeWithLineEnd
    // gives.
    for (;;) {
        while (fCharIndex < fCharsAvail) {
            const XMLCh ch = fCharBuf[fCharIndex];
            if (!isBufferedSpace(ch))
                return true;
            if (ch == chSpace || ch == chTab) {
                ++fCharIndex;
                toFill.append(ch);
            } else {
                toFill.append(takeWithLineEnd());
            }
        }
        if (!refreshCharBuffer())
            return false;
    }
}

bool XMLReader::getUpToCharOrWS(XMLBuffer& toFill, const XMLCh toCheck)
{
    for (;;) {
        // Neither the stopping unit nor white space is taken. The run is appended before each
        // refill, since the refill moves the buffer and would make start and i meaningless.
        const unsigned int start = fCharIndex;
        unsigned int i = start;
        bool stopped = false;
        while (i < fCharsAvail) {
            const XMLCh ch = fCharBuf[i];
            if (isBufferedSpace(ch) || ch == toCheck) {
                stopped = true;
                break;
            }
            ++i;
        }
        if (i > start) {
            appendRun(toFill, fCharBuf + start, i - start);
            fCharIndex = i;
        }
        if (stopped)
            return true;
        if (!refreshCharBuffer())
            return false;
    }
}

// The first unit needs the name-start flag unless a token is read; then
// name characters follow. A 1.1 reader also takes a surrogate pair of
// U+10000 to U+EFFFF wherever a name character may stand; when only the
// high half is buffered the buffer is refilled first, so a pair is never
// split and nothing past the buffer is read.
bool XMLReader::getName(XMLBuffer& toFill, const bool token)
{
    // toFill may hold text already, so success is judged by its growth and not by its being
    // non-empty.
    const unsigned int lenBefore = toFill.length();
    const XMLByte* const table = fCharTable;
    const bool pairsAllowed = fXMLVersion == XMLVersion1_1;
    bool needStart = !token;

    for (;;) {
        // A loop rather than a single test, because a refill can succeed and still leave nothing
        // unread, when all it brought was a byte order mark.
        while (fCharIndex >= fCharsAvail) {
            if (!refreshCharBuffer())
                return toFill.length() > lenBefore;
        }
        const unsigned int start = fCharIndex;
        const unsigned int end = fCharsAvail;
        unsigned int i = start;
        bool stopped = false;
        bool partnerMissing = false;
        if (needStart) {
            const XMLCh ch = fCharBuf[i];
            if (table[ch] & XMLChar1_0::fgNameStartFlag) {
                ++i;
                // Cleared as soon as a unit is accepted, so a name that continues after a refill
                // is not tested for a start character again.
                needStart = false;
            } else if (!pairsAllowed || ch < 0xD800 || ch > 0xDB7F) {
                // needStart holds just while nothing has been accepted, so this leaves both toFill
                // and the reader's position as they were.
                return false;
            }
        }
        while (i < end) {
            const XMLCh ch = fCharBuf[i];
            if (table[ch] & XMLChar1_0::fgNameFlag) {
                ++i;
                continue;
            }
            // These high halves cover exactly the allowed range: U+10000 is D800 DC00 and U+EFFFF
            // is DB7F DFFF. A high half from DB80 up belongs to a later plane and ends the name.
            if (!pairsAllowed || ch < 0xD800 || ch > 0xDB7F) {
                stopped = true;
                break;
            }
            if (i + 1 >= end) {
                partnerMissing = true;
                break;
            }
            const XMLCh low = fCharBuf[i + 1];
            // A high half without its low half ends the name and stays unread for the caller.
            if (low < 0xDC00 || low > 0xDFFF) {
                stopped = true;
                break;
            }
            i += 2;
            needStart = false;
        }
        if (i > start) {
            appendRun(toFill, fCharBuf + start, i - start);
            fCharIndex = i;
        }
        if (stopped)
            break;
        if (partnerMissing) {
            // Only the high half is left unread; a refill keeps it in front.
            if (!refreshCharBuffer() || fCharsAvail - fCharIndex < 2)
                break;
        }
    }
    return toFill.length() > lenBefore;
}

bool XMLReader::skippedString(const XMLCh* const toSkip)
{
    // The match is all or nothing: on false the position is unchanged, though the buffer may have
    // been refilled. Units are compared as they stand and just the index moves, so toSkip should
    // hold no line end.
    const unsigned int len = XMLString::stringLen(toSkip);
    if (!ensureBuffered(len))
        return false;
    if (std::memcmp(fCharBuf + fCharIndex, toSkip, static_cast<std::size_t>(len) * sizeof(XMLCh)) != 0)
        return false;
    fCharIndex += len;
    return true;
}

bool XMLReader::peekString(const XMLCh* const toPeek)
{
    // The same comparison as in skippedString, with the position left alone on a match too.
    const unsigned int len = XMLString::stringLen(toPeek);
    if (!ensureBuffered(len))
        return false;
    return std::memcmp(fCharBuf + fCharIndex, toPeek, static_cast<std::size_t>(len) * sizeof(XMLCh)) == 0;
}

// Where NEL handling is on, NEL and U+2028 end the run even when the table
// counts them as plain content (the 1.1 table does): they are line ends.
template <class TKeep>
unsigned int XMLReader::plainRunEnd(unsigned int i, const XMLCh alsoStop, TKeep&& keep) const
{
    // Finds the end of a run from i without taking anything. Each round passes a stretch of plain
    // ASCII quickly and then tests other units one by one against the table. For a, b, U+00E9, c
    // and '<' with '<' as the stop, i goes from 0 to 2, then 3, then 4. The search ends when the
    // second step finds nothing to add.
    const XMLByte* const table = fCharTable;
    const XMLCh* const chars = fCharBuf;
    const unsigned int end = fCharsAvail;
    const bool nelLineEnds = fNELEnabled;
    for (;;) {
        i += detail::countAsciiPlain(chars + i, end - i, alsoStop);
        const unsigned int before = i;
        while (i < end && detail::isPastASCIIPlain(chars[i]) && (table[chars[i]] & XMLChar1_0::fgPlainContentFlag)
            && keep(chars[i]) && !(nelLineEnds && (chars[i] == chNEL || chars[i] == chLineSeparator)))
            ++i;
        if (i == before)
            return i;
    }
}

unsigned int XMLReader::takeRun(XMLBuffer& toFill, const unsigned int runEnd)
{
    // runEnd must not lie before fCharIndex, or the unsigned difference would wrap. Lines are not
    // counted here, so a caller whose run crosses line ends has to do that itself.
    const unsigned int count = runEnd - fCharIndex;
    if (count) {
        appendRun(toFill, fCharBuf + fCharIndex, count);
        fCharIndex = runEnd;
    }
    return count;
}

unsigned int XMLReader::movePlainRun(XMLBuffer& toFill)
{
    // This works on what is buffered and does not refill, so 0 means that no plain unit comes next
    // in the buffer, not that the input has ended.
    return takeRun(toFill, plainRunEnd(fCharIndex, chOpenAngle, [](const XMLCh) { return true; }));
}

unsigned int XMLReader::moveContentRun(XMLBuffer& toFill)
{
    unsigned int i = fCharIndex;
    for (;;) {
        i = plainRunEnd(i, chOpenAngle, [](const XMLCh) { return true; });
        // LF is the one line end crossed here, as it can be copied unchanged. A CR may have to be
        // folded with the next unit, so it ends the run and is left to the methods that take
        // single characters.
        if (i >= fCharsAvail || fCharBuf[i] != chLF)
            return takeRun(toFill, i);
        ++i;
        ++fCurLine;
        // i is the index just after the LF, so index plus bias is 1 for the line's first unit.
        // With the LF at index 9, i is 10 and the bias -9, which puts index 12 at column 3.
        fColBias = 1 - i;
    }
}

unsigned int XMLReader::moveAttValueRun(XMLBuffer& toFill, const XMLCh quote)
{
    // The filter turns down a tab because XML's attribute value normalisation makes a space of it,
    // so it can't be copied as it stands.
    return takeRun(toFill, plainRunEnd(fCharIndex, quote, [](const XMLCh ch) { return ch != chTab; }));
}

// ---------------------------------------------------------------------------
//  Encoding and version
// ---------------------------------------------------------------------------

bool XMLReader::setEncoding(const XMLCh* const newEncoding)
{
    if (fForcedEncoding)
        return true;

    // An own copy, which every path below must either store in fEncodingStr or release.
    XMLCh* name = XMLString::replicate(newEncoding ? newEncoding : XMLUni::fgZeroLenString);
    XMLString::upperCase(name);
    const XMLRecognizer::Encodings family = XMLRecognizer::encodingForName(name);

    if (family != XMLRecognizer::OtherEncoding) {
        // A family of another unit width or byte order would decode the
        // rest of the entity from the wrong bytes; after the UTF-8 mark only
        // UTF-8 itself fits.
        if (unitClassOf(family) != unitClassOf(fEncoding)
            || (fUTF8BOMSeen && family != XMLRecognizer::UTF8)) {
            // A refusal leaves encoding, name and transcoder as they were; false tells the caller
            // that the declared name does not fit what was sensed.
            XMLString::release(&name);
            return false;
        }
        XMLString::release(&fEncodingStr);
        fEncodingStr = name;
        fEncoding = family;
    } else if (isOneOf(name, gUTF16Names)) {
        XMLString::release(&name);
        if (!isUTF16(fEncoding))
            return false;
        XMLString::release(&fEncodingStr);
        // The name kept is that of the sensed byte order, not the declared one, so a later lookup
        // by name can't lose the order. The UCS-4 branch does the same.
        fEncodingStr = XMLString::replicate(XMLRecognizer::nameForEncoding(fEncoding));
    } else if (isOneOf(name, gUCS4Names)) {
        XMLString::release(&name);
        if (!isUCS4(fEncoding))
            return false;
        XMLString::release(&fEncodingStr);
        fEncodingStr = XMLString::replicate(XMLRecognizer::nameForEncoding(fEncoding));
    } else {
        XMLTransService::Codes failReason;
        // The transcoder is requested before the unit class is checked, so a name the service
        // can't serve throws, while one that it serves but that does not fit the entity gives
        // false.
        XMLTranscoder* const named = XMLPlatformUtils::fgTransService->makeNewTranscoderFor(
            name, failReason, kCharBufSize, fMemoryManager);
        if (!named) {
            // The reader takes over the name before throwing, so the exception can quote it and
            // the destructor frees it.
            XMLString::release(&fEncodingStr);
            fEncodingStr = name;
            fEncodingStrOwned = true;
            ThrowXML1(TranscodingException, XMLExcepts::CouldNotCreateConverterEncoding, fEncodingStr);
        }
        // Every other encoding the service knows is a code page of single
        // bytes, which cannot read what was sensed as UTF-16 or UCS-4, nor
        // what the UTF-8 mark begins.
        if (fUTF8BOMSeen || unitClassOf(fEncoding) != OneByte) {
            delete named;
            XMLString::release(&name);
            return false;
        }
        XMLString::release(&fEncodingStr);
        fEncodingStr = name;
        fEncoding = XMLRecognizer::OtherEncoding;
        delete fTranscoder;
        fTranscoder = named;
    }
    fEncodingStrOwned = true;
    // The family may have changed, so the byte order flag is worked out again.
    computeSwapped();

    // The code-page branch has installed its transcoder already; the other branches get one here
    // if there is none yet.
    if (!fTranscoder)
        makeTranscoderByValue();
    return true;
}

// NEL and U+2028 end lines only as they stand in an entity's text: in the
// text of an internal entity they came from character references, and so
// did the controls that such a text may hold.
void XMLReader::setXMLVersion(const XMLVersion version)
{
    fXMLVersion = version;
    bool nelLineEnds;
    if (version == XMLVersion1_1) {
        nelLineEnds = true;
        fCharTable = XMLChar1_1::fgCharCharsTable1_1;
    } else {
        // The switch is read at this moment, so changing it later has no effect on this reader
        // until a version is set again.
        nelLineEnds = XMLChar1_0::enableNEL;
        fCharTable = XMLChar1_0::fgCharCharsTable1_0;
    }
    fNELEnabled = nelLineEnds && fSource == SourceExternal;
    fLegalMask = fSource == SourceExternal ? XMLChar1_0::fgLegalFlag
                                           : XMLChar1_0::fgLegalFlag | XMLChar1_0::fgControlFlag;
}

// ---------------------------------------------------------------------------
//  Tests and positions
// ---------------------------------------------------------------------------

bool XMLReader::isPublicIdChar(const XMLCh ch) const
{
    if (fXMLVersion == XMLVersion1_1)
        return XMLChar1_1::isPublicIdChar(ch, 0);
    return XMLChar1_0::isPublicIdChar(ch, 0);
}

bool XMLReader::containsWhiteSpace(const XMLCh* const toCheck, const unsigned int count) const
{
    // With a count of 0 the result is false, while isAllSpaces gives true for the same input.
    for (unsigned int i = 0; i < count; ++i) {
        if (isWhitespace(toCheck[i]))
            return true;
    }
    return false;
}

bool XMLReader::isAllSpaces(const XMLCh* const toCheck, const unsigned int count) const
{
    // An empty text counts as all spaces, so a caller for which that matters must test the count
    // first.
    for (unsigned int i = 0; i < count; ++i) {
        if (!isWhitespace(toCheck[i]))
            return false;
    }
    return true;
}

unsigned int XMLReader::getSrcOffset() const
{
    // The base is kept up to date just when fCalculateSrcOfs is set, so without it any offset
    // after the first refill would be wrong.
    if (!fSrcOfsSupported || !fCalculateSrcOfs)
        ThrowXML(RuntimeException, XMLExcepts::CurrentTranscodingServiceDoesNotSupport);
    if (!fCharSizeBuf) {
        // For a padded text with the space and three units taken, the index is 4 and fLeadSkip 1,
        // which gives 3 units or 6 bytes. The test keeps the subtraction from wrapping while the
        // index is still 0.
        const unsigned int taken = fCharIndex > fLeadSkip ? fCharIndex - fLeadSkip : 0;
        return fSrcOfsBase + taken * 2;
    }
    // Adds the sizes of the units taken since the last refill to those already in the base. The
    // cost grows with the position in the buffer, and inserted spaces add 0.
    unsigned int offset = fSrcOfsBase;
    for (unsigned int i = 0; i < fCharIndex; ++i)
        offset += fCharSizeBuf[i];
    return offset;
}

} // namespace tolvar
