// Reads one entity (the document, an external subset or entity, or the text
// of an internal entity) as XMLCh characters, one at a time or in runs, and
// keeps the line and column of the next character. It decodes the first line
// itself so that the declaration can be read before the declared encoding is
// known, and applies line ends only where the entity is external.
#ifndef TOLVAR_INTERNAL_XMLREADER_HPP
#define TOLVAR_INTERNAL_XMLREADER_HPP

#include <tolvar/framework/XMLRecognizer.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMemory.hpp>

#include <cstdint>

namespace tolvar {

class BinInputStream;
class MemoryManager;
class XMLBuffer;
class XMLTranscoder;

class XMLReader : public XMemory {
public:
    enum Constants : unsigned int {
        kCharBufSize = 16384,
        kRawBufSize = 49152,
        // Raw bytes are topped up when fewer than this many are unread.
        kLowWaterMark = 100
    };

    enum RefFrom { RefFromLiteral = 0, RefFromNonLiteral = 1 };
    enum Types { TypePE = 0, TypeGeneral = 1 };
    enum Sources { SourceInternal = 0, SourceExternal = 1 };
    enum XMLVersion { XMLVersion1_0 = 0, XMLVersion1_1 = 1 };

    // An encoding given as a family value (a forced encoding).
    XMLReader(const XMLCh* const pubId, const XMLCh* const sysId, BinInputStream* const streamToAdopt,
        const XMLRecognizer::Encodings encoding, const RefFrom from, const Types type, const Sources source,
        const bool throwAtEnd = false, const bool calculateSrcOfs = true, const XMLVersion version = XMLVersion1_0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // An encoding given by name (a forced encoding).
    XMLReader(const XMLCh* const pubId, const XMLCh* const sysId, BinInputStream* const streamToAdopt,
        const XMLCh* const encodingName, const RefFrom from, const Types type, const Sources source,
        const bool throwAtEnd = false, const bool calculateSrcOfs = true, const XMLVersion version = XMLVersion1_0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // The encoding sensed from the first bytes.
    XMLReader(const XMLCh* const pubId, const XMLCh* const sysId, BinInputStream* const streamToAdopt,
        const RefFrom from, const Types type, const Sources source, const bool throwAtEnd = false,
        const bool calculateSrcOfs = true, const XMLVersion version = XMLVersion1_0,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // An internal entity's text, read where it lies (or from a copy when
    // copyText is set); no stream, transcoder or buffers of its own. The
    // text must outlive the reader unless it is copied.
    XMLReader(const XMLCh* const id, const XMLCh* const text, const unsigned int length, const bool copyText,
        const RefFrom from, const Types type, const bool calculateSrcOfs = true,
        const XMLVersion version = XMLVersion1_0, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

    // The stream is the reader's once construction succeeded; when a
    // constructor throws, the stream stays the caller's.
    ~XMLReader();

    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    // Character classes by the reader's table.
    bool isWhitespace(const XMLCh ch) const { return (fCharTable[ch] & XMLChar1_0::fgSpaceFlag) != 0; }
    bool isFirstNameChar(const XMLCh ch) const { return (fCharTable[ch] & XMLChar1_0::fgNameStartFlag) != 0; }
    bool isNameChar(const XMLCh ch) const { return (fCharTable[ch] & XMLChar1_0::fgNameFlag) != 0; }
    bool isPlainContentChar(const XMLCh ch) const
    {
        return (fCharTable[ch] & XMLChar1_0::fgPlainContentFlag) != 0;
    }
    bool isSpecialStartTagChar(const XMLCh ch) const
    {
        return (fCharTable[ch] & XMLChar1_0::fgTagDelimiterFlag) != 0;
    }
    bool isControlChar(const XMLCh ch) const { return (fCharTable[ch] & XMLChar1_0::fgControlFlag) != 0; }
    // A character this reader's text may hold. An internal entity's text
    // may hold the controls that a 1.1 document refuses only as written
    // (its character references put them there).
    bool isXMLChar(const XMLCh ch) const { return (fCharTable[ch] & fLegalMask) != 0; }
    bool isPublicIdChar(const XMLCh ch) const;
    bool containsWhiteSpace(const XMLCh* const toCheck, const unsigned int count) const;
    bool isAllSpaces(const XMLCh* const toCheck, const unsigned int count) const;

    // Refills the character buffer; true when characters are available.
    bool refreshCharBuffer();

    // The next character with its line end applied; false at the end.
    bool getNextChar(XMLCh& chGotten)
    {
        if (fCharIndex < fCharsAvail) {
            const XMLCh ch = fCharBuf[fCharIndex];
            if (isPositionPlain(ch)) {
                ++fCharIndex;
                chGotten = ch;
                return true;
            }
        }
        return getNextCharSlow(chGotten);
    }

    // The next character without taking it; line ends show as LF only in
    // external entities.
    bool peekNextChar(XMLCh& chGotten)
    {
        if (fCharIndex < fCharsAvail) {
            const XMLCh ch = fCharBuf[fCharIndex];
            if (isPositionPlain(ch)) {
                chGotten = ch;
                return true;
            }
        }
        return peekNextCharSlow(chGotten);
    }

    // Takes the next character unless it is chNotToGet (left unread);
    // false then, and at the end.
    bool getNextCharIfNot(const XMLCh chNotToGet, XMLCh& chGotten);
    // Each takes its character only when it comes next; the column
    // advances by one and no line end is applied.
    bool skippedChar(const XMLCh toSkip)
    {
        if (fCharIndex < fCharsAvail) {
            if (fCharBuf[fCharIndex] != toSkip)
                return false;
            ++fCharIndex;
            return true;
        }
        return skippedCharSlow(toSkip);
    }
    bool skipIfQuote(XMLCh& chGotten)
    {
        if (fCharIndex < fCharsAvail) {
            const XMLCh ch = fCharBuf[fCharIndex];
            if (ch != 0x22 && ch != 0x27)
                return false;
            ++fCharIndex;
            chGotten = ch;
            return true;
        }
        return skipIfQuoteSlow(chGotten);
    }
    // The characters buffered from the next one on, and how many, for a
    // scanner that looks ahead before it takes anything. Taking count of
    // them with skipBuffered is the same as taking them one by one, as long
    // as none is NUL or a line end (CR, LF, and NEL and U+2028 where NEL
    // handling is on); none of those is a name, plain content or '<'.
    const XMLCh* getBuffered(unsigned int& count) const
    {
        count = fCharsAvail - fCharIndex;
        return fCharBuf + fCharIndex;
    }
    void skipBuffered(const unsigned int count) { fCharIndex += count; }
    const XMLByte* getCharTable() const { return fCharTable; }

    // The next character is buffered and is not white space: there is
    // nothing to skip (and the reader is not at its end).
    bool nextIsBufferedNonSpace() const
    {
        return fCharIndex < fCharsAvail && !isBufferedSpace(fCharBuf[fCharIndex]);
    }
    // The next character is buffered: a skip decided by it needs no other
    // reader.
    bool hasBufferedChar() const { return fCharIndex < fCharsAvail; }
    // One white-space character, line ends applied.
    bool skippedSpace();
    // White space; true when a non-space follows, false when the entity
    // ended first. skippedSomething tells whether the position moved.
    bool skipSpaces(bool& skippedSomething);
    // Appends the white space taken (line ends as delivered); true when a
    // non-space follows.
    bool getSpaces(XMLBuffer& toFill);
    // Appends characters up to white space or toCheck; true when one of
    // them stopped it.
    bool getUpToCharOrWS(XMLBuffer& toFill, const XMLCh toCheck);
    // Appends a name (a name token with token set); true when the buffer
    // holds anything afterwards.
    bool getName(XMLBuffer& toFill, const bool token);
    bool skippedString(const XMLCh* const toSkip);
    bool peekString(const XMLCh* const toPeek);
    // Appends the run of plain content characters already buffered and
    // takes them; no refill. Returns how many it took.
    unsigned int movePlainRun(XMLBuffer& toFill);
    // The same for character content: plain content characters and line
    // feeds, whose lines it counts. It stops at anything else, a carriage
    // return included.
    unsigned int moveContentRun(XMLBuffer& toFill);
    // The same for an attribute value quoted by quote: the plain content
    // characters an attribute value keeps as they are, which are all but
    // the quote and the tab (a tab becomes a space).
    unsigned int moveAttValueRun(XMLBuffer& toFill, const XMLCh quote);

    // Applies an encoding named by a declaration; false when the name does
    // not fit the sensed encoding (nothing changes then).
    bool setEncoding(const XMLCh* const newEncoding);
    void setXMLVersion(const XMLVersion version);

    // Byte offset in the source of the next character.
    unsigned int getSrcOffset() const;

    unsigned int getColumnNumber() const { return fCharIndex + fColBias; }
    unsigned int getLineNumber() const { return fCurLine; }
    unsigned int getReaderNum() const { return fReaderNum; }
    void setReaderNum(const unsigned int newNum) { fReaderNum = newNum; }
    Types getType() const { return fType; }
    RefFrom getRefFrom() const { return fRefFrom; }
    Sources getSource() const { return fSource; }
    XMLRecognizer::Encodings getEncoding() const { return fEncoding; }
    const XMLCh* getEncodingStr() const { return fEncodingStr; }
    const XMLCh* getPublicId() const { return fPublicId; }
    const XMLCh* getSystemId() const { return fSystemId; }
    bool getNoMoreFlag() const { return fNoMore; }
    bool getThrowAtEnd() const { return fThrowAtEnd; }
    void setThrowAtEnd(const bool newValue) { fThrowAtEnd = newValue; }
    unsigned int charsLeftInBuffer() const { return fCharsAvail - fCharIndex; }
    XMLVersion getXMLVersion() const { return fXMLVersion; }
    // NEL and U+2028 of the text are line ends: an external entity of a 1.1
    // document, or of any document once NEL recognition is switched on.
    bool isNELEnabled() const { return fNELEnabled; }
    // Characters decoded from the source so far (internal readers: their
    // text's length); the reader manager weighs entity expansion by them.
    std::uint64_t getCharsDecoded() const { return fCharsDecoded; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

private:
    XMLReader(const RefFrom from, const Types type, const Sources source, const bool throwAtEnd,
        const bool calculateSrcOfs, MemoryManager* const manager);

    // A character that only moves the column: anything from U+000E up but
    // NEL and U+2028 where they are line ends. NUL does not move it. Each
    // test is nearly always decided the same way, whatever the text mixes.
    bool isPositionPlain(const XMLCh ch) const
    {
        if (ch < 0x0E)
            return false;
        if (ch != 0x85 && ch != 0x2028)
            return true;
        return !fNELEnabled;
    }

    // The end of the buffered run from index i on of plain content that
    // is not alsoStop and that keep takes.
    template <class TKeep>
    unsigned int plainRunEnd(unsigned int i, const XMLCh alsoStop, TKeep&& keep) const;
    // Appends the characters from fCharIndex up to runEnd and takes them.
    unsigned int takeRun(XMLBuffer& toFill, const unsigned int runEnd);

    void initCommon(const XMLCh* const pubId, const XMLCh* const sysId, const XMLVersion version);
    template <class TSetup>
    void openExternal(const XMLCh* const pubId, const XMLCh* const sysId, BinInputStream* const stream,
        const XMLVersion version, TSetup&& setupEncoding);
    void makeExternalBuffers();
    void releaseOwned();
    void computeSwapped();
    void makeTranscoderByName();
    void makeTranscoderByValue();
    void addLeadingSpace();
    void refreshRawBuffer();
    void doInitDecode();
    [[noreturn]] void failFirstLine();
    bool refreshInternal();
    bool getNextCharSlow(XMLCh& chGotten);
    bool peekNextCharSlow(XMLCh& chGotten);
    bool skippedCharSlow(const XMLCh toSkip);
    bool skipIfQuoteSlow(XMLCh& chGotten);
    // Takes the buffered character at fCharIndex with the line-end rules
    // and returns what is delivered for it.
    XMLCh takeWithLineEnd();
    bool ensureBuffered(const unsigned int count);
    // A character is buffered at fCharIndex, refilling for it if need be.
    bool haveChar()
    {
        while (fCharIndex >= fCharsAvail) {
            if (!refreshCharBuffer())
                return false;
        }
        return true;
    }
    // The character at fCharIndex starts a line: its column is 1.
    void startLine() { fColBias = 1 - fCharIndex; }
    // White space as it stands in the buffer, before line ends are applied:
    // NEL and U+2028 too where they end lines.
    bool isBufferedSpace(const XMLCh ch) const
    {
        return isWhitespace(ch) || (fNELEnabled && (ch == 0x85 || ch == 0x2028));
    }

    unsigned int fCharIndex;
    // The characters: the reader's own buffer, or an internal entity's text.
    const XMLCh* fCharBuf;
    unsigned int fCharsAvail;
    // Writable storage of an external reader: characters, their byte sizes
    // and the raw bytes, in one block; null for an internal reader.
    XMLCh* fCharStore;
    unsigned char* fCharSizeBuf;
    // The column of the next character is fCharIndex + fColBias (in 32-bit
    // arithmetic), so taking a character only moves the index.
    unsigned int fColBias;
    unsigned int fCurLine;
    XMLRecognizer::Encodings fEncoding;
    XMLCh* fEncodingStr;
    // False while fEncodingStr points at a constant name.
    bool fEncodingStrOwned;
    bool fForcedEncoding;
    bool fNoMore;
    XMLCh* fPublicId;
    unsigned int fRawBufIndex;
    XMLByte* fRawByteBuf;
    unsigned int fRawBytesAvail;
    unsigned int fReaderNum;
    RefFrom fRefFrom;
    bool fSentTrailingSpace;
    Sources fSource;
    unsigned int fSrcOfsBase;
    bool fSrcOfsSupported;
    bool fCalculateSrcOfs;
    XMLCh* fSystemId;
    BinInputStream* fStream;
    bool fSwapped;
    // The text began with the UTF-8 byte-order mark: no declaration may
    // name another encoding.
    bool fUTF8BOMSeen;
    bool fThrowAtEnd;
    XMLTranscoder* fTranscoder;
    Types fType;
    const XMLByte* fCharTable;
    // The flags of the characters isXMLChar accepts.
    XMLByte fLegalMask;
    bool fNELEnabled;
    XMLVersion fXMLVersion;
    MemoryManager* fMemoryManager;

    // Internal readers: the text's length, the copy owned when one was
    // made, and how many units at the front of the current buffer count
    // no source bytes (the inserted spaces).
    unsigned int fTextLength;
    XMLCh* fOwnedText;
    unsigned int fLeadSkip;
    std::uint64_t fCharsDecoded;
};

} // namespace tolvar

#endif
