/*
 * Writes a DOM node and what lies under it as XML text in a chosen encoding. writeNode sets up the
 * state of the call, walks the tree with the stack fWalk, and clears that state however it ends.
 * visit writes a node, or its start and a frame for its children; finish writes what closes the
 * frame. Text is escaped by class tables and gathered in fStage, and flushStage hands it to the
 * formatter, which encodes it for the target. Failures travel up to writeNode as WriterStop or
 * TranscodingException and become false.
 */
#include <tolvar/dom/impl/DOMWriterImpl.hpp>

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMDocumentType.hpp>
#include <tolvar/dom/DOMEntity.hpp>
#include <tolvar/dom/DOMError.hpp>
#include <tolvar/dom/DOMErrorHandler.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMNode.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/DOMWriterFilter.hpp>
#include <tolvar/dom/impl/DOMErrorImpl.hpp>
#include <tolvar/dom/impl/DOMImplementationImpl.hpp>
#include <tolvar/dom/impl/DOMLocatorImpl.hpp>
#include <tolvar/dom/impl/DOMWriterNamespaceScope.hpp>
#include <tolvar/framework/MemBufFormatTarget.hpp>
#include <tolvar/framework/XMLFormatTarget.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/XMLDOMMsg.hpp>
#include <tolvar/util/XMLMsgLoader.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvar {

namespace {

// An XMLCh copy of a literal, made at compile time.
template <std::size_t N>
struct Literal {
    XMLCh text[N];
    // N counts the terminator of the source literal, so size leaves it out: for u"NS", N is 3 and
    // size 2.
    static constexpr unsigned int size = N - 1;
    constexpr operator const XMLCh*() const { return text; }
};

template <std::size_t N>
constexpr Literal<N> lit(const char16_t (&source)[N])
{
    Literal<N> result {};
    // The terminator is copied too, so a Literal can be passed as a zero-terminated string.
    for (std::size_t i = 0; i < N; ++i)
        result.text[i] = static_cast<XMLCh>(source[i]);
    return result;
}

// The feature names, by index. Bit 1 also answers to the spelling of the
// standard, "discard-default-content".
const XMLCh* const gFeatureNames[] = { XMLUni::fgDOMWRTCanonicalForm, XMLUni::fgDOMWRTDiscardDefaultContent,
    XMLUni::fgDOMWRTEntities, XMLUni::fgDOMWRTFormatPrettyPrint, XMLUni::fgDOMWRTNormalizeCharacters,
    XMLUni::fgDOMWRTSplitCdataSections, XMLUni::fgDOMWRTValidation, XMLUni::fgDOMWRTWhitespaceInElementContent,
    XMLUni::fgDOMWRTBOM };
constexpr auto gDiscardDefaultContent = lit(u"discard-default-content");

// What each feature may be set to: [index * 2] true, [index * 2 + 1] false.
const bool gSettable[] = {
    false, true, // canonical-form
    true, true, // discard-default-content
    true, true, // entities
    true, true, // format-pretty-print
    false, true, // normalize-characters
    true, true, // split-cdata-sections
    false, true, // validation
    true, false, // whitespace-in-element-content
    true, true, // byte-order-mark
};

// The bits follow the order of gFeatureNames. Bits 1, 2, 5 and 7 make 0xA6:
// discard-default-content, entities, split-cdata-sections and whitespace-in-element-content start
// on, the rest off.
constexpr unsigned int kDefaultFeatures = (1u << 1) | (1u << 2) | (1u << 5) | (1u << 7);

// The encodings whose documents start with a byte-order mark when asked.
const XMLCh* const gMarkedEncodings[] = { XMLUni::fgUTF16LEncodingString, XMLUni::fgUTF16LEncodingString2,
    XMLUni::fgUTF16BEncodingString, XMLUni::fgUTF16BEncodingString2, XMLUni::fgUTF16EncodingString,
    XMLUni::fgUTF16EncodingString2, XMLUni::fgUTF16EncodingString3, XMLUni::fgUTF16EncodingString4,
    XMLUni::fgUTF16EncodingString5, XMLUni::fgUCS4LEncodingString, XMLUni::fgUCS4LEncodingString2,
    XMLUni::fgUCS4BEncodingString, XMLUni::fgUCS4BEncodingString2, XMLUni::fgUCS4EncodingString,
    XMLUni::fgUCS4EncodingString2, XMLUni::fgUCS4EncodingString3 };

constexpr auto gFeature = lit(u"Feature ");
constexpr auto gCanNotBeSet = lit(u" Can not be set to ");
constexpr auto gTrueQuoted = lit(u"'true'\n");
constexpr auto gFalseQuoted = lit(u"'false'\n");

constexpr auto gNewLine = lit(u"\n");
constexpr auto gEmpty = lit(u"");
constexpr auto gXml = lit(u"xml");
constexpr auto gXmlns = lit(u"xmlns");
constexpr auto gNS = lit(u"NS");
constexpr auto gDeclStart = lit(u"<?xml version=\"");
constexpr auto gDeclEncoding = lit(u"\" encoding=\"");
constexpr auto gDeclStandalone = lit(u"\" standalone=\"");
constexpr auto gDeclEnd = lit(u"\" ?>");
constexpr auto gYes = lit(u"yes");
constexpr auto gNo = lit(u"no");
constexpr auto gCdataStart = lit(u"<![CDATA[");
constexpr auto gCdataEnd = lit(u"]]>");
constexpr auto gCdataMarker = lit(u"]]>");
constexpr auto gCommentStart = lit(u"<!--");
constexpr auto gCommentEnd = lit(u"-->");
constexpr auto gPIStart = lit(u"<?");
constexpr auto gPIEnd = lit(u"?>");
constexpr auto gDoctypeStart = lit(u"<!DOCTYPE ");
constexpr auto gPublic = lit(u" PUBLIC ");
constexpr auto gSystem = lit(u" SYSTEM ");
constexpr auto gEntityStart = lit(u"<!ENTITY ");
constexpr auto gNData = lit(u" NDATA ");
constexpr auto gAmpRef = lit(u"&amp;");
constexpr auto gLtRef = lit(u"&lt;");
constexpr auto gQuotRef = lit(u"&quot;");
constexpr auto gGtRef = lit(u"&gt;");
constexpr auto gDoubleHyphen = lit(u"--");
constexpr auto gEndTagStart = lit(u"</");
constexpr auto gEmptyTagEnd = lit(u"/>");
constexpr auto gXmlnsAttr = lit(u" xmlns");
constexpr auto gValueStart = lit(u"=\"");
constexpr auto gSubsetStart = lit(u" [");
constexpr auto gTwoSpaces = lit(u"  ");

// The ASCII units of names that need no check.
struct NameUnits {
    // One entry for each unit from 0 to 0x7E. A larger index is out of range, so putName tests the
    // unit before it looks here.
    bool ok[0x7F];

