// The stack of open entities of one scan: the reader of the entity read
// now and, beneath it, the readers of the entities that referenced it, each
// with the declaration it expands. The scanners read one stream of
// characters across entity boundaries through it; it refuses recursive,
// too deep and runaway expansions, and gives error positions in the nearest
// external entity.
#ifndef TOLVAR_INTERNAL_READERMGR_HPP
#define TOLVAR_INTERNAL_READERMGR_HPP

#include <tolvar/internal/XMLReader.hpp>
#include <tolvar/sax/Locator.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefStackOf.hpp>
#include <tolvar/util/XMemory.hpp>

#include <cstdint>

namespace tolvar {

class InputSource;
class MemoryManager;
class SecurityManager;
class XMLBuffer;
class XMLEntityDecl;
class XMLEntityHandler;

class ReaderMgr : public XMemory, public Locator {
public:
    // Readers open at once, the document's included; a push beyond it is
    // refused like a recursive one.
    static constexpr unsigned int kMaxReaderDepth = 64;

    // Why the last refused push was refused.
    enum RefusalReasons {
        Refused_None = 0,
        Refused_Recursion = 1,
        Refused_Depth = 2,
        // The expanded internal-entity text outgrew the input (the
        // security manager's amplification guard).
        Refused_Amplification = 3
    };

    struct LastExtEntityInfo {
        const XMLCh* systemId;
        const XMLCh* publicId;
        int lineNumber;
        int colNumber;
    };

