/*
 * Lets the scanners read across entity ends as if over one stream of characters, by keeping a
 * current reader with its declaration and two parallel stacks for the pairs beneath. A create call
 * makes and numbers a reader, pushReader checks it and makes it current, and a read that finds it
 * used up goes through popReader to the reader below. The current pair is held outside the stacks,
 * so both stacks are one shorter than the number of open readers. External readers count as input
 * and internal ones as expansion, and pushReader weighs the two against each other. Position
 * queries look past internal entities. reset clears the counts and refusal state for the next
 * parse.
 */
#include <tolvar/internal/ReaderMgr.hpp>

#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/URLInputSource.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLEntityDecl.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>
#include <tolvar/internal/EndOfEntityException.hpp>
#include <tolvar/internal/ScannerSupport.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/BinInputStream.hpp>
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLURL.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <limits>

namespace tolvar {

// Both stacks stay null until the first push, so the methods that use them test for null first.
// Reader numbers start at 1.
ReaderMgr::ReaderMgr(MemoryManager* const manager)
    : fCurEntity(0)
    , fCurReader(0)
    , fEntityHandler(0)
    , fEntityStack(0)
    , fNextReaderNum(1)
    , fReaderStack(0)
    , fThrowEOE(false)
    , fXMLVersion(XMLReader::XMLVersion1_0)
    , fStandardUriConformant(false)
    , fMemoryManager(manager)
    , fSecurityManager(0)
    , fLastRefusal(Refused_None)
    , fAmplificationTripped(false)
    , fExpansionCount(0)
    , fExpandedChars(0)
    , fClosedExternalChars(0)
{
}

ReaderMgr::~ReaderMgr()
{
    // The current reader is not on the stack and needs its own delete. The reader stack owns its
    // elements and deletes them, while the entity stack was made without ownership and leaves the
    // declarations alone.
    delete fCurReader;
    delete fReaderStack;
    delete fEntityStack;
}

// ---------------------------------------------------------------------------
//  Making readers
// ---------------------------------------------------------------------------

XMLReader* ReaderMgr::createReader(const InputSource& src, const bool, const XMLReader::RefFrom refFrom,
    const XMLReader::Types type, const XMLReader::Sources source, const bool calcSrcOfs)
{
    // No stream means null, not an exception, so a caller has to test the result before pushing
    // it.
    BinInputStream* const stream = src.makeStream();
    if (!stream)
        return 0;

    XMLReader* reader = 0;
    try {
        if (src.getEncoding()) {
            reader = new (fMemoryManager) XMLReader(src.getPublicId(), src.getSystemId(), stream, src.getEncoding(),
                refFrom, type, source, false, calcSrcOfs, fXMLVersion, fMemoryManager);
        } else {
            reader = new (fMemoryManager) XMLReader(src.getPublicId(), src.getSystemId(), stream, refFrom, type,
                source, false, calcSrcOfs, fXMLVersion, fMemoryManager);
        }
    } catch (...) {
        // Until the constructor has finished, the stream belongs to nobody else, so it is deleted
        // here when making the reader fails.
        delete stream;
        throw;
    }
    reader->setReaderNum(fNextReaderNum++);
    return reader;
}

XMLReader* ReaderMgr::createReader(const XMLCh* const sysId, const XMLCh* const pubId, const bool xmlDecl,
    const XMLReader::RefFrom refFrom, const XMLReader::Types type, const XMLReader::Sources source,
    InputSource*& srcToFill, const bool calcSrcOfs)
{
    return createReader(0, sysId, pubId, xmlDecl, refFrom, type, source, srcToFill, calcSrcOfs);
}

XMLReader* ReaderMgr::createReader(const XMLCh* const baseURI, const XMLCh* const sysId, const XMLCh* const pubId,
    const bool xmlDecl, const XMLReader::RefFrom refFrom, const XMLReader::Types type,
    const XMLReader::Sources source, InputSource*& srcToFill, const bool calcSrcOfs)
{
    // Cleared before resolving, because resolveEntitySource can throw and the caller must not be
    // left with an old pointer it might delete.
    srcToFill = 0;
    srcToFill = resolveEntitySource(baseURI, sysId, pubId);
    try {
        return createReader(*srcToFill, xmlDecl, refFrom, type, source, calcSrcOfs);
    } catch (...) {
        delete srcToFill;
        srcToFill = 0;
        throw;
    }
}

InputSource* ReaderMgr::resolveEntitySource(const XMLCh* const baseURI, const XMLCh* const sysId, const XMLCh* const pubId)
{
    // The handler may rewrite the system id first. Without a handler, or when it declines, the id
    // is used as given.
    XMLBuffer expSysId(1023, fMemoryManager);
    if (!fEntityHandler || !fEntityHandler->expandSystemId(sysId, expSysId))
        expSysId.set(sysId);

    if (fEntityHandler) {
        if (InputSource* const resolved = fEntityHandler->resolveEntity(pubId, expSysId.terminatedText(), 0))
            return resolved;
    }

    // Asked for even when baseURI is given, but used just as the fallback base. With no reader
    // open it yields an empty system id, and the test below turns a null one into an empty string
    // too.
    LastExtEntityInfo lastInfo;
    getLastExtEntityInfo(lastInfo);
    const XMLCh* const lastSysId = lastInfo.systemId ? lastInfo.systemId : XMLUni::fgZeroLenString;
    // Relative to where the entity was declared, when that is known, both
    // as a URL and as a local path. An empty reference is the base itself.
    const XMLCh* const base = (baseURI && *baseURI) ? baseURI : lastSysId;
    if (expSysId.empty())
        expSysId.set(base);
    return detail::urlOrLocalFileSource(base, expSysId.terminatedText(), fStandardUriConformant, fMemoryManager);
}

XMLReader* ReaderMgr::createIntEntReader(const XMLCh* const sysId, const XMLReader::RefFrom refFrom,
    const XMLReader::Types type, const XMLCh* const value, const unsigned int valueLen, const bool copyBuf,
    const bool calcSrcOfs)
{
    XMLReader* const reader = new (fMemoryManager)
        XMLReader(sysId, value, valueLen, copyBuf, refFrom, type, calcSrcOfs, fXMLVersion, fMemoryManager);
    reader->setReaderNum(fNextReaderNum++);
    return reader;
}

// ---------------------------------------------------------------------------
//  The stack
// ---------------------------------------------------------------------------

void ReaderMgr::deleteReader(XMLReader* const reader)
{
    // The count must be taken before the delete. Otherwise getInputChars would shrink when an
    // external entity closes, and the amplification guard would judge later expansions against too
    // little input.
    if (reader && reader->getSource() == XMLReader::SourceExternal)
        fClosedExternalChars += reader->getCharsDecoded();
    delete reader;
}

// Uses a plain delete, not deleteReader, because the refused reader was never open and its
// characters must not count as input. The reason stays set until another refusal or reset; a later
// successful push does not clear it.
bool ReaderMgr::refuse(XMLReader* const reader, const RefusalReasons reason)
{
    fLastRefusal = reason;
    delete reader;
    return false;
}

// Adds the external readers already closed, the current one and those on the stack. Internal
// readers are left out, since their text is expansion and would otherwise raise the very limit it
// is measured against.
std::uint64_t ReaderMgr::getInputChars() const
{
    std::uint64_t total = fClosedExternalChars;
    if (fCurReader && fCurReader->getSource() == XMLReader::SourceExternal)
        total += fCurReader->getCharsDecoded();
    if (fReaderStack) {
        for (unsigned int i = 0; i < fReaderStack->size(); ++i) {
            const XMLReader* const below = fReaderStack->elementAt(i);
            if (below->getSource() == XMLReader::SourceExternal)
                total += below->getCharsDecoded();
        }
    }
    return total;
}

// Past the activation count, expanded text more than the factor times the
// input is a runaway. The input is only summed once the count is passed.
// Each expansion weighs its characters and kExpansionWeight more (the
// caller adds them): what a reference costs a tree builder, its nodes,
// does not shrink with its text, so many tiny references reach the guard
// as early as their tree's size warrants.
bool ReaderMgr::isRunaway(const std::uint64_t expanded) const
{
    const std::uint64_t activation = fSecurityManager ? fSecurityManager->getAmplificationActivation()
                                                      : SecurityManager::AMPLIFICATION_ACTIVATION;
    if (expanded <= activation)
        return false;
    const std::uint64_t factor = fSecurityManager ? fSecurityManager->getMaxAmplification()
                                                  : SecurityManager::MAX_AMPLIFICATION;
    const std::uint64_t input = getInputChars();
    // When the product would overflow 64 bits it is larger than any possible expanded value, so
    // the answer is known without multiplying. The test of factor also avoids a division by zero.
    if (factor && input > std::numeric_limits<std::uint64_t>::max() / factor)
        return false;
    // With a factor of 100 and 5,000 input characters, for example, 500,000 still passes and
    // 500,001 is a runaway, provided the activation count is exceeded.
    return expanded > factor * input;
}

bool ReaderMgr::pushReader(XMLReader* const reader, XMLEntityDecl* const entity)
{
    const bool internal = reader->getSource() == XMLReader::SourceInternal;
    // Once a parse has run away, no internal entity is expanded any more.
    if (internal && fAmplificationTripped)
        return refuse(reader, Refused_Amplification);

    if (entity && fEntityStack) {
        const XMLCh* const name = entity->getName();
        for (unsigned int i = 0; i < fEntityStack->size(); ++i) {
            const XMLEntityDecl* const below = fEntityStack->elementAt(i);
            if (below && XMLString::equals(below->getName(), name))
                return refuse(reader, Refused_Recursion);
        }
    }

    // Counts the readers open before this push. With 63 stacked and one current the sum is 64, so
    // a 65th reader is refused.
    const unsigned int open = (fReaderStack ? fReaderStack->size() : 0) + (fCurReader ? 1 : 0);
    if (open >= kMaxReaderDepth)
        return refuse(reader, Refused_Depth);

    std::uint64_t expanded = fExpandedChars;
    if (internal) {
        expanded += reader->getCharsDecoded();
        // The new expansion is charged before it is accepted, hence the count plus one. A first
        // expansion of 10 characters is weighed as 10 + 1 * 64 = 74. The stored totals change
        // further down, once the push has succeeded.
        if (isRunaway(expanded + (static_cast<std::uint64_t>(fExpansionCount) + 1) * kExpansionWeight)) {
            fAmplificationTripped = true;
            return refuse(reader, Refused_Amplification);
        }
    }

    if (!fReaderStack) {
        fReaderStack = new (fMemoryManager) RefStackOf<XMLReader>(16, true, fMemoryManager);
        fEntityStack = new (fMemoryManager) RefStackOf<XMLEntityDecl>(16, false, fMemoryManager);
    }
    if (fCurReader) {
        fReaderStack->push(fCurReader);
        // Both stacks must keep the same height, as an index or a pop is taken to give a matching
        // pair. If the second push throws, the first is taken back, and the old reader stays
        // current and is not deleted.
        try {
            fEntityStack->push(fCurEntity);
        } catch (...) {
            fReaderStack->pop();
            delete reader;
            throw;
        }
    }
    fCurReader = reader;
    fCurEntity = entity;
    if (internal) {
        fExpandedChars = expanded;
        ++fExpansionCount;
    }
    return true;
}

// False when nothing lies below: the last reader is kept, not popped, so positions can still be
// reported at the end of input.
bool ReaderMgr::popReader()
{
    if (!fReaderStack || fReaderStack->empty())
        return false;

    // Saved now because the reader is deleted and both fields are overwritten before the exception
    // that needs them is made.
    XMLEntityDecl* const endedEntity = fCurEntity;
    const bool throwAtEnd = fCurReader->getThrowAtEnd();
    const unsigned int endedNum = fCurReader->getReaderNum();

    deleteReader(fCurReader);
    fCurReader = fReaderStack->pop();
    fCurEntity = fEntityStack->pop();

    // Thrown after the pair below has been restored, so whoever catches it finds the manager
    // already on the referencing entity.
    if ((endedEntity && fThrowEOE) || throwAtEnd)
        throw EndOfEntityException(endedEntity, endedNum);

    // The reader below may be used up as well, when the reference was the last thing in its text.
    // True is returned once the current reader has a character to give.
    for (;;) {
        if (fCurReader->charsLeftInBuffer() || fCurReader->refreshCharBuffer())
            return true;
        if (fReaderStack->empty())
            return false;
        deleteReader(fCurReader);
        fCurReader = fReaderStack->pop();
        fCurEntity = fEntityStack->pop();
    }
}

// Reached from popEndedEntity when an entity is current and its buffer is empty. The refresh is
// asked last because it can load more text, which means the entity has not ended. One entity is
// popped per call, so when several end at the same place the caller gets them one at a time,
// innermost first.
XMLEntityDecl* ReaderMgr::popEndedEntitySlow()
{
    if (!fReaderStack || fReaderStack->empty() || fCurReader->getThrowAtEnd() || fCurReader->refreshCharBuffer())
        return 0;
    XMLEntityDecl* const ended = fCurEntity;
    deleteReader(fCurReader);
    fCurReader = fReaderStack->pop();
    fCurEntity = fEntityStack->pop();
    return ended;
}

void ReaderMgr::cleanStackBackTo(const unsigned int readerNum)
{
    // Does nothing when the wanted reader is already current. An unknown number throws, but by
    // then the readers above the bottom one have been deleted.
    while (!fCurReader || fCurReader->getReaderNum() != readerNum) {
        if (!fReaderStack || fReaderStack->empty())
            ThrowXML(RuntimeException, XMLExcepts::IndicatedReaderIdNeverFound);
        deleteReader(fCurReader);
        fCurReader = fReaderStack->pop();
        fCurEntity = fEntityStack->pop();
    }
}

void ReaderMgr::reset()
{
    fThrowEOE = false;
    // A plain delete will do, since the count of closed external characters is zeroed below. The
    // emptied stacks are kept for the next parse, and reader numbering goes on, so a number from
    // the last parse does not soon come up again.
    delete fCurReader;
    fCurReader = 0;
    fCurEntity = 0;
    if (fReaderStack)
        fReaderStack->removeAllElements();
    if (fEntityStack)
        fEntityStack->removeAllElements();
    fLastRefusal = Refused_None;
    fAmplificationTripped = false;
    fExpansionCount = 0;
    fExpandedChars = 0;
    fClosedExternalChars = 0;
}

// ---------------------------------------------------------------------------
//  Reading across readers
// ---------------------------------------------------------------------------

// After the current reader had nothing: pop finished readers until one
// gives a character (read with the reader operation given), 0 when none is
// left.
template <bool (XMLReader::*TRead)(XMLCh&)>
XMLCh ReaderMgr::readAfterPops()
{
    if (!fCurReader)
        return 0;
    XMLCh ch;
    for (;;) {
        // Even a peek pops finished readers, so the current reader and entity can change although
        // no character is taken. The pop can also throw EndOfEntityException, which passes through
        // to the caller.
        if (!popReader())
            return 0;
        if ((fCurReader->*TRead)(ch))
            return ch;
    }
}

XMLCh ReaderMgr::getNextCharSlow()
{
    return readAfterPops<&XMLReader::getNextChar>();
}

XMLCh ReaderMgr::peekNextCharSlow()
{
    return readAfterPops<&XMLReader::peekNextChar>();
}

// Asks the current reader; while it says no because it is exhausted, pops
// it and asks the next one.
template <class TAsk>
bool ReaderMgr::askAcrossEnds(TAsk&& ask)
{
    while (fCurReader) {
        if (ask(*fCurReader))
            return true;
        // A reader that still has text has given a real no, and popping it would lose that text.
        // The flag is therefore tested before popReader is called.
        if (!fCurReader->getNoMoreFlag() || !popReader())
            return false;
    }
    return false;
}

bool ReaderMgr::skippedCharSlow(const XMLCh toSkip)
{
    return askAcrossEnds([toSkip](XMLReader& reader) { return reader.skippedChar(toSkip); });
}

bool ReaderMgr::skippedSpace()
{
    return askAcrossEnds([](XMLReader& reader) { return reader.skippedSpace(); });
}

bool ReaderMgr::skipIfQuoteSlow(XMLCh& chGotten)
{
    return askAcrossEnds([&chGotten](XMLReader& reader) { return reader.skipIfQuote(chGotten); });
}

bool ReaderMgr::skipPastSpacesSlow()
{
    bool skippedAny = false;
    while (fCurReader) {
        bool skipped = false;
        const bool nonSpaceFollows = fCurReader->skipSpaces(skipped);
        // Gathered over all readers visited. If an entity ends in spaces and the text after it
        // starts with x, the first reader skips some and the second none, and the result must
        // still be true.
        skippedAny = skippedAny || skipped;
        if (nonSpaceFollows || !popReader())
            break;
    }
    return skippedAny;
}

// Empties the buffer and fills it from reader after reader until one stops
// for another reason than its end.
template <class TFill>
bool ReaderMgr::fillAcrossEnds(XMLBuffer& toFill, TFill&& fill)
{
    toFill.clear();
    while (fCurReader) {
        if (fill(*fCurReader))
            return true;
        if (!popReader())
            break;
    }
    return false;
}

bool ReaderMgr::getSpaces(XMLBuffer& toFill)
{
    return fillAcrossEnds(toFill, [&toFill](XMLReader& reader) { return reader.getSpaces(toFill); });
}

bool ReaderMgr::getUpToCharOrWS(XMLBuffer& toFill, const XMLCh toCheck)
{
    return fillAcrossEnds(
        toFill, [&toFill, toCheck](XMLReader& reader) { return reader.getUpToCharOrWS(toFill, toCheck); });
}

XMLCh ReaderMgr::skipUntilIn(const XMLCh* const listToSkip)
{
    for (;;) {
        // Peeking leaves the stopping character unread for the caller. The test for 0 comes first,
        // because at the end of input nothing more can be taken and the loop would not finish.
        const XMLCh next = peekNextChar();
        if (!next || XMLString::indexOf(listToSkip, next) != -1)
            return next;
        getNextChar();
    }
}

XMLCh ReaderMgr::skipUntilInOrWS(const XMLCh* const listToSkip)
{
    for (;;) {
        const XMLCh next = peekNextChar();
        // The peek may have popped readers, so fCurReader is looked up after it and is the reader
        // that gave this character. A non-zero character also guarantees that it is not null.
        if (!next || fCurReader->isWhitespace(next) || XMLString::indexOf(listToSkip, next) != -1)
            return next;
        getNextChar();
    }
}

// Expects the opening quote to be taken already, and takes the closing one too. False means the
// input ended first.
bool ReaderMgr::skipQuotedString(const XMLCh quoteCh)
{
    for (;;) {
        const XMLCh next = getNextChar();
        if (!next)
            return false;
        if (next == quoteCh)
            return true;
    }
}

// ---------------------------------------------------------------------------
//  State and positions
// ---------------------------------------------------------------------------

unsigned int ReaderMgr::getReaderDepth() const
{
    if (!fEntityStack)
        return 0;
    // The document with one entity open in it gives 1 + 1 = 2.
    return fEntityStack->size() + (fCurReader ? 1 : 0);
}

bool ReaderMgr::atEOF() const
{
    if (fReaderStack && !fReaderStack->empty())
        return false;
    // Although this method is const, the refresh may decode more input, which can raise
    // getInputChars.
    return !fCurReader || (!fCurReader->charsLeftInBuffer() && !fCurReader->refreshCharBuffer());
}

bool ReaderMgr::isEmpty() const
{
    // Looks at the stack alone, so it is also true while a single reader is open and still has
    // text.
    return !fReaderStack || fReaderStack->empty();
}

bool ReaderMgr::isScanningPERefOutOfLiteral() const
{
    // The entity and reader are set together, so a non-null entity means there is a reader to ask.
    return fCurEntity && fCurReader->getType() == XMLReader::TypePE
        && fCurReader->getRefFrom() == XMLReader::RefFromNonLiteral;
}

void ReaderMgr::setXMLVersion(const XMLReader::XMLVersion version)
{
    fXMLVersion = version;
    // Readers on the stack keep the version they have; the current one and those created later get
    // the new one.
    if (fCurReader)
        fCurReader->setXMLVersion(version);
}

// The reader of the nearest entity that is the document or external: the
// current one, or the first such from the top of the stack down.
const XMLReader* ReaderMgr::nearestExternalReader() const
{
    if (!fReaderStack || !fCurReader)
        return 0;
    if (!fCurEntity || fCurEntity->isExternal())
        return fCurReader;
    // Searched from the top down, with the same index in both stacks. If the document and an
    // external entity are stacked beneath a current internal one, i starts at 2 and index 1 gives
    // the external entity's reader.
    for (unsigned int i = fReaderStack->size(); i > 0; --i) {
        const XMLEntityDecl* const entity = fEntityStack->elementAt(i - 1);
        if (!entity || entity->isExternal())
            return fReaderStack->elementAt(i - 1);
    }
    // With internal entities alone open, the current reader's own position is the best there is.
    return fCurReader;
}

void ReaderMgr::getLastExtEntityInfo(LastExtEntityInfo& lastInfo) const
{
    const XMLReader* const reader = nearestExternalReader();
    if (!reader) {
        lastInfo.systemId = XMLUni::fgZeroLenString;
        lastInfo.publicId = XMLUni::fgZeroLenString;
        lastInfo.lineNumber = 0;
        lastInfo.colNumber = 0;
        return;
    }
    lastInfo.systemId = reader->getSystemId();
    lastInfo.publicId = reader->getPublicId();
    lastInfo.lineNumber = static_cast<int>(reader->getLineNumber());
    lastInfo.colNumber = static_cast<int>(reader->getColumnNumber());
}

const XMLCh* ReaderMgr::getCurrentEncodingStr() const
{
    const XMLReader* const reader = nearestExternalReader();
    return reader ? reader->getEncodingStr() : XMLUni::fgZeroLenString;
}

const XMLCh* ReaderMgr::getPublicId() const
{
    const XMLReader* const reader = nearestExternalReader();
    return reader ? reader->getPublicId() : XMLUni::fgZeroLenString;
}

const XMLCh* ReaderMgr::getSystemId() const
{
    const XMLReader* const reader = nearestExternalReader();
    return reader ? reader->getSystemId() : XMLUni::fgZeroLenString;
}

int ReaderMgr::getLineNumber() const
{
    const XMLReader* const reader = nearestExternalReader();
    return reader ? static_cast<int>(reader->getLineNumber()) : 0;
}

int ReaderMgr::getColumnNumber() const
{
    const XMLReader* const reader = nearestExternalReader();
    return reader ? static_cast<int>(reader->getColumnNumber()) : 0;
}

} // namespace tolvar