    constexpr NameUnits()
        : ok {}
    {
        // Each pass marks a small letter and its capital: for 'b', ch - 'a' + 'A' is 'B'.
        for (unsigned int ch = 'a'; ch <= 'z'; ++ch)
            ok[ch] = ok[ch - 'a' + 'A'] = true;
        for (unsigned int ch = '0'; ch <= '9'; ++ch)
            ok[ch] = true;
        ok[static_cast<unsigned char>(':')] = ok[static_cast<unsigned char>('_')] = true;
        ok[static_cast<unsigned char>('-')] = ok[static_cast<unsigned char>('.')] = true;
    }
    constexpr bool operator[](const XMLCh ch) const { return ok[ch]; }
};

constexpr NameUnits gNameUnit;

// What a unit below 0x100 needs, per context.
enum : XMLByte {
    kPlain = 0,
    kAmp,
    kLt,
    kQuot,
    // ">" in text: escaped after "]]".
    kGt,
    // A character reference.
    kRef,
    // Not allowed in XML here: error 7.
    kIllegal
};

// The controls that XML 1.1 allows just as character references. Tab, line feed, carriage return
// and 0x85 are left out, because setUpTables gives them classes of their own.
bool isRestricted11(const unsigned int ch)
{
    return (ch >= 0x01 && ch <= 0x08) || ch == 0x0B || ch == 0x0C || (ch >= 0x0E && ch <= 0x1F)
        || (ch >= 0x7F && ch <= 0x84) || (ch >= 0x86 && ch <= 0x9F);
}

// The controls that XML 1.0 allows in no form, not even as references, which is why setUpTables
// makes them illegal in every context.
bool isRestricted10(const unsigned int ch)
{
    return (ch >= 0x01 && ch <= 0x08) || ch == 0x0B || ch == 0x0C || (ch >= 0x0E && ch <= 0x1F);
}

inline bool isHighSurrogate(const XMLCh ch)
{
    return ch >= 0xD800 && ch <= 0xDBFF;
}

inline bool isLowSurrogate(const XMLCh ch)
{
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

#if defined(__SSE2__)
#if defined(__SANITIZE_ADDRESS__)
#define TOLVAR_WRITER_BLOCKS_PAST_END 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVAR_WRITER_BLOCKS_PAST_END 0
#endif
#endif
#if !defined(TOLVAR_WRITER_BLOCKS_PAST_END)
#define TOLVAR_WRITER_BLOCKS_PAST_END 1
#endif

// Whether eight units can be read at text: before end or, for a string
// without its length, from an aligned block, which never reaches past the
// 16 bytes that hold the terminator (nor into another page). The address
// sanitizer would report those bytes; there such strings go unit by unit.
inline bool canLoadBlock(const XMLCh* const text, const XMLCh* const end)
{
    // The difference counts units, not bytes: eight units fill one 16-byte block.
    if (end)
        return end - text >= 8;
    return TOLVAR_WRITER_BLOCKS_PAST_END && !(reinterpret_cast<std::uintptr_t>(text) & 15);
}

// A mask with two bits for each unit that is not printable ASCII
// (U+0020-U+007E) or is one of & < > ".
inline unsigned int otherUnits(const __m128i units)
{
    // The subtraction wraps for units under 0x20 and makes them large, 0x0A becoming 0xFFEA, so a
    // single upper bound tests both ends of the range.
    const __m128i offset = _mm_sub_epi16(units, _mm_set1_epi16(0x20));
    // Saturation leaves zero for offsets up to 0x5E: 'A' gives 0x21 and then 0, while 0x7F gives
    // 0x5F and then 1.
    __m128i bad = _mm_subs_epu16(offset, _mm_set1_epi16(0x5E));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi16(units, _mm_set1_epi16('&')));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi16(units, _mm_set1_epi16('<')));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi16(units, _mm_set1_epi16('>')));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi16(units, _mm_set1_epi16('"')));
    // The compare sets two mask bits for each good unit, and the exclusive or turns the mask
    // round. If just the unit at index 3 is another one, the result is 0xC0.
    return static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi16(bad, _mm_setzero_si128()))) ^ 0xFFFFu;
}
#endif

// The node's value, "" for none, and its length.
const XMLCh* dataOf(const DOMNode* const node, unsigned int& length)
{
    const XMLCh* const data = node->getNodeValue();
    length = XMLString::stringLen(data);
    // Never null, because callers pass data + length as the end, and putContent takes a null end
    // to mean a text without a known length.
    return data ? data : static_cast<const XMLCh*>(gEmpty);
}

// Where pattern first occurs in [text, end), or end.
const XMLCh* findIn(const XMLCh* text, const XMLCh* const end, const XMLCh* const pattern)
{
    // The pattern must have at least one unit, and end must not lie before text, since the length
    // left is compared as an unsigned number.
    const unsigned int length = XMLString::stringLen(pattern);
    for (; static_cast<unsigned int>(end - text) >= length; ++text) {
        if (*text == pattern[0] && !std::memcmp(text, pattern, length * sizeof(XMLCh)))
            return text;
    }
    return end;
}

// The stop of writeNode: an XMLDOMMsg code, as reportError throws it.
struct WriterStop {
    int code;
};

} // namespace

DOMWriterImpl::DOMWriterImpl(MemoryManager* const manager)
    : fFeatures(kDefaultFeatures)
    , fEncoding(0)
    , fNewLine(0)
    , fErrorHandler(0)
    , fFilter(0)
    , fDocVersion(XMLUni::fgVersion1_0)
    , fCallEncoding(0)
    , fCallNewLine(0)
    , fFormatter(0)
    , fErrorCount(0)
    , fLineCount(0)
    , fPrefixMapStack(0)
    , fMemoryManager(manager)
    , fRefusal(0)
    , fGeneratedPrefixes(4, manager)
    , fWalk(32, manager)
    , fVersion11(false)
    , fClass {}
    , fLineSeparator {}
    , fEveryChar(true)
    , fPrettyCall(false)
    , fPretty(false)
    , fBrackets(0)
    , fPieceNode(0)
    , fPieceUnRep(XMLFormatter::UnRepCharRef)
    , fStage(0)
    , fStageLength(0)
{
    // The scope lives as long as the writer and is reset for each call.
    fPrefixMapStack = new (fMemoryManager) DOMWriterNamespaceScope(fMemoryManager);
}

// The writer owns its copies of the settings, the last refusal text, the stage and the generated
// prefixes, and gives them back to the manager. The handler and the filter stay with the caller.
DOMWriterImpl::~DOMWriterImpl()
{
    fMemoryManager->deallocate(fEncoding);
    fMemoryManager->deallocate(fNewLine);
    fMemoryManager->deallocate(fRefusal);
    fMemoryManager->deallocate(fStage);
    for (unsigned int index = 0; index < fGeneratedPrefixes.size(); ++index)
        fMemoryManager->deallocate(fGeneratedPrefixes.elementAt(index));
    delete fPrefixMapStack;
}

// Must not be called from a handler or filter during a write: writeNode still uses the writer when
// its session ends.
void DOMWriterImpl::release()
{
    delete this;
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

int DOMWriterImpl::featureIndex(const XMLCh* const featName)
{
    if (!featName || !*featName)
        return -1;
    for (int index = 0; index < kFeatureCount; ++index) {
        if (XMLString::equals(featName, gFeatureNames[index]))
            return index;
    }
    if (XMLString::equals(featName, gDiscardDefaultContent))
        return DISCARD_DEFAULT_CONTENT_ID;
    return -1;
}

void DOMWriterImpl::throwUnknownFeature(const XMLCh* const featName) const
{
    // Without a name there is nothing to quote, so the exception carries no text.
    if (!featName || !*featName)
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);
    // The name is copied before the old text is freed, so a name that points into the last refusal
    // can still be read. The writer keeps the copy, as the exception is handed a pointer to it;
    // the next refusal replaces it.
    XMLCh* const text = XMLString::replicate(featName, fMemoryManager);
    fMemoryManager->deallocate(fRefusal);
    fRefusal = text;
    throw DOMException(DOMException::NOT_FOUND_ERR, fRefusal);
}

bool DOMWriterImpl::canSetFeature(const XMLCh* const featName, bool state) const
{
    const int index = featureIndex(featName);
    // Two entries per feature, true first: entities has index 2, so entry 4 answers for true and
    // entry 5 for false. An unknown name gives false here, where setFeature throws.
    return index >= 0 && gSettable[index * 2 + (state ? 0 : 1)];
}

void DOMWriterImpl::setFeature(const XMLCh* const featName, bool state)
{
    const int index = featureIndex(featName);
    if (index < 0)
        throwUnknownFeature(featName);
    if (!gSettable[index * 2 + (state ? 0 : 1)]) {
        const XMLCh* const setting = state ? gTrueQuoted : gFalseQuoted;
        const unsigned int length = XMLString::stringLen(gFeature) + XMLString::stringLen(featName)
            + XMLString::stringLen(gCanNotBeSet) + XMLString::stringLen(setting);
        // One unit more for the terminator. The text is finished before the old one is freed, and
        // fFeatures is not touched yet, so a refused setting changes no feature.
        XMLCh* const text = static_cast<XMLCh*>(fMemoryManager->allocate((length + 1) * sizeof(XMLCh)));
        XMLString::copyString(text, gFeature);
        XMLString::catString(text, featName);
        XMLString::catString(text, gCanNotBeSet);
        XMLString::catString(text, setting);
        fMemoryManager->deallocate(fRefusal);
        fRefusal = text;
        throw DOMException(DOMException::NOT_SUPPORTED_ERR, fRefusal);
    }
    if (state)
        fFeatures |= 1u << index;
    else
        fFeatures &= ~(1u << index);
    if (state && index == CANONICAL_FORM_ID)
        fFeatures &= ~(1u << FORMAT_PRETTY_PRINT_ID);
    if (state && index == FORMAT_PRETTY_PRINT_ID)
        fFeatures &= ~(1u << CANONICAL_FORM_ID);
}

bool DOMWriterImpl::getFeature(const XMLCh* const featName) const
{
    const int index = featureIndex(featName);
    if (index < 0)
        throwUnknownFeature(featName);
    return isOn(static_cast<FeatureIndex>(index));
}