    ReaderMgr(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~ReaderMgr() override;

    ReaderMgr(const ReaderMgr&) = delete;
    ReaderMgr& operator=(const ReaderMgr&) = delete;

    // Readers, numbered by this manager; the caller pushes or deletes them.
    XMLReader* createReader(const InputSource& src, const bool xmlDecl, const XMLReader::RefFrom refFrom,
        const XMLReader::Types type, const XMLReader::Sources source, const bool calcSrcOfs = false);
    // srcToFill gets the input source used, which the caller owns (also
    // when null is returned); when making the reader throws it is deleted
    // and srcToFill is null.
    XMLReader* createReader(const XMLCh* const sysId, const XMLCh* const pubId, const bool xmlDecl,
        const XMLReader::RefFrom refFrom, const XMLReader::Types type, const XMLReader::Sources source,
        InputSource*& srcToFill, const bool calcSrcOfs = false);
    XMLReader* createReader(const XMLCh* const baseURI, const XMLCh* const sysId, const XMLCh* const pubId,
        const bool xmlDecl, const XMLReader::RefFrom refFrom, const XMLReader::Types type,
        const XMLReader::Sources source, InputSource*& srcToFill, const bool calcSrcOfs = false);
    // The input source for an entity's ids, which the caller owns: the
    // entity handler's, else the system id taken relative to baseURI (or,
    // without one, to the nearest external entity), as a URL or else as a
    // local file. MalformedURLException only under standard URI
    // conformance.
    InputSource* resolveEntitySource(const XMLCh* const baseURI, const XMLCh* const sysId, const XMLCh* const pubId);
    // A reader over an internal entity's text, which it reads in place
    // unless copyBuf is set; the text must then outlive the reader.
    XMLReader* createIntEntReader(const XMLCh* const sysId, const XMLReader::RefFrom refFrom,
        const XMLReader::Types type, const XMLCh* const value, const unsigned int valueLen, const bool copyBuf,
        const bool calcSrcOfs = false);

    // Makes the reader current, stacking the previous pair. False when the
    // push is refused (the reader is then deleted): getLastRefusal says why.
    bool pushReader(XMLReader* const reader, XMLEntityDecl* const entity);
    // Deletes readers until the one with this number is current.
    void cleanStackBackTo(const unsigned int readerNum);

    // The next character, 0 at the end of all input. Finished readers are
    // popped on the way.
    XMLCh getNextChar()
    {
        XMLCh ch;
        if (fCurReader && fCurReader->getNextChar(ch))
            return ch;
        return getNextCharSlow();
    }
    XMLCh peekNextChar()
    {
        XMLCh ch;
        if (fCurReader && fCurReader->peekNextChar(ch))
            return ch;
        return peekNextCharSlow();
    }

    // A character the current reader has buffered decides these three
    // without a look at any other reader.
    bool skippedChar(const XMLCh toSkip)
    {
        if (fCurReader && fCurReader->hasBufferedChar())
            return fCurReader->skippedChar(toSkip);
        return skippedCharSlow(toSkip);
    }
    bool skippedSpace();
    bool skipIfQuote(XMLCh& chGotten)
    {
        if (fCurReader && fCurReader->hasBufferedChar())
            return fCurReader->skipIfQuote(chGotten);
        return skipIfQuoteSlow(chGotten);
    }
    // True when any reader skipped white space.
    bool skipPastSpaces()
    {
        if (fCurReader && fCurReader->nextIsBufferedNonSpace())
            return false;
        return skipPastSpacesSlow();
    }
    // Empty the buffer, then fill it across reader ends; true when a
    // non-space (or the stop character) came, false at the end of input.
    bool getSpaces(XMLBuffer& toFill);
    bool getUpToCharOrWS(XMLBuffer& toFill, const XMLCh toCheck);
    // The character that stopped the skip, 0 at the end of input.
    XMLCh skipUntilIn(const XMLCh* const listToSkip);
    XMLCh skipUntilInOrWS(const XMLCh* const listToSkip);
    bool skipQuotedString(const XMLCh quoteCh);

    // On the current reader only: never refill past it or pop it.
    // movePlainRun appends the buffered plain content characters,
    // moveContentRun those and line feeds, moveAttValueRun those an
    // attribute value keeps unchanged;
    // nextCharUnless takes the next character unless it is notWanted.
    unsigned int movePlainRun(XMLBuffer& toFill) { return fCurReader ? fCurReader->movePlainRun(toFill) : 0; }
    unsigned int moveContentRun(XMLBuffer& toFill) { return fCurReader ? fCurReader->moveContentRun(toFill) : 0; }
    unsigned int moveAttValueRun(XMLBuffer& toFill, const XMLCh quote)
    {
        return fCurReader ? fCurReader->moveAttValueRun(toFill, quote) : 0;
    }
    bool nextCharUnless(const XMLCh notWanted, XMLCh& chGotten)
    {
        return fCurReader && fCurReader->getNextCharIfNot(notWanted, chGotten);
    }

    XMLReader* getCurrentReader() { return fCurReader; }
    const XMLReader* getCurrentReader() const { return fCurReader; }
    XMLEntityDecl* getCurrentEntity() { return fCurEntity; }
    const XMLEntityDecl* getCurrentEntity() const { return fCurEntity; }
    unsigned int getReaderDepth() const;
    // No reader below the current one, and the current one has no more.
    bool atEOF() const;
    bool isEmpty() const;
    bool isScanningPERefOutOfLiteral() const;
    void getLastExtEntityInfo(LastExtEntityInfo& lastInfo) const;
    const XMLCh* getCurrentEncodingStr() const;

    // Locator, for the nearest external entity.
    const XMLCh* getPublicId() const override;
    const XMLCh* getSystemId() const override;
    int getLineNumber() const override;
    int getColumnNumber() const override;

    // Between tokens of content: when the current reader is an entity's
    // and its text is used up, it is popped without the exception and its
    // entity comes back; else null. (A reader marked to throw at its end
    // is left alone.)
    XMLEntityDecl* popEndedEntity()
    {
        if (!fCurEntity || fCurReader->charsLeftInBuffer())
            return 0;
        return popEndedEntitySlow();
    }
    // Drops every reader and the expansion counts of the parse.
    void reset();

    void setEntityHandler(XMLEntityHandler* const newHandler) { fEntityHandler = newHandler; }
    XMLEntityHandler* getEntityHandler() const { return fEntityHandler; }
    void setThrowEOE(const bool newValue) { fThrowEOE = newValue; }
    bool getThrowEOE() const { return fThrowEOE; }
    void setStandardUriConformant(const bool newValue) { fStandardUriConformant = newValue; }
    bool getStandardUriConformant() const { return fStandardUriConformant; }
    void setXMLVersion(const XMLReader::XMLVersion version);
    XMLReader::XMLVersion getXMLVersion() const { return fXMLVersion; }
    // Not owned; null means the default thresholds.
    void setSecurityManager(SecurityManager* const manager) { fSecurityManager = manager; }
    SecurityManager* getSecurityManager() const { return fSecurityManager; }

    RefusalReasons getLastRefusal() const { return fLastRefusal; }
    // Internal-entity readers accepted since the last reset, and the
    // characters of their text.
    unsigned int getExpansionCount() const { return fExpansionCount; }
    std::uint64_t getExpandedChars() const { return fExpandedChars; }
    // Characters decoded so far from the document and its external
    // entities.
    std::uint64_t getInputChars() const;

private:
    bool popReader();
    bool skippedCharSlow(const XMLCh toSkip);
    bool skipIfQuoteSlow(XMLCh& chGotten);
    bool skipPastSpacesSlow();
    XMLCh getNextCharSlow();
    XMLCh peekNextCharSlow();
    template <bool (XMLReader::*TRead)(XMLCh&)>
    XMLCh readAfterPops();
    template <class TAsk>
    bool askAcrossEnds(TAsk&& ask);
    template <class TFill>
    bool fillAcrossEnds(XMLBuffer& toFill, TFill&& fill);
    const XMLReader* nearestExternalReader() const;
    void deleteReader(XMLReader* const reader);
    bool refuse(XMLReader* const reader, const RefusalReasons reason);
    // What the amplification guard counts for an expansion beyond its
    // characters.
    static constexpr std::uint64_t kExpansionWeight = 64;
    // Whether expanded (the characters of the expansions so far, with
    // their weights) is a runaway.
    bool isRunaway(const std::uint64_t expanded) const;

    XMLEntityDecl* fCurEntity;
    XMLReader* fCurReader;
    XMLEntityHandler* fEntityHandler;
    RefStackOf<XMLEntityDecl>* fEntityStack;
    unsigned int fNextReaderNum;
    RefStackOf<XMLReader>* fReaderStack;
    bool fThrowEOE;
    XMLReader::XMLVersion fXMLVersion;
    bool fStandardUriConformant;
    MemoryManager* fMemoryManager;

    SecurityManager* fSecurityManager;
    RefusalReasons fLastRefusal;
    XMLEntityDecl* popEndedEntitySlow();

    bool fAmplificationTripped;
    unsigned int fExpansionCount;
    std::uint64_t fExpandedChars;
    // Characters of the external readers already deleted.
    std::uint64_t fClosedExternalChars;
};

} // namespace tolvar

#endif
