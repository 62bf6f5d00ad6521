// Writes XMLCh text to a format target in one output encoding. Markup
// characters are escaped by the list a call asks for, and characters the
// encoding cannot hold make the transcoder fail, become character
// references or are replaced by the transcoder's substitute.
#ifndef TOLVAR_FRAMEWORK_XMLFORMATTER_HPP
#define TOLVAR_FRAMEWORK_XMLFORMATTER_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMLTranscoder.hpp>
#include <tolvar/util/XMemory.hpp>

#include <cstddef>

namespace tolvar {

class MemoryManager;
class XMLFormatTarget;

class XMLFormatter : public XMemory {
public:
    // The characters each list escapes: Standard & > " < ', Attribute & < ",
    // CharData & <. For a version "1.1" document every list but None also
    // escapes the 1.1 control characters that are not white space, as
    // character references.
    enum EscapeFlags {
        EscapeNone = 0,
        EscapeStandard = 1,
        EscapeAttribute = 2,
        EscapeCharData = 3,
        EscapeFlagsCount = 4,
        EscapeDefault = 999
    };

    // What becomes of a character the encoding cannot hold.
    enum UnRepFlags {
        UnRepFail = 0,
        UnRepCharRef = 1,
        UnRepReplace = 2,
        UnRepDefault = 999
    };

    // Units per transcoder call, and bytes out of one.
    static constexpr unsigned int kFormatBufSize = 16384;

    // TranscodingException 96 when there is no transcoder for the encoding.
    // A docVersion of "1.1" turns on the 1.1 control escapes.
    XMLFormatter(const XMLCh* const outEncoding, const XMLCh* const docVersion, XMLFormatTarget* const target,
        const EscapeFlags escapeFlags = EscapeNone, const UnRepFlags unrepFlags = UnRepFail,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // The same with names in the local code page.
    XMLFormatter(const char* const outEncoding, const char* const docVersion, XMLFormatTarget* const target,
        const EscapeFlags escapeFlags = EscapeNone, const UnRepFlags unrepFlags = UnRepFail,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~XMLFormatter();

    // Writes exactly count units; the defaults take the current flags. A
    // surrogate without its partner inside the units has no legal form in
    // any encoding: it throws TranscodingException 90, except that under
    // UnRepReplace an encoding without surrogates substitutes it.
    void formatBuf(const XMLCh* const toFormat, const unsigned int count,
        const EscapeFlags escapeFlags = EscapeDefault, const UnRepFlags unrepFlags = UnRepDefault);

    // A null text writes nothing.
    XMLFormatter& operator<<(const XMLCh* const toFormat);
    XMLFormatter& operator<<(const XMLCh toFormat);
    XMLFormatter& operator<<(const EscapeFlags newFlags);
    XMLFormatter& operator<<(const UnRepFlags newFlags);

    // Hands the bytes to the target unchanged.
    void writeBOM(const XMLByte* const toFormat, const unsigned int count);

    void setEscapeFlags(const EscapeFlags newFlags) { fEscapeFlags = newFlags; }
    void setUnRepFlags(const UnRepFlags newFlags) { fUnRepFlags = newFlags; }

    XMLTranscoder* getTranscoder() const { return fTranscoder; }

    // Whether the formatter writes the unit as itself rather than as a
    // reference, a refusal or a substitute. A surrogate stands for a pair:
    // only the Unicode forms hold those. This is stricter than the
    // transcoder's canTranscodeTo, whose tables map some characters one way.
    bool isRepresentable(const XMLCh ch) const
    {
        if (ch < 0x100)
            return !(fCharClass[ch] & kUnrepresentableClass);
        return (ch >= 0xD800 && ch <= 0xDFFF) ? fWideRepresentable : isWideRepresentable(ch);
    }
    // The encoding is a Unicode form, which holds every character.
    bool representsEveryChar() const { return fWideRepresentable; }

private:
    XMLFormatter(const XMLFormatter&) = delete;
    XMLFormatter& operator=(const XMLFormatter&) = delete;

    // Unicode forms that the formatter encodes itself, in one pass with
    // the escaping.
    enum DirectForm {
        DirectNone,
        DirectUTF8,
        DirectUTF16LE,
        DirectUTF16BE
    };

    // Every field empty; the public constructors go on from here.
    XMLFormatter(XMLFormatTarget* const target, const EscapeFlags escapeFlags, const UnRepFlags unrepFlags,
        MemoryManager* const manager);

    void init(const XMLCh* const docVersion);
    template <class TOut>
    void formatDirect(const XMLCh* src, const XMLCh* const end, const unsigned int listIndex);
    void deliver(const std::size_t count);
    void handleUnEscapedChars(const XMLCh* const srcChars, const std::size_t count);
    void writeEntity(const XMLCh toWrite);
    const XMLByte* getCharRef(unsigned int& count, XMLByte*& ref, const XMLCh* const stdRef);
    const XMLCh* writeCharRefs(const XMLCh* src, const XMLCh* const end, const unsigned int listMask,
        const bool unrepresentable);
    const XMLCh* writeReplacements(const XMLCh* src, const XMLCh* const end, const unsigned int listMask);
    bool isWideRepresentable(const XMLCh ch) const;
    [[noreturn]] void throwUnrepresentable(const unsigned int value) const;

    EscapeFlags fEscapeFlags;
    XMLCh* fEncodingName;
    XMLFormatTarget* fFormatTarget;
    UnRepFlags fUnRepFlags;
    XMLTranscoder* fTranscoder;
    XMLByte* fAposBytes;
    unsigned int fAposLen;
    XMLByte* fAmpBytes;
    unsigned int fAmpLen;
    XMLByte* fGtBytes;
    unsigned int fGtLen;
    XMLByte* fLtBytes;
    unsigned int fLtLen;
    XMLByte* fQuotBytes;
    unsigned int fQuotLen;
    bool fVersion11;
    MemoryManager* fMemoryManager;

    static constexpr XMLByte kUnrepresentableClass = 0x10;

    // For each unit below 0x100: the escape lists it is in, whether it has
    // an entity, whether the encoding cannot hold it.
    XMLByte fCharClass[256];
    // The encoding is a Unicode form and holds every character; else the
    // characters from U+0100 up that it holds, sorted.
    bool fWideRepresentable;
    XMLCh fWideChars[256];
    unsigned int fWideCount;
    DirectForm fDirectForm;
    // For testing eight units at once against each escape list: its
    // characters, each repeated over a block, and how many there are.
    XMLCh fBlockEscapes[EscapeFlagsCount][5][8];
    unsigned int fBlockEscapeCount[EscapeFlagsCount];
    // Output of one transcoder call, or the gathered bytes of a Unicode
    // form, with 4 bytes behind for the zeros handed on after them. Last,
    // away from the fields every call reads.
    XMLByte fByteBuf[kFormatBufSize + 4];
};

inline XMLFormatter& XMLFormatter::operator<<(const EscapeFlags newFlags)
{
    fEscapeFlags = newFlags;
    return *this;
}

inline XMLFormatter& XMLFormatter::operator<<(const UnRepFlags newFlags)
{
    fUnRepFlags = newFlags;
    return *this;
}

} // namespace tolvar

#endif