void DOMWriterImpl::setEncoding(const XMLCh* const encoding)
{
    // Copied before the old setting is freed, so the pointer that getEncoding returned can be
    // passed back in, and a throwing allocation leaves the setting as it was. Null removes the
    // setting, and initSession then asks the document.
    XMLCh* const copy = encoding ? XMLString::replicate(encoding, fMemoryManager) : 0;
    fMemoryManager->deallocate(fEncoding);
    fEncoding = copy;
}

void DOMWriterImpl::setNewLine(const XMLCh* const newLine)
{
    // Copied first for the same reasons as in setEncoding. After null or an empty string, lines
    // end in a single line feed.
    XMLCh* const copy = newLine ? XMLString::replicate(newLine, fMemoryManager) : 0;
    fMemoryManager->deallocate(fNewLine);
    fNewLine = copy;
}

void DOMWriterImpl::setErrorHandler(DOMErrorHandler* errorHandler)
{
    // A borrowed pointer: the handler must outlive every write that may report to it.
    fErrorHandler = errorHandler;
}

void DOMWriterImpl::setFilter(DOMWriterFilter* filter)
{
    // Borrowed like the handler. Attributes are written without asking the filter.
    fFilter = filter;
}

const XMLCh* DOMWriterImpl::getEncoding() const
{
    // The writer's own copy, which the next setEncoding frees.
    return fEncoding;
}

const XMLCh* DOMWriterImpl::getNewLine() const
{
    return fNewLine;
}

DOMErrorHandler* DOMWriterImpl::getErrorHandler() const
{
    return fErrorHandler;
}

DOMWriterFilter* DOMWriterImpl::getFilter() const
{
    return fFilter;
}

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------

void DOMWriterImpl::initSession(const DOMNode* const nodeToWrite)
{
    // A document is its own source of encoding and version; another node asks its owner document,
    // which may be null.
    const DOMDocument* const document = nodeToWrite->getNodeType() == DOMNode::DOCUMENT_NODE
        ? static_cast<const DOMDocument*>(nodeToWrite)
        : nodeToWrite->getOwnerDocument();

    fCallEncoding = 0;
    // The writer's setting wins, then the document's declared encoding, then the actual one, and
    // UTF-8 comes last. An empty string counts as missing at each step.
    if (fEncoding && *fEncoding)
        fCallEncoding = fEncoding;
    else if (document) {
        const XMLCh* const declared = document->getEncoding();
        const XMLCh* const actual = document->getActualEncoding();
        if (declared && *declared)
            fCallEncoding = declared;
        else if (actual && *actual)
            fCallEncoding = actual;
    }
    if (!fCallEncoding)
        fCallEncoding = XMLUni::fgUTF8EncodingString;

    fCallNewLine = fNewLine && *fNewLine ? fNewLine : gNewLine;
    if (document)
        fDocVersion = document->getVersion();
    fErrorCount = 0;
}

void DOMWriterImpl::setUpTables()
{
    // The XML versions differ in the controls they allow, so the tables are filled again for each
    // call, after initSession has settled the version.
    fVersion11 = XMLString::equals(fDocVersion, XMLUni::fgVersion1_1);
    for (unsigned int ch = 0; ch < 256; ++ch) {
        XMLByte text = kPlain;
        XMLByte attr = kPlain;
        XMLByte markup = kPlain;
        if (ch == 0) {
            // U+0000 is allowed in neither version, not even as a reference.
            text = attr = markup = kIllegal;
        } else if (fVersion11 ? isRestricted11(ch) : isRestricted10(ch)) {
            // A 1.1 document references its controls where it can.
            text = attr = fVersion11 ? kRef : kIllegal;
            // References are not recognized in names, comments or CDATA sections, so there a
            // control stays illegal in 1.1 too.
            markup = kIllegal;
        } else if (ch == '&') {
            // Markup context keeps '&' and '<' as they are: inside a comment or a CDATA section, a
            // reference would be read as plain characters.
            text = attr = kAmp;
        } else if (ch == '<') {
            text = attr = kLt;
        } else if (ch == '"') {
            // Values are written between double quotes, so this quote needs escaping there and not
            // in text.
            attr = kQuot;
        } else if (ch == '>') {
            text = kGt;
        } else if (ch == '\r') {
            // Line ends would be normalized away on reading.
            text = attr = kRef;
        } else if (ch == '\t' || ch == '\n') {
            // Reading an attribute value turns a raw tab or line feed into a space, so both are
            // written as references, a tab as &#x9;. In text they stay plain.
            attr = kRef;
        } else if (ch == 0x85 && fVersion11) {
            // XML 1.1 reads U+0085 and U+2028 as line ends, so both are referenced where a
            // reference works.
            text = attr = kRef;
        }
        fClass[TextContext][ch] = text;
        fClass[AttrContext][ch] = attr;
        fClass[MarkupContext][ch] = markup;
    }
    // Zero means no separator. It cannot match by accident, because putContent compares it just
    // with units from 0x100 up.
    const XMLCh separator = fVersion11 ? 0x2028 : 0;
    fLineSeparator[TextContext] = separator;
    fLineSeparator[AttrContext] = separator;
    fLineSeparator[MarkupContext] = 0;
    // Needs fFormatter, so writeNode stores the formatter before it calls this method.
    fEveryChar = fFormatter->representsEveryChar();
    fPrettyCall = isOn(FORMAT_PRETTY_PRINT_ID);
    fPretty = fPrettyCall;
    fBrackets = 0;
    fStageLength = 0;
    // The reset comes before the frame for xml is pushed; that frame then lies under those of the
    // elements for the whole call.
    fPrefixMapStack->reset();
    // The xml prefix is bound without a declaration.
    fPrefixMapStack->pushFrame();
    fPrefixMapStack->bind(gXml, XMLUni::fgXMLURIName);
    fWalk.removeAllElements();
}

void DOMWriterImpl::endSession()
{
    // A null formatter marks the writer as idle, which is what writeNode and writeToString test.
    fFormatter = 0;
    fStageLength = 0;
    fPrefixMapStack->reset();
    fWalk.removeAllElements();
}

bool DOMWriterImpl::writeNode(XMLFormatTarget* const destination, const DOMNode& nodeToWrite)
{
    // One node at a time: a filter or handler that calls back is refused.
    if (!destination || fFormatter)
        return false;

    initSession(&nodeToWrite);
    XMLFormatter* formatter = 0;
    try {
        // EscapeNone, because putContent has done the escaping by the time the units reach the
        // formatter.
        formatter = new (fMemoryManager) XMLFormatter(fCallEncoding, fDocVersion, destination,
            XMLFormatter::EscapeNone, XMLFormatter::UnRepCharRef, XMLPlatformUtils::fgMemoryManager);
    } catch (const TranscodingException& e) {
        // This overload reports and returns. The other would throw WriterStop for a fatal error,
        // and no handler for that is in place yet.
        reportError(&nodeToWrite, DOMError::DOM_SEVERITY_FATAL_ERROR, e.getMessage());
        return false;
    }
    Janitor<XMLFormatter> janFormatter(formatter);
    // Allocated by the first call and kept for later ones.
    if (!fStage)
        fStage = static_cast<XMLCh*>(fMemoryManager->allocate(kStageUnits * sizeof(XMLCh)));
    fFormatter = formatter;
    // The per-call state goes back however the call ends.
    struct SessionEnd {
        // end is declared after janFormatter and so destroyed first: fFormatter is null by the
        // time the formatter is deleted. It also lies outside the try block, so the catch clauses
        // below still have the formatter for their last flush.
        DOMWriterImpl* writer;
        ~SessionEnd() { writer->endSession(); }
    } end { this };
    setUpTables();

    try {
        processNode(&nodeToWrite);
        flushStage();
    } catch (const TranscodingException&) {
        // Units staged before the failure still go out, so the target receives the text up to the
        // error.
        flushStageQuietly();
        destination->flush();
        return false;
    } catch (const WriterStop&) {
        flushStageQuietly();
        destination->flush();
        return false;
    } catch (...) {
        // An exception of another kind, such as one thrown by a handler, goes on to the caller
        // once the output is flushed.
        flushStageQuietly();
        destination->flush();
        throw;
    }
    destination->flush();
    // Warnings are not counted, so a write that had to split a CDATA section can still give true.
    return fErrorCount == 0;
}

XMLCh* DOMWriterImpl::writeToString(const DOMNode& nodeToWrite)
{
    // Tested before fEncoding is swapped, because a running write may still point at it through
    // fCallEncoding.
    if (fFormatter)
        return 0;
    // The setting is put aside and comes back however the call ends; any
    // failure, an exception included, gives null.
    XMLCh* const setting = fEncoding;
    XMLCh* result = 0;
    try {
        MemBufFormatTarget target(1023, fMemoryManager);
        // initSession prefers fEncoding to what the document says, so the swap is enough to make
        // the output UTF-16.
        fEncoding = XMLString::replicate(XMLUni::fgUTF16EncodingString, fMemoryManager);
        if (writeNode(&target, nodeToWrite)) {
            // UTF-16 in the host's order: the bytes are the units.
            const unsigned int units = target.getLength() / sizeof(XMLCh);
            // Ten bytes make five units, and one more holds the terminator. The array comes from
            // new[] and passes to the caller.
            result = new XMLCh[units + 1];
            std::memcpy(result, target.getRawBuffer(), units * sizeof(XMLCh));
            result[units] = 0;
        }
    } catch (...) {
        result = 0;
    }
    // Both are equal when the swap did not happen, and then the setting must not be freed.
    if (fEncoding != setting)
        fMemoryManager->deallocate(fEncoding);
    fEncoding = setting;
    return result;
}

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

bool DOMWriterImpl::reportError(const DOMNode* const node, const short severity, const XMLCh* const message)
{
    // Without a handler, the write goes on after a warning.
    bool goOn = true;
    if (fErrorHandler) {
        // The locator and the error lie on the stack, so a handler can use them just for the
        // length of the call.
        DOMLocatorImpl locator(0, 0, const_cast<DOMNode*>(node), 0, 0);
        DOMErrorImpl error(severity, message, &locator);
        goOn = fErrorHandler->handleError(error);
    }
    if (severity != DOMError::DOM_SEVERITY_WARNING)
        ++fErrorCount;
    return goOn;
}

bool DOMWriterImpl::reportError(const DOMNode* const node, const short severity, const int code)
{
    XMLCh text[1024];
    // Gives an empty message if the loader writes nothing.
    text[0] = 0;
    DOMImplementationImpl::getMsgLoader4DOM()->loadMsg(static_cast<XMLMsgLoader::XMLMsgId>(code), text, 1023);
    const bool goOn = reportError(node, severity, text);
    // A handler cannot keep the write going after a fatal error, and its false stops the write
    // even for a warning. Code that follows a fatal report is therefore not reached, and several
    // callers rely on that.
    if (severity == DOMError::DOM_SEVERITY_FATAL_ERROR || !goOn)
        throw WriterStop { code };
    return goOn;
}

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

void DOMWriterImpl::flushStage()
{
    if (!fStageLength)
        return;
    const unsigned int length = fStageLength;
    // Emptied before the units are handed over: if formatBuf throws, the quiet flush in writeNode
    // finds nothing and does not send the same units twice.
    fStageLength = 0;
    try {
        fFormatter->formatBuf(fStage, length, XMLFormatter::EscapeNone, fPieceUnRep);
    } catch (const TranscodingException& e) {
        // This overload returns, so the exception itself can go on to writeNode after the report.
        reportError(fPieceNode, DOMError::DOM_SEVERITY_FATAL_ERROR, e.getMessage());
        throw;
    }
}

// Runs while another failure is being handled. It saves what was staged before, for example, an
// illegal character, and a transcoding failure of its own is dropped, since the call has failed
// already.
void DOMWriterImpl::flushStageQuietly()
{
    const unsigned int length = fStageLength;
    fStageLength = 0;
    if (!length || !fFormatter)
        return;
    try {
        fFormatter->formatBuf(fStage, length, XMLFormatter::EscapeNone, fPieceUnRep);
    } catch (const TranscodingException&) {
        // The piece that failed is not written.
    }
}

void DOMWriterImpl::putLiteral(const XMLCh* text, unsigned int length)
{
    // Markup between two texts breaks a run of ']', so a '>' after it needs no escape.
    fBrackets = 0;
    while (length) {
        // A text longer than the stage goes in chunks, and the room asked for is at most one whole
        // stage.
        makeRoom(length < kStageUnits ? length : kStageUnits);
        unsigned int chunk = kStageUnits - fStageLength;
        if (chunk > length)
            chunk = length;
        std::memcpy(fStage + fStageLength, text, chunk * sizeof(XMLCh));
        fStageLength += chunk;
        text += chunk;
        length -= chunk;
    }
}

void DOMWriterImpl::putLiteral(const XMLCh* const text)
{
    putLiteral(text, XMLString::stringLen(text));
}

void DOMWriterImpl::putCharRef(const unsigned int value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // The longest reference, for U+10FFFF, takes ten units from '&' to ';'.
    makeRoom(kMaxAddition);
    XMLCh digits[8];
    unsigned int count = 0;
    unsigned int rest = value;
    do {
        // Digits come out lowest first and are turned round below: 0x20AC yields C, A, 0, 2 and is
        // written as &#x20AC;. The loop runs at least once, so zero would still get a digit.
        digits[count++] = static_cast<XMLCh>(kDigits[rest & 0xF]);
        rest >>= 4;
    } while (rest);
    XMLCh* out = fStage + fStageLength;
    *out++ = '&';
    *out++ = '#';
    *out++ = 'x';
    while (count)
        *out++ = digits[--count];
    *out++ = ';';
    fStageLength = static_cast<unsigned int>(out - fStage);
}

void DOMWriterImpl::refuseLoneSurrogate(const XMLCh ch)
{
    // The formatter names the unit in its message; it refuses the unit
    // alone in every mode but the one the writer never uses.
    flushStage();
    try {
        fFormatter->formatBuf(&ch, 1, XMLFormatter::EscapeNone, XMLFormatter::UnRepFail);
    } catch (const TranscodingException& e) {
        reportError(fPieceNode, DOMError::DOM_SEVERITY_FATAL_ERROR, e.getMessage());
        throw;
    }
    // Reached if the formatter took the unit after all. This method does not return normally, and
    // procUnrepCharInCdataSection depends on it: a lone surrogate left in place would keep its
    // loop from moving on.
    reportError(fPieceNode, DOMError::DOM_SEVERITY_FATAL_ERROR, XMLDOMMsg::InvalidIllegalXMLCharacterSpecified);
    throw WriterStop { XMLDOMMsg::InvalidIllegalXMLCharacterSpecified };
}

// A null end means a zero-terminated text; with an end, a zero unit inside the text is illegal.
// Plain units are copied in the fast part of the loop, and the rest is handled by class, with the
// context choosing the table.
void DOMWriterImpl::putContent(const XMLCh* text, const XMLCh* const end, const Context context)
{
    const XMLByte* const classes = fClass[context];
    const XMLCh separator = fLineSeparator[context];
    const XMLCh* const start = text;
    // What the previous text ended in matters for a '>' among the first two units of this one.
    const unsigned int brackets = fBrackets;
    // Copies while it scans; the stage keeps room behind out for the
    // longest single addition.
    XMLCh* out = fStage + fStageLength;
    XMLCh* const limit = fStage + (kStageUnits - kMaxAddition);
    for (;;) {
        if (out >= limit) {
            // out runs ahead of fStageLength, so the length is stored before anything else uses
            // the stage.
            fStageLength = static_cast<unsigned int>(out - fStage);
            flushStage();
            out = fStage;
        }
#if defined(__SSE2__)
        // Eight units at a time while they are printable ASCII and no
        // markup; a block is stored whole and the units up to the first
        // other one are kept.
        while (limit - out >= 8 && canLoadBlock(text, end)) {
            // Without an end, canLoadBlock has checked the alignment that the second load
            // requires. A text with an end may start at any unit.
            const __m128i units = end ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(text))
                                      : _mm_load_si128(reinterpret_cast<const __m128i*>(text));
            // The loop condition leaves room for all eight units. Those past the ones kept are
            // overwritten by later output or not counted.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), units);
            const unsigned int others = otherUnits(units);
            if (!others) {
                text += 8;
                out += 8;
                continue;
            }
            // Each unit has two mask bits, so half the number of trailing zeros is the number of
            // plain units: 0x30 gives 4 / 2 = 2.
            const unsigned int plain = static_cast<unsigned int>(__builtin_ctz(others)) / 2;
            text += plain;
            out += plain;
            // Most names and values end here, at their terminator.
            if (!end && !*text)
                goto done;
            // The unit that stopped the block is handled singly below, and the next round tries
            // blocks again.
            break;
        }
#endif
        if (text == end)
            break;
        const XMLCh ch = *text;
        // A zero-terminated text that starts off a block boundary also comes through here, unit by
        // unit, until a block can be loaded.
        if (ch < 0x100 ? classes[ch] == kPlain : (ch < 0xD800 && ch != separator)) {
            *out++ = ch;
            ++text;
            continue;
        }
        // The terminator of a string given without its length.
        if (!ch && !end)
            break;

        fStageLength = static_cast<unsigned int>(out - fStage);
        XMLCh* const at = out;
        if (ch >= 0x100) {
            if (ch == separator) {
                putCharRef(ch);
            } else if (isHighSurrogate(ch) && (end ? end - text >= 2 : true) && isLowSurrogate(text[1])) {
                // Both halves go into the stage together, so no flush falls between them. In a
                // text without an end, the unit looked at after the first half is at worst the
                // terminator.
                at[0] = ch;
                at[1] = text[1];
                fStageLength += 2;
                ++text;
            } else if (ch <= 0xDFFF) {
                // Pairs are dealt with, and lower units were copied above or are the separator, so
                // what is left up to 0xDFFF is a surrogate on its own.
                refuseLoneSurrogate(ch);
            } else if (ch >= 0xFFFE) {
                // U+FFFE and U+FFFF are not XML characters. The fatal report throws, so the unit
                // is not staged.
                reportError(fPieceNode, DOMError::DOM_SEVERITY_FATAL_ERROR,
                    XMLDOMMsg::InvalidIllegalXMLCharacterSpecified);
            } else {
                at[0] = ch;
                ++fStageLength;
            }
        } else {
            switch (classes[ch]) {
            case kAmp:
                std::memcpy(at, gAmpRef.text, 5 * sizeof(XMLCh));
                fStageLength += 5;
                break;
            case kLt:
                std::memcpy(at, gLtRef.text, 4 * sizeof(XMLCh));
                fStageLength += 4;
                break;
            case kQuot:
                std::memcpy(at, gQuotRef.text, 6 * sizeof(XMLCh));
                fStageLength += 6;
                break;
            case kGt: {
                // Only "]]>" must not appear in text.
                const std::size_t before = static_cast<std::size_t>(text - start);
                // The two units before the '>' may lie in this text, partly here, or wholly in the
                // text before. If one text ends in a single ']' and the next is "]>", before is 1
                // and brackets is 1, so the '>' is escaped.
                const bool afterMarker = before >= 2 ? (text[-1] == ']' && text[-2] == ']')
                    : before == 1                    ? (text[-1] == ']' && brackets >= 1)
                                                     : brackets >= 2;
                if (afterMarker) {
                    std::memcpy(at, gGtRef.text, 4 * sizeof(XMLCh));
                    fStageLength += 4;
                } else {
                    at[0] = '>';
                    ++fStageLength;
                }
                break;
            }
            case kRef:
                putCharRef(ch);
                break;
            default:
                // kIllegal ends here, since plain units were copied above, and the report throws.
                reportError(fPieceNode, DOMError::DOM_SEVERITY_FATAL_ERROR,
                    XMLDOMMsg::InvalidIllegalXMLCharacterSpecified);
                break;
            }
        }
        ++text;
        // Read back from fStageLength, because putCharRef may have made room by a flush and so
        // moved the position.
        out = fStage + fStageLength;
    }
#if defined(__SSE2__)
done:
#endif
    fStageLength = static_cast<unsigned int>(out - fStage);

    // The "]" this text ends in, for a ">" at the start of the next.
    if (context == TextContext) {
        // One unit builds on the count from before, so ']' after ']' gives 2, and an empty text
        // leaves the count alone. It stops at 2, as no more are needed for the test.
        const std::size_t length = static_cast<std::size_t>(text - start);
        if (length >= 2)
            fBrackets = text[-1] != ']' ? 0 : text[-2] != ']' ? 1 : 2;
        else if (length == 1)
            fBrackets = text[-1] != ']' ? 0 : (brackets >= 1 ? 2 : 1);
    } else {
        fBrackets = 0;
    }
}

// A null text writes nothing. In text context it keeps the bracket count, as an empty text does.
void DOMWriterImpl::putContent(const XMLCh* const text, const Context context)
{
    if (text)
        putContent(text, 0, context);
    else if (context != TextContext)
        fBrackets = 0;
}

void DOMWriterImpl::putName(const XMLCh* const name)
{
    // Names are short and mostly ASCII letters, digits and punctuation:
    // copied here, anything else by putContent.
    if (!name) {
        fBrackets = 0;
        return;
    }
    // Room for a whole short name is checked once, so the loop need not check it. Without that
    // room the name takes the general path.
    if (kStageUnits - fStageLength >= kShortName + kMaxAddition) {
        XMLCh* const out = fStage + fStageLength;
        for (unsigned int i = 0; i < kShortName; ++i) {
            const XMLCh ch = name[i];
            if (!ch) {
                // The copied units count from here on. If the loop is left early or runs out,
                // fStageLength has not moved, and putContent writes the name again from its first
                // unit over the same place.
                fStageLength += i;
                fBrackets = 0;
                return;
            }
            if (ch > 0x7E || !gNameUnit[ch])
                break;
            out[i] = ch;
        }
    }
    putContent(name, MarkupContext);
}

void DOMWriterImpl::putGuarded(const DOMNode* const node, const XMLCh* const text)
{
    startPiece(node, XMLFormatter::UnRepFail);
    putContent(text, MarkupContext);
    endPiece();
}

void DOMWriterImpl::printNewLine()
{
    if (!fPretty)
        return;
    // Counted just when a line is written, because finish compares this count with the one in the
    // frame to learn whether the content began new lines.
    ++fLineCount;
    startPiece(fPieceNode, XMLFormatter::UnRepFail);
    putContent(fCallNewLine, MarkupContext);
    endPiece();
}

void DOMWriterImpl::printIndent(const int level)
{
    if (!fPretty)
        return;
    startPiece(fPieceNode, XMLFormatter::UnRepFail);
    for (int i = 0; i < level; ++i)
        putLiteral(gTwoSpaces, 2);
    endPiece();
}

void DOMWriterImpl::leadingLines(const int level)
{
    if (!fPretty)
        return;
    // Level 1, the children of a top element, gets a blank line in front; other levels start on
    // the next line.
    if (level == 1)
        printNewLine();
    printNewLine();
    printIndent(level);
}

// ---------------------------------------------------------------------------
// The walk
// ---------------------------------------------------------------------------

short DOMWriterImpl::checkFilter(const DOMNode* const node) const
{
    if (!fFilter)
        return DOMNodeFilter::FILTER_ACCEPT;
    const short type = node->getNodeType();
    // A kind that the filter's mask leaves out is accepted without asking. An element is type 1
    // and bit 0, a comment type 8 and bit 7.
    if (type < 1 || type > 31 || !(fFilter->getWhatToShow() & (1ul << (type - 1))))
        return DOMNodeFilter::FILTER_ACCEPT;
    return fFilter->acceptNode(node);
}

void DOMWriterImpl::processNode(const DOMNode* const nodeToWrite)
{
    processNode(nodeToWrite, 0);
}

// Depth-first with a stack of its own, so that no tree is too deep to
// write on a small stack.
void DOMWriterImpl::processNode(const DOMNode* const nodeToWrite, const int level)
{
    const unsigned int bottom = fWalk.size();
    // Character data and references written on their own stay as they are.
    const short type = nodeToWrite->getNodeType();
    const bool exact = type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE
        || type == DOMNode::ENTITY_REFERENCE_NODE;
    fPretty = fPrettyCall && !exact;
    visit(nodeToWrite, level, exact);
    while (fWalk.size() > bottom) {
        // A reference into fWalk, which visit may extend and so move. The child is therefore
        // stored before visit is called, and top is not used after it.
        Frame& top = fWalk.elementAt(fWalk.size() - 1);
        // child is null until the first child has been taken and then names the latest one; a
        // frame needs no other position.
        const DOMNode* const next = top.child ? top.child->getNextSibling() : top.parent->getFirstChild();
        // Set again in each round, because an inner frame that has just ended may have had another
        // answer.
        fPretty = fPrettyCall && !top.exact;
        if (next) {
            top.child = next;
            visit(next, top.childLevel, top.exact);
            continue;
        }
        // Copied out, since its place in the stack is gone when finish runs.
        const Frame done = top;
        fWalk.removeElementAt(fWalk.size() - 1);
        finish(done);
    }
    fPretty = fPrettyCall;
}

void DOMWriterImpl::pushFrame(const DOMNode* const parent, const int childLevel, const int lineCount,
    const FrameKind kind, const bool exact)
{
    // Exactness passes down: a line break added beside real text would become part of it, and so
    // would one deeper inside. A paragraph with words and a bold element stays unbroken, the bold
    // element's content included. The children are scanned just for pretty output.
    const bool keep = exact || (fPrettyCall && hasTextContent(parent));
    const Frame frame = { parent, 0, childLevel, lineCount, kind, keep };
    fWalk.addElement(frame);
}

bool DOMWriterImpl::hasTextContent(const DOMNode* const parent)
{
    for (const DOMNode* child = parent->getFirstChild(); child; child = child->getNextSibling()) {
        switch (child->getNodeType()) {
        case DOMNode::TEXT_NODE:
            // White space alone does not count, as writeText drops it in pretty output.
            if (!XMLString::isAllWhiteSpace(child->getNodeValue()))
                return true;
            break;
        case DOMNode::CDATA_SECTION_NODE:
        case DOMNode::ENTITY_REFERENCE_NODE:
            return true;
        default:
            break;
        }
    }
    return false;
}

void DOMWriterImpl::visit(const DOMNode* const node, const int level, const bool exact)
{
    fPieceNode = node;
    switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE: {
        const short action = checkFilter(node);
        // Reject drops the element with its subtree. Skip drops its tags, and writeElementStart
        // still pushes a frame for the children.
        if (action == DOMNodeFilter::FILTER_REJECT)
            return;
        writeElementStart(node, action, level, exact);
        return;
    }
    case DOMNode::TEXT_NODE:
        writeText(node);
        return;
    case DOMNode::CDATA_SECTION_NODE:
        writeCDATASection(node, level);
        return;
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
        writeProcessingInstruction(node, level);
        return;
    case DOMNode::COMMENT_NODE:
        writeComment(node, level);
        return;
    case DOMNode::ENTITY_REFERENCE_NODE: {
        // Skip works like reject here: the reference goes and its children with it.
        if (checkFilter(node) != DOMNodeFilter::FILTER_ACCEPT)
            return;
        bool expand = false;
        if (!isOn(ENTITIES_ID)) {
            const DOMDocument* const document = node->getOwnerDocument();
            const DOMDocumentType* const doctype = document ? document->getDoctype() : 0;
            const DOMNamedNodeMap* const entities = doctype ? doctype->getEntities() : 0;
            // A reference gives way to its children if the doctype declares the entity. For an
            // undeclared name the reference itself is written, even with the feature off.
            expand = entities && entities->getNamedItem(node->getNodeName());
        }
        if (!expand) {
            writeEntityReference(node);
            return;
        }
        // The children keep the reference's level, as if they stood in its place.
        pushFrame(node, level, fLineCount, ReferenceFrame, exact);
        return;
    }
    case DOMNode::DOCUMENT_NODE: {
        // The mark must be the first thing in the output, ahead of the declaration.
        processBOM();
        writeDeclaration(node);
        pushFrame(node, level, fLineCount, DocumentFrame, exact);
        return;
    }
    case DOMNode::DOCUMENT_FRAGMENT_NODE:
        // A fragment gets neither a mark nor a declaration, but its children are laid out like a
        // document's.
        pushFrame(node, level, fLineCount, DocumentFrame, exact);
        return;
    case DOMNode::DOCUMENT_TYPE_NODE:
        writeDocumentType(node, level);
        return;
    case DOMNode::ENTITY_NODE:
        writeEntity(node);
        return;
    default:
        // An attribute, for example, cannot be written on its own; the fatal report ends the call.
        reportError(node, DOMError::DOM_SEVERITY_FATAL_ERROR, XMLDOMMsg::UnrecognizedNodeType);
        return;
    }
}

void DOMWriterImpl::finish(const Frame& frame)
{
    fPieceNode = frame.parent;
    // What ends the frame belongs to its own content.
    fPretty = fPrettyCall && !frame.exact;
    switch (frame.kind) {
    case ElementFrame: {
        const int level = frame.childLevel - 1;
        // A changed count means that the content began a line, so the end tag gets its own line as
        // well. Otherwise it follows the content directly.
        if (fLineCount != frame.lineCount) {
            printNewLine();
            if (level == 0)
                printNewLine();
            printIndent(level);
        }
        startPiece(frame.parent, XMLFormatter::UnRepFail);
        putLiteral(gEndTagStart, 2);
        putName(frame.parent->getNodeName());
        putChar('>');
        endPiece();
        // Popped after the last child, because the element's bindings hold for its whole content.
        // This pairs with the push in writeElementStart.
        fPrefixMapStack->popFrame();
        return;
    }
    case SkippedFrame:
        fPrefixMapStack->popFrame();
        return;
    case DocumentFrame:
        printNewLine();
        return;
    case ReferenceFrame:
        return;
    }
}

// ---------------------------------------------------------------------------
// Node kinds
// ---------------------------------------------------------------------------

void DOMWriterImpl::processBOM()
{
    if (!isOn(BYTE_ORDER_MARK_ID))
        return;
    // Without an encoding setting the call's encoding decides.
    const XMLCh* const encoding = fEncoding && *fEncoding ? fEncoding : fCallEncoding;
    bool marked = false;
    for (const XMLCh* const name : gMarkedEncodings) {
        if (!XMLString::compareIString(encoding, name)) {
            marked = true;
            break;
        }
    }
    if (!marked)
        return;
    // The mark is U+FEFF in the byte order the transcoder writes.
    const XMLCh mark = 0xFEFF;
    // Room for the longest form of the mark, four bytes in a four-byte encoding.
    XMLByte bytes[8];
    unsigned int eaten = 0;
    const unsigned int count = fFormatter->getTranscoder()->transcodeTo(&mark, 1, bytes, sizeof(bytes), eaten,
        XMLTranscoder::ThrowUnrepresentable);
    // writeBOM goes to the formatter past the stage, so staged units must leave first to keep
    // their order.
    flushStage();
    fFormatter->writeBOM(bytes, count);
}

void DOMWriterImpl::writeDeclaration(const DOMNode* const document)
{
    const DOMDocument* const doc = static_cast<const DOMDocument*>(document);
    const XMLCh* version = doc->getVersion();
    if (!version || !*version)
        version = XMLUni::fgVersion1_0;
    startPiece(document, XMLFormatter::UnRepCharRef);
    putLiteral(gDeclStart);
    putContent(version, AttrContext);
    putLiteral(gDeclEncoding);
    // The name the formatter was created with, so the declaration agrees with the bytes.
    putContent(fCallEncoding, AttrContext);
    putLiteral(gDeclStandalone);
    putLiteral(doc->getStandalone() ? gYes : gNo);
    putLiteral(gDeclEnd);
    endPiece();
}

void DOMWriterImpl::writeElementStart(const DOMNode* const element, const short action, const int level,
    const bool exact)
{
    leadingLines(level);
    // Taken after the leading lines, so that finish sees a difference just for lines begun by the
    // content.
    const int lineCount = fLineCount;
    // writeStartTagBody binds prefixes, so the frame must exist before it runs. A skipped element
    // gets one too, with nothing bound, which keeps pushes and pops paired. An element without
    // children pops it below, another in finish.
    fPrefixMapStack->pushFrame();
    const bool accepted = action == DOMNodeFilter::FILTER_ACCEPT;
    if (accepted)
        writeStartTagBody(element);
    if (element->getFirstChild()) {
        if (accepted) {
            startPiece(element, XMLFormatter::UnRepCharRef);
            putChar('>');
            endPiece();
        }
        pushFrame(element, level + 1, lineCount, accepted ? ElementFrame : SkippedFrame, exact);
        return;
    }
    if (accepted) {
        startPiece(element, XMLFormatter::UnRepFail);
        putLiteral(gEmptyTagEnd, 2);
        endPiece();
    }
    fPrefixMapStack->popFrame();
}

void DOMWriterImpl::writeStartTagBody(const DOMNode* const element)
{
    startPiece(element, XMLFormatter::UnRepFail);
    putChar('<');
    putName(element->getNodeName());
    endPiece();

    // The element's own namespace is bound in its frame even when a parent
    // declared it, so that no stale declaration among the attributes can
    // move the element elsewhere.
    const XMLCh* const uri = element->getNamespaceURI();
    if (uri && *uri) {
        const XMLCh* prefix = element->getPrefix();
        // The scope knows the default namespace by the empty prefix, not by null.
        if (!prefix)
            prefix = gEmpty;
        // Looked up before the bind, because the outer binding decides whether a declaration is
        // needed: if a parent binds the prefix to the same URI, none is written.
        const XMLCh* const bound = fPrefixMapStack->lookup(prefix);
        fPrefixMapStack->bind(prefix, uri);
        if (!bound || !XMLString::equals(bound, uri))
            writeNamespaceDecl(element, prefix, uri);
    } else {
        const XMLCh* const bound = fPrefixMapStack->lookup(gEmpty);
        // This also makes writeAttribute drop an xmlns attribute of the element, which would
        // otherwise pull the element into a namespace.
        fPrefixMapStack->bind(gEmpty, gEmpty);
        // Under a default namespace, an element without one needs an empty xmlns to get out of it.
        if (bound && *bound)
            writeNamespaceDecl(element, gEmpty, gEmpty);
    }

    const DOMNamedNodeMap* const attributes = element->getAttributes();
    const unsigned long count = attributes ? attributes->getLength() : 0;
    const bool discard = isOn(DISCARD_DEFAULT_CONTENT_ID);
    for (unsigned long index = 0; index < count; ++index) {
        const DOMAttr* const attr = static_cast<const DOMAttr*>(attributes->item(index));
        if (!attr || (discard && !attr->getSpecified()))
            continue;
        writeAttribute(element, attr);
    }
}

void DOMWriterImpl::writeAttribute(const DOMNode* const element, const DOMAttr* const attr)
{
    const XMLCh* const uri = attr->getNamespaceURI();
    const XMLCh* const value = attr->getNodeValue();
    const XMLCh* newPrefix = 0;
    if (uri && XMLString::equals(uri, XMLUni::fgXMLNSURIName)) {
        // A declaration: dropped when this element binds the prefix already.
        const XMLCh* declared = attr->getLocalName();
        // The attribute xmlns declares the default namespace, recorded under the empty prefix; for
        // xmlns:p the local name p is the prefix.
        if (XMLString::equals(attr->getNodeName(), gXmlns) || !declared)
            declared = gEmpty;
        if (fPrefixMapStack->boundInCurrent(declared))
            return;
        // Bound here and then written below like any other attribute.
        fPrefixMapStack->bind(declared, value ? value : gEmpty);
    } else if (uri && *uri && !XMLString::equals(uri, XMLUni::fgXMLURIName)) {
        const XMLCh* const prefix = attr->getPrefix();
        if (!prefix || !*prefix) {
            // An attribute in a namespace needs a prefix to be in it.
            newPrefix = generatePrefix();
        } else if (fPrefixMapStack->boundInCurrent(prefix)) {
            // An element cannot declare a prefix twice. If this one already has another URI here,
            // the attribute moves to a generated prefix.
            if (!XMLString::equals(fPrefixMapStack->lookup(prefix), uri))
                newPrefix = generatePrefix();
        } else {
            const XMLCh* const bound = fPrefixMapStack->lookup(prefix);
            // Bound even when an outer element gives the same URI, so that a later xmlns attribute
            // for this prefix is dropped and cannot change what it means.
            fPrefixMapStack->bind(prefix, uri);
            if (!bound || !XMLString::equals(bound, uri))
                writeNamespaceDecl(attr, prefix, uri);
        }
        if (newPrefix) {
            // Bound at once, so that the next attribute in need gets another prefix: with none
            // taken yet, two unprefixed attributes with a namespace get NS1 and NS2.
            fPrefixMapStack->bind(newPrefix, uri);
            writeNamespaceDecl(attr, newPrefix, uri);
        }
    }

    // The name and the quotes go out under UnRepFail, because XML knows no reference inside a
    // name. The value has a piece of its own under UnRepCharRef, since references are allowed
    // there.
    startPiece(attr, XMLFormatter::UnRepFail);
    putChar(' ');
    if (newPrefix) {
        putLiteral(newPrefix);
        putChar(':');
        putName(attr->getLocalName());
    } else {
        putName(attr->getNodeName());
    }
    putLiteral(gValueStart, 2);
    endPiece();
    startPiece(attr, XMLFormatter::UnRepCharRef);
    putContent(value, AttrContext);
    endPiece();
    startPiece(attr, XMLFormatter::UnRepFail);
    putChar('"');
    endPiece();
    // Later errors are charged to the element again.
    fPieceNode = element;
}

// prefix must not be null, as its first unit is read; an empty one gives a plain xmlns.
void DOMWriterImpl::writeNamespaceDecl(const DOMNode* const node, const XMLCh* const prefix, const XMLCh* const uri)
{
    startPiece(node, XMLFormatter::UnRepFail);
    putLiteral(gXmlnsAttr, 6);
    if (*prefix) {
        putChar(':');
        putContent(prefix, MarkupContext);
    }
    putLiteral(gValueStart, 2);
    endPiece();
    startPiece(node, XMLFormatter::UnRepCharRef);
    putContent(uri, AttrContext);
    endPiece();
    startPiece(node, XMLFormatter::UnRepFail);
    putChar('"');
    endPiece();
}

const XMLCh* DOMWriterImpl::generatePrefix()
{
    // The first of NS1, NS2, ... that no open element binds.
    for (unsigned int index = 0;; ++index) {
        // Names are made on demand and kept for later calls; index 0 holds NS1, index 1 NS2.
        if (index == fGeneratedPrefixes.size()) {
            XMLCh number[16];
            XMLString::binToText(index + 1, number, 15, 10);
            // Three units more than the number: two for NS and one for the terminator.
            XMLCh* const name = static_cast<XMLCh*>(
                fMemoryManager->allocate((XMLString::stringLen(number) + 3) * sizeof(XMLCh)));
            XMLString::copyString(name, gNS);
            XMLString::catString(name, number);
            // Until the vector holds the name, nothing else would free it.
            try {
                fGeneratedPrefixes.addElement(name);
            } catch (...) {
                fMemoryManager->deallocate(name);
                throw;
            }
        }
        const XMLCh* const name = fGeneratedPrefixes.elementAt(index);
        if (!fPrefixMapStack->lookup(name))
            return name;
    }
}

void DOMWriterImpl::writeText(const DOMNode* const node)
{
    if (checkFilter(node) != DOMNodeFilter::FILTER_ACCEPT)
        return;
    const XMLCh* const data = node->getNodeValue();
    // In pretty output the writer's own line breaks replace white space between elements. In exact
    // content fPretty is off, and the white space stays.
    if (!data || (fPretty && XMLString::isAllWhiteSpace(data)))
        return;
    // Text knows its length, so its blocks need no care at the end.
    const unsigned long length = static_cast<const DOMText*>(node)->getLength();
    startPiece(node, XMLFormatter::UnRepCharRef);
    putContent(data, data + length, TextContext);
    endPiece();
}

void DOMWriterImpl::writeComment(const DOMNode* const node, const int level)
{
    if (checkFilter(node) != DOMNodeFilter::FILTER_ACCEPT)
        return;
    unsigned int length = 0;
    const XMLCh* const data = dataOf(node, length);
    // "--" cannot be inside a comment, nor "-" at its end.
    if ((length && data[length - 1] == '-') || findIn(data, data + length, gDoubleHyphen) != data + length)
        reportError(node, DOMError::DOM_SEVERITY_FATAL_ERROR, XMLDOMMsg::InvalidIllegalStringSpecified);
    // Comes after the check, so a refused comment leaves no line break behind.
    leadingLines(level);
    startPiece(node, XMLFormatter::UnRepFail);
    putLiteral(gCommentStart);
    // Nothing is escaped here, because a comment's content is read as it stands; that is why bad
    // content has to be refused above.
    putContent(data, data + length, MarkupContext);
    putLiteral(gCommentEnd);
    endPiece();
}

void DOMWriterImpl::writeProcessingInstruction(const DOMNode* const node, const int level)
{
    if (checkFilter(node) != DOMNodeFilter::FILTER_ACCEPT)
        return;
    unsigned int length = 0;
    const XMLCh* const data = dataOf(node, length);
    // The first "?>" ends an instruction, and nothing can escape it, so data that holds one is
    // refused.
    if (findIn(data, data + length, gPIEnd) != data + length)
        reportError(node, DOMError::DOM_SEVERITY_FATAL_ERROR, XMLDOMMsg::InvalidIllegalStringSpecified);
    leadingLines(level);
    startPiece(node, XMLFormatter::UnRepFail);
    putLiteral(gPIStart);
    putContent(node->getNodeName(), MarkupContext);
    if (length) {
        putChar(' ');
        putContent(data, data + length, MarkupContext);
    }
    putLiteral(gPIEnd);
    endPiece();
}

void DOMWriterImpl::writeEntityReference(const DOMNode* const node)
{
    // The name alone is written; the children of the reference are not.
    startPiece(node, XMLFormatter::UnRepFail);
    putChar('&');
    putContent(node->getNodeName(), MarkupContext);
    putChar(';');
    endPiece();
}

// id must not be null. The caller has already started the piece that this literal becomes part of.
void DOMWriterImpl::writeId(const DOMNode* const node, const XMLCh* const id)
{
    // A literal holds either quote, but not both.
    XMLCh quote = '"';
    if (XMLString::indexOf(id, '"') >= 0) {
        if (XMLString::indexOf(id, '\'') >= 0)
            reportError(node, DOMError::DOM_SEVERITY_FATAL_ERROR, XMLDOMMsg::InvalidIllegalStringSpecified);
        quote = '\'';
    }
    putChar(quote);
    putContent(id, MarkupContext);
    putChar(quote);
}

void DOMWriterImpl::writeDocumentType(const DOMNode* const node, const int level)
{
    const DOMDocumentType* const doctype = static_cast<const DOMDocumentType*>(node);
    printNewLine();
    printIndent(level);

    const XMLCh* const publicId = doctype->getPublicId();
    const XMLCh* const systemId = doctype->getSystemId();
    const XMLCh* const subset = doctype->getInternalSubset();
    startPiece(node, XMLFormatter::UnRepFail);
    putLiteral(gDoctypeStart);
    putContent(doctype->getName(), MarkupContext);
    if (publicId && *publicId) {
        putLiteral(gPublic);
        writeId(node, publicId);
        if (!systemId || !*systemId) {
            // XML requires a system identifier after a public one in a doctype. The fatal report
            // throws, so the missing identifier is not read below.
            endPiece();
            reportError(node, DOMError::DOM_SEVERITY_FATAL_ERROR, XMLDOMMsg::UnrecognizedNodeType);
        }
        putChar(' ');
        writeId(node, systemId);
    } else if (systemId && *systemId) {
        putLiteral(gSystem);
        writeId(node, systemId);
    }
    if (subset && *subset) {
        putLiteral(gSubsetStart, 2);
        // The subset is markup already, so it is copied without escapes.
        putContent(subset, MarkupContext);
        putChar(']');
    }
    putChar('>');
    endPiece();
}

void DOMWriterImpl::writeEntity(const DOMNode* const node)
{
    const DOMEntity* const entity = static_cast<const DOMEntity*>(node);
    printNewLine();
    printIndent(0);
    const XMLCh* const publicId = entity->getPublicId();
    const XMLCh* const systemId = entity->getSystemId();
    const XMLCh* const notation = entity->getNotationName();
    startPiece(node, XMLFormatter::UnRepFail);
    putLiteral(gEntityStart);
    putContent(node->getNodeName(), MarkupContext);
    // Here null alone means missing, unlike in writeDocumentType: an empty identifier is written
    // as an empty literal.
    if (publicId) {
        putLiteral(gPublic);
        writeId(node, publicId);
    }
    if (systemId) {
        if (publicId)
            putChar(' ');
        else
            putLiteral(gSystem);
        writeId(node, systemId);
    }
    if (notation) {
        putLiteral(gNData);
        putContent(notation, MarkupContext);
    }
    putChar('>');
    endPiece();
}

// ---------------------------------------------------------------------------
// CDATA sections
// ---------------------------------------------------------------------------

void DOMWriterImpl::writeCDATASection(const DOMNode* const node, const int level)
{
    if (checkFilter(node) != DOMNodeFilter::FILTER_ACCEPT)
        return;
    unsigned int length = 0;
    const XMLCh* const data = dataOf(node, length);
    const bool split = isOn(SPLIT_CDATA_SECTIONS_ID);
    // Without splitting, "]]>" in the data would close the section early, and a section has no
    // escapes. The call ends before the section is begun.
    if (!split && findIn(data, data + length, gCdataMarker) != data + length)
        reportError(node, DOMError::DOM_SEVERITY_FATAL_ERROR, XMLDOMMsg::NestedCDATASections);
    leadingLines(level);
    if (split) {
        procCdataSection(node, data, length, level);
        return;
    }
    // Each piece on its own, so that a failing character leaves the
    // section's start written.
    putGuarded(node, gCdataStart);
    startPiece(node, XMLFormatter::UnRepFail);
    putContent(data, data + length, MarkupContext);
    endPiece();
    putGuarded(node, gCdataEnd);
}

void DOMWriterImpl::procCdataSection(const DOMNode* const node, const XMLCh* const data, const unsigned int length,
    const int level)
{
    // The loop below writes nothing for empty data, so the empty section is written here.
    if (!length) {
        printNewLine();
        printIndent(level);
        putGuarded(node, gCdataStart);
        putGuarded(node, gCdataEnd);
        return;
    }
    const XMLCh* segment = data;
    const XMLCh* const end = data + length;
    while (segment < end) {
        const XMLCh* const marker = findIn(segment, end, gCdataMarker);
        if (marker == end) {
            procUnrepCharInCdataSection(node, segment, static_cast<unsigned int>(end - segment), level);
            return;
        }
        // A warning, so the write goes on unless a handler answers false, which makes this call
        // throw.
        reportError(node, DOMError::DOM_SEVERITY_WARNING, XMLDOMMsg::NestedCDATASections);
        // The cut goes after "]]": the next section starts with ">".
        const XMLCh* const cut = marker + 2;
        // Data of a]]>b becomes one section holding a]] and another holding >b, and neither
        // contains the marker.
        procUnrepCharInCdataSection(node, segment, static_cast<unsigned int>(cut - segment), level);
        segment = cut;
    }
}

void DOMWriterImpl::procUnrepCharInCdataSection(const DOMNode* const node, const XMLCh* const segment,
    const unsigned int length, const int level)
{
    const XMLCh* text = segment;
    const XMLCh* const end = segment + length;
    // Each round writes a run the encoding can hold, then the references up to the next such run.
    // Where U+20AC cannot be encoded, a, U+20AC, b gives a section with a, then &#x20AC;, then a
    // section with b.
    while (text < end) {
        // A unit the output can hold, or a whole pair.
        const XMLCh* run = text;
        while (text < end) {
            const XMLCh ch = *text;
            if (isHighSurrogate(ch) && end - text >= 2 && isLowSurrogate(text[1])) {
                // isRepresentable is asked about single units, so pairs go by fEveryChar: unless
                // the encoding holds every character, a pair becomes a reference.
                if (!fEveryChar)
                    break;
                text += 2;
                continue;
            }
            if ((ch >= 0xD800 && ch <= 0xDFFF) || !fFormatter->isRepresentable(ch))
                break;
            ++text;
        }
        // The run is empty when the text starts with something for a reference; no section is
        // written then.
        if (text != run) {
            printNewLine();
            printIndent(level);
            putGuarded(node, gCdataStart);
            startPiece(node, XMLFormatter::UnRepFail);
            putContent(run, text, MarkupContext);
            endPiece();
            putGuarded(node, gCdataEnd);
        }
        if (text == end)
            return;

        // What the output cannot hold goes between sections as references,
        // one per code point; a surrogate without partner is refused.
        if (isLowSurrogate(*text) || (isHighSurrogate(*text) && !(end - text >= 2 && isLowSurrogate(text[1])))) {
            // refuseLoneSurrogate reports against fPieceNode.
            fPieceNode = node;
            refuseLoneSurrogate(*text);
        }
        // One warning for each group of references, not for each character.
        reportError(node, DOMError::DOM_SEVERITY_WARNING, XMLDOMMsg::UnrepresentableCharacterData);
        startPiece(node, XMLFormatter::UnRepFail);
        while (text < end) {
            const XMLCh ch = *text;
            if (isHighSurrogate(ch) && end - text >= 2 && isLowSurrogate(text[1])) {
                if (fEveryChar)
                    break;
                // Ten bits come from each half: D83D DE00 gives 0xF400 + 0x200 + 0x10000 =
                // 0x1F600.
                putCharRef(((static_cast<unsigned int>(ch) - 0xD800) << 10) + (text[1] - 0xDC00) + 0x10000);
                text += 2;
                continue;
            }
            // A lone surrogate ends the group as well; the next round meets it first and refuses
            // it.
            if ((ch >= 0xD800 && ch <= 0xDFFF) || fFormatter->isRepresentable(ch))
                break;
            // Only characters XML allows may be referenced.
            if (ch < 0x100 ? fClass[MarkupContext][ch] != kPlain : ch >= 0xFFFE)
                reportError(node, DOMError::DOM_SEVERITY_FATAL_ERROR, XMLDOMMsg::InvalidIllegalXMLCharacterSpecified);
            putCharRef(ch);
            ++text;
        }
        // The references now stand between an earlier ']' and whatever follows, so the count
        // starts again.
        fBrackets = 0;
        endPiece();
    }
}

} // namespace tolvar
