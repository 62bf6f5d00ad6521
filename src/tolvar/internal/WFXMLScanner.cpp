/*
 * Scans a document for well-formedness, skipping over its document type declaration, and passes
 * what it finds to the document handler. scanDocument runs a whole parse and scanNext one token a
 * call; both hand tokens to scanMarkup and scanCharData. A start tag is first tried entirely in
 * the reader's buffer and otherwise read piece by piece; either way a level is pushed, fAttrList
 * is filled and, with namespaces, declarations are bound before the other prefixes are resolved.
 * End tags pop the level again, and the root's end stops the content. Attribute entries and
 * element declarations are reused, so counts, not vector sizes, tell what is valid.
 */
#include <tolvar/internal/WFXMLScanner.hpp>

#include <tolvar/framework/ScopedBufferBid.hpp>
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>
#include <tolvar/framework/XMLErrorReporter.hpp>
#include <tolvar/framework/XMLPScanToken.hpp>
#include <tolvar/internal/AsciiRuns.hpp>
#include <tolvar/internal/EndOfEntityException.hpp>
#include <tolvar/internal/ScannerSupport.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/SecurityManager.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/UnexpectedEOFException.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>

namespace tolvar {

using namespace detail;

namespace {

// Where a broken attribute is skipped to: the next quote or tag end.
const XMLCh gAttrNameRecovery[]
    = { chDoubleQuote, chSingleQuote, chCloseAngle, chForwardSlash, chOpenAngle, 0 };
// Used once a value has failed. Quotes are left out, so unlike the list above this one does not
// stop at a quote met on the way.
const XMLCh gAttrValueRecovery[] = { chCloseAngle, chForwardSlash, chOpenAngle, 0 };

// What tells most names apart at the cost of three loads: the length and
// the first and last units. Equal values still have the names compared.
inline unsigned int quickNameHash(const XMLCh* const name, const unsigned int length)
{
    // "lang" and "long" both give 0x40676C (length 4, last unit 0x67, first 0x6C), so equal hashes
    // prove nothing. The test for zero length keeps name[length - 1] from reading before the name.
    return length ? (length << 20) ^ (static_cast<unsigned int>(name[length - 1]) << 8) ^ name[0] : 0;
}

// Whether stored holds the units and ends after them.
bool sameUnits(const XMLCh* const stored, const XMLCh* const units, const unsigned int length)
{
    // units need no terminator, but stored must have one. A shorter stored name fails at its
    // terminator, before anything past it is read; a longer one fails the last test, as "items"
    // does against the four units of "item".
    for (unsigned int index = 0; index < length; ++index) {
        if (stored[index] != units[index])
            return false;
    }
    return !stored[length];
}

// The URI id an attribute has before namespace processing.
const unsigned int kNoURIId = 0xFFFFFFFF;

// The colon position of an attribute name not looked at yet.
const int kColonUnknown = -2;

} // namespace

// ---------------------------------------------------------------------------
//  Construction
// ---------------------------------------------------------------------------

WFXMLScanner::WFXMLScanner(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : WFXMLScanner(0, 0, 0, 0, valToAdopt, manager)
{
}

WFXMLScanner::WFXMLScanner(XMLDocumentHandler* const docHandler, DocTypeHandler* const docTypeHandler,
    XMLEntityHandler* const entityHandler, XMLErrorReporter* const errReporter,
    XMLValidator* const valToAdopt, MemoryManager* const manager)
    : XMLScanner(docHandler, docTypeHandler, entityHandler, errReporter, valToAdopt, manager)
    , fElemStack(manager)
    , fReportedDecl(0)
    , fEmptyAsStartAndEnd(false)
    , fBindingErrorsNamePrefix(false)
    , fMarkupCount(0)
    , fMismatchedEndTagEnds(false)
    , fCharDataHasRefChar(false)
    , fElementDeclsUsed(0)
    , fElementDecls(0)
    , fPredefinedEntities(0)
    , fAttrNameHashes(0)
    , fPendingPrefixedAttrs(0)
    , fElementLookup(0)
    , fAttrNames(manager)
    , fAttrNamesFilled(0)
    , fRecentDecls()
    , fLastRecent(0)
{
    // No destructor runs for an object whose constructor throws, so what commonInit had made is
    // freed here. The pointers it had not reached are still null from the initialiser list, and
    // deleting null does nothing.
    try {
        commonInit();
    } catch (...) {
        cleanUp();
        throw;
    }
}

WFXMLScanner::~WFXMLScanner()
{
    cleanUp();
}

void WFXMLScanner::commonInit()
{
    fPredefinedEntities = new (fMemoryManager) ValueHashTableOf<XMLCh>(11, fMemoryManager);
    fAttrNameHashes = new (fMemoryManager) ValueVectorOf<unsigned int>(16, fMemoryManager);
    fPendingPrefixedAttrs = new (fMemoryManager) ValueVectorOf<XMLAttr*>(8, fMemoryManager);
    // The vector owns the declarations and the lookup table below only refers to them: scanReset
    // empties the table while the vector's objects stay for the next document.
    fElementDecls = new (fMemoryManager) RefVectorOf<XMLElementDecl>(32, true, fMemoryManager);
    fElementLookup = new (fMemoryManager) RefHashTableOf<XMLElementDecl>(109, false, fMemoryManager);

    // These five names are the whole set of general entities that scanEntityRef can resolve.
    fPredefinedEntities->put(const_cast<XMLCh*>(XMLUni::fgAmp), chAmpersand);
    fPredefinedEntities->put(const_cast<XMLCh*>(XMLUni::fgLT), chOpenAngle);
    fPredefinedEntities->put(const_cast<XMLCh*>(XMLUni::fgGT), chCloseAngle);
    fPredefinedEntities->put(const_cast<XMLCh*>(XMLUni::fgQuot), chDoubleQuote);
    fPredefinedEntities->put(const_cast<XMLCh*>(XMLUni::fgApos), chSingleQuote);
}

void WFXMLScanner::cleanUp()
{
    // The readers may hold on to nothing of ours, but go first all the same.
    fReaderMgr.reset();
    delete fPredefinedEntities;
    fPredefinedEntities = 0;
    delete fAttrNameHashes;
    fAttrNameHashes = 0;
    delete fPendingPrefixedAttrs;
    fPendingPrefixedAttrs = 0;
    // The table's keys are the declarations' own full names, so it goes before the vector that
    // frees them. Every pointer is nulled after its delete, which makes a second call harmless.
    delete fElementLookup;
    fElementLookup = 0;
    delete fElementDecls;
    fElementDecls = 0;
}

const XMLCh* WFXMLScanner::getName() const
{
    return XMLUni::fgWFXMLScanner;
}

// No grammar is kept here, so any source gives null and is not read.
Grammar* WFXMLScanner::loadGrammar(const InputSource&, const short, const bool)
{
    return 0;
}

// ---------------------------------------------------------------------------
//  Documents
// ---------------------------------------------------------------------------

// A reset also drops the readers of a progressive parse left unfinished,
// so that its rest never follows the new document.
void WFXMLScanner::scanReset(const InputSource& src)
{
    fReaderMgr.reset();
    resetXMLVersion();
    resetHandlers();

    fElemStack.reset(fEmptyNamespaceId, fUnknownURIId, fXMLNamespaceId, fXMLNSNamespaceId);

    fReportingException = false;
    fStandalone = false;
    fErrorCount = 0;
    // While this holds, scanEntityRef reports an entity name it cannot resolve.
    fNoExternalDTD = true;
    // With the count at 0, findElementDecl hands out the old declarations again from the first and
    // renames them. The table and the recent entries still know them by their old names, so both
    // must be emptied too, or an old name would lead to a declaration that now has another.
    fElementDeclsUsed = 0;
    fElementLookup->removeAll();
    for (unsigned int index = 0; index < kRecentDecls; ++index)
        fRecentDecls[index].decl = 0;
    fLastRecent = 0;

    // Has to follow the reset of the readers at the top, which would otherwise drop the new
    // document's reader as well.
    pushDocumentReader(src);
}

void WFXMLScanner::resetHandlers()
{
    if (fDocHandler)
        fDocHandler->resetDocument();
    if (fEntityHandler)
        fEntityHandler->resetEntities();
    if (fErrorReporter)
        fErrorReporter->resetErrors();
}

void WFXMLScanner::scanDocument(const InputSource& src)
{
    ++fSequenceId;
    runGuarded([&] {
        // When beginDocument returns false, the content and what follows it are skipped, but
        // endDocument is still sent. An exception leaves the lambda at once, so neither
        // endDocument nor the reader reset below runs in that case.
        if (beginDocument(src)) {
            scanContent(false);
            contentEnded();
            if (!fReaderMgr.atEOF())
                scanMiscellaneous();
        }
        if (fDocHandler)
            fDocHandler->endDocument();
        fReaderMgr.reset();
    });
}

bool WFXMLScanner::scanNext(XMLPScanToken& toFill)
{
    // Checked outside runGuarded, so a token that does not belong to the running parse throws
    // straight to the caller.
    if (!isLegalToken(toFill))
        ThrowXML(RuntimeException, XMLExcepts::CallScanNextIllegalTime);

    bool more = true;
    const bool completed = runGuarded([&] {
        unsigned int orgReader = 0;
        XMLTokens token;
        for (;;) {
            if (XMLEntityDecl* const ended = fReaderMgr.popEndedEntity()) {
                if (fDocHandler)
                    fDocHandler->endEntityReference(*ended);
                continue;
            }
            try {
                token = senseNextToken(orgReader);
                // An entity that ends while the next token is sensed is reported and the sensing
                // repeated, so that a call does not come back with nothing but an entity's end.
                break;
            } catch (const EndOfEntityException& ended) {
                if (fDocHandler && ended.getEntity())
                    fDocHandler->endEntityReference(*ended.getEntity());
            }
        }

        if (token == Token_CharData) {
            scanCharData(fCharDataBuffer);
        } else if (token == Token_EOF) {
            reportUnclosed();
            more = false;
        } else {
            bool gotData = true;
            scanMarkup(token, gotData);
            // senseNextToken leaves in orgReader the number of the reader the token began in.
            // Another number now means that the markup began in one entity and ended in another.
            if (fReaderMgr.getCurrentReader()->getReaderNum() != orgReader)
                emitError(XMLErrs::PartialMarkupEntityValue);
            if (!gotData) {
                // The root has ended, so the rest of the document is scanned and endDocument sent
                // within this call. more stays true even so: only a later call that senses
                // Token_EOF turns it false and resets the readers.
                contentEnded();
                scanMiscellaneous();
                if (fDocHandler)
                    fDocHandler->endDocument();
            }
        }
        if (!more)
            fReaderMgr.reset();
    });
    return completed && more;
}

// ---------------------------------------------------------------------------
//  Content
// ---------------------------------------------------------------------------

// One handler for entity ends encloses the whole run of tokens, so none is
// entered per token.
bool WFXMLScanner::scanContent(const bool)
{
    bool gotData = true;
    // Tells the catch below where an entity ended: between tokens that is normal, but inside
    // markup it is an error, because a tag or comment must end in the entity it began in.
    bool inMarkup = false;
    while (gotData) {
        try {
            while (gotData) {
                // An entity used up ends here, without the exception of
                // the sensing: some documents end an entity every few
                // characters.
                if (XMLEntityDecl* const ended = fReaderMgr.popEndedEntity()) {
                    if (fDocHandler)
                        fDocHandler->endEntityReference(*ended);
                    continue;
                }
                unsigned int orgReader = 0;
                const XMLTokens token = senseNextToken(orgReader);
                if (token == Token_CharData) {
                    scanCharData(fCharDataBuffer);
                    continue;
                }
                if (token == Token_EOF) {
                    reportUnclosed();
                    gotData = false;
                    continue;
                }
                inMarkup = true;
                scanMarkup(token, gotData);
                if (fReaderMgr.getCurrentReader()->getReaderNum() != orgReader)
                    emitError(XMLErrs::PartialMarkupEntityValue);
                inMarkup = false;
            }
        } catch (const EndOfEntityException& ended) {
            if (inMarkup)
                emitError(XMLErrs::PartialMarkupEntityValue);
            if (fDocHandler && ended.getEntity())
                fDocHandler->endEntityReference(*ended.getEntity());
            // The outer loop then enters the try again and scanning goes on in the reader that is
            // now current.
            inMarkup = false;
        }
    }
    return true;
}

// Each branch starts behind the characters that gave the token away: an end tag at its name, a
// CDATA section at its '['. Only the branches for tags can clear gotData; the others leave the
// caller's loop running.
void WFXMLScanner::scanMarkup(const XMLTokens token, bool& gotData)
{
    ++fMarkupCount;
    switch (token) {
    case Token_CData:
        if (fElemStack.isEmpty())
            emitError(XMLErrs::CDATANotAllowedOutsideRootElement);
        scanCDSection();
        break;
    case Token_Comment:
        commentOrPISeen();
        scanComment();
        break;
    case Token_EndTag:
        scanEndTag(gotData);
        break;
    case Token_PI:
        commentOrPISeen();
        scanPI();
        break;
    case Token_StartTag:
        if (fDoNamespaces)
            scanStartTagNS(gotData);
        else
            scanStartTag(gotData);
        break;
    default:
        skipPastChar(chOpenAngle);
        break;
    }
}

void WFXMLScanner::reportUnclosed()
{
    if (fElemStack.isEmpty())
        return;
    // One error names the innermost open element, however many are open. The popped level can
    // still be read, since it stays valid until the next push.
    const ElemStack::StackElem* const top = fElemStack.popTop();
    emitError(XMLErrs::InputEndedBeforeAllStartedTags, top->fElementDecl->getFullName());
}

void WFXMLScanner::scanEndTag(bool& gotData)
{
    gotData = true;
    if (fElemStack.isEmpty()) {
        emitError(XMLErrs::MoreEndTagsStartTags);
        skipPastChar(chCloseAngle);
        // With no open element there is nothing to match the tag against, so after the report the
        // parse is given up by exception instead of going on.
        ThrowXML(RuntimeException, XMLExcepts::UnbalancedStartEndTagsFoundCannot);
    }

    // Read before the pop: afterwards the top level is the parent's, or there is none and the call
    // would throw.
    const unsigned int uriId = fDoNamespaces ? fElemStack.getElementURIId() : fEmptyNamespaceId;
    // The level stays valid until the next push, and nothing below pushes, so its declaration and
    // reader number can be used throughout.
    const ElemStack::StackElem* const top = fElemStack.popTop();
    const bool isRoot = fElemStack.isEmpty();
    // The end event gets the declaration that elementEnded returns, while the name to match is
    // taken from the level's own.
    XMLElementDecl* const decl = elementEnded(top, false);
    const XMLCh* const prefix = top->fElementDecl->getElementName()->getPrefix();
    XMLReader* const reader = fReaderMgr.getCurrentReader();
    const XMLCh* const name = top->fElementDecl->getFullName();

    // Most end tags are the name and '>' right after it, in the buffer.
    unsigned int avail;
    // For "item>" the loop stops at length 4, where '>' is found, and 5 units are skipped. The
    // name's terminator is tested before the buffer is compared, and length < avail guards each
    // read of chars.
    const XMLCh* const chars = reader->getBuffered(avail);
    unsigned int length = 0;
    while (name[length] && length < avail && chars[length] == name[length])
        ++length;
    if (!name[length] && length < avail && chars[length] == chCloseAngle) {
        reader->skipBuffered(length + 1);
        if (top->fReaderNumber != reader->getReaderNum())
            emitError(XMLErrs::StartEndTagDifferentEntities);
    } else {
        // Nothing has been consumed yet, so this path starts again at the name. It takes what the
        // quick test cannot: white space before '>', a name that runs past the buffered part, and
        // a wrong name.
        if (!reader->skippedString(name)) {
            emitError(XMLErrs::ExpectedEndTag, name);
            skipPastChar(chCloseAngle);
            // The level has been popped in either case. Without the flag no end event is sent and
            // gotData stays true; with it the element counts as ended, and a wrong end tag for the
            // root stops the content.
            if (!fMismatchedEndTagEnds)
                return;
            if (fDocHandler)
                fDocHandler->endElement(*decl, uriId, isRoot, prefix);
            gotData = !isRoot;
            return;
        }
        if (top->fReaderNumber != reader->getReaderNum())
            emitError(XMLErrs::StartEndTagDifferentEntities);
        fReaderMgr.skipPastSpaces();
        if (!fReaderMgr.skippedChar(chCloseAngle))
            emitError(XMLErrs::UnterminatedEndTag);
    }
    if (fDocHandler)
        fDocHandler->endElement(*decl, uriId, isRoot, prefix);
    gotData = !isRoot;
}

// ---------------------------------------------------------------------------
//  Character data
// ---------------------------------------------------------------------------

bool WFXMLScanner::checkContentChar(const XMLCh ch, bool& gotLeadingSurrogate)
{
    // A surrogate pair is judged over two calls, with gotLeadingSurrogate carrying the first half:
    // D83D sets it, DE00 clears it, and both return true. Surrogate errors are reported here, so
    // false is left for a character the caller itself must report.
    if (ch >= 0xD800 && ch <= 0xDBFF) {
        if (gotLeadingSurrogate)
            emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
        gotLeadingSurrogate = true;
        return true;
    }
    if (ch >= 0xDC00 && ch <= 0xDFFF) {
        if (!gotLeadingSurrogate)
            emitError(XMLErrs::GotUnexpectedTrailingSurrogateCharacter);
        gotLeadingSurrogate = false;
        return true;
    }
    // An ordinary character after a lone leading surrogate: the one error here covers the broken
    // pair, and true keeps the caller from adding a second.
    if (gotLeadingSurrogate) {
        emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
        gotLeadingSurrogate = false;
        return true;
    }
    return fReaderMgr.getCurrentReader()->isXMLChar(ch);
}

namespace {

void reportInvalidChar(XMLScanner& scanner, const XMLCh ch)
{
    // The code is written in base 16. One UTF-16 unit takes at most four digits, so 15 digits and
    // a terminator are more than enough.
    XMLCh code[16];
    XMLString::binToText(static_cast<unsigned int>(ch), code, 15, 16);
    scanner.emitError(XMLErrs::InvalidCharacterUnicode0x, code);
}

} // namespace

// Runs of plain characters move straight from the reader; only what may
// need a check or ends a "]]>" goes one character at a time. The reader's
// own end stops the scan, so an entity's end is met by the next token.
void WFXMLScanner::scanCharData(XMLBuffer& toUse)
{
    toUse.clear();
    fCharDataHasRefChar = false;

    // Most data is one run that the '<' of the next markup ends, in the
    // buffer: nothing in it needs a check.
    XMLReader* const current = fReaderMgr.getCurrentReader();
    // When the run is followed by something other than '<', the text moved here stays in toUse and
    // the full loop below goes on appending to it.
    fReaderMgr.moveContentRun(toUse);
    XMLCh next;
    if (current->peekNextChar(next) && next == chOpenAngle) {
        sendCharData(toUse);
        return;
    }

    // The loop below counts on an exception at an entity's end, so that its catch can send the
    // text and report the end in the right order. While a reference is read, janRef switches this
    // off again.
    ThrowEOEJanitor janEOE(fReaderMgr, true);

    // Brackets seen right before: 0, 1, or 2 for two or more.
    unsigned int brackets = 0;
    bool gotLeadingSurrogate = false;
    XMLCh second = 0;
    for (;;) {
        try {
            for (;;) {
                // A run is moved unchecked, so it may start only when nothing is pending: after a
                // ']' the next character may complete "]]>", and after a leading surrogate it must
                // be the trailing one.
                if (!brackets && !gotLeadingSurrogate)
                    fReaderMgr.moveContentRun(toUse);

                // The next character of this reader, unless it is the '<'
                // that ends the data; the reader's end ends it too.
                XMLCh ch;
                XMLReader* const reader = fReaderMgr.getCurrentReader();
                if (!reader->peekNextChar(ch) || ch == chOpenAngle || !reader->getNextChar(ch)) {
                    if (gotLeadingSurrogate)
                        emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
                    sendCharData(toUse);
                    return;
                }

                bool escaped = false;
                if (ch == chAmpersand) {
                    // The text before the reference goes out first, ahead of anything the
                    // reference leads to.
                    sendCharData(toUse);
                    EntityExpRes result;
                    {
                        ThrowEOEJanitor janRef(fReaderMgr, false);
                        result = scanEntityRef(false, ch, second, escaped);
                    }
                    if (result != EntityExp_Returned) {
                        gotLeadingSurrogate = false;
                        continue;
                    }
                } else if (!checkContentChar(ch, gotLeadingSurrogate)) {
                    reportInvalidChar(*this, ch);
                }

                // A character from a reference cannot take part in "]]>": in "]]&gt;" the count is
                // 2 but drops to 0 without an error. Typed directly, "]]>" meets '>' at a count of
                // 2 and is reported, and so is "]]]>", as the count stops at 2.
                if (escaped) {
                    brackets = 0;
                    fCharDataHasRefChar = true;
                } else if (ch == chCloseSquare) {
                    if (brackets < 2)
                        ++brackets;
                } else {
                    if (ch == chCloseAngle && brackets == 2)
                        emitError(XMLErrs::SequenceNotAllowedCharacterData);
                    brackets = 0;
                }

                toUse.append(ch);
                // A reference above U+FFFF yields two units: &#x1F600; gives D83D in ch and DE00
                // in second. It is cleared at once, or the next ordinary character would be
                // followed by it again.
                if (second) {
                    toUse.append(second);
                    second = 0;
                }
            }
        } catch (const EndOfEntityException& ended) {
            // Text gathered inside the entity has to reach the handler before the entity's end. A
            // surrogate pair may not span that end either, so the flag is dropped.
            sendCharData(toUse);
            gotLeadingSurrogate = false;
            if (fDocHandler && ended.getEntity())
                fDocHandler->endEntityReference(*ended.getEntity());
        }
    }
}

void WFXMLScanner::sendCharData(XMLBuffer& toSend)
{
    // An empty buffer sends no event, so callers may flush at any boundary without checking.
    // Clearing after the event lets scanCharData go on filling the same buffer.
    if (toSend.empty())
        return;
    if (fDocHandler)
        fDocHandler->docCharacters(toSend.terminatedText(), toSend.length(), false);
    toSend.clear();
    fCharDataHasRefChar = false;
}

// The first invalid character of a section is reported and ends the
// checks for the rest of it.
void WFXMLScanner::scanCDSection()
{
    if (!fReaderMgr.skippedChar(chOpenSquare)) {
        emitError(XMLErrs::ExpectedOpenBracketHere);
        fReaderMgr.skipPastSpaces();
        // Without a '[' even after white space there is no section to read, and the input that
        // follows is left for the next token.
        if (!fReaderMgr.skippedChar(chOpenSquare))
            return;
    }

    ScopedBufferBid sectionBid(&fBufferPool);
    XMLBuffer& section = sectionBid.buffer();
    bool invalidSeen = false;
    bool gotLeadingSurrogate = false;
    for (;;) {
        if (!gotLeadingSurrogate)
            fReaderMgr.movePlainRun(section);
        const XMLCh ch = fReaderMgr.getNextChar();
        // A null alone does not mean the end, since the input could contain one; in that case
        // checkContentChar gets to judge it as a character.
        if (!ch && fReaderMgr.atEOF()) {
            emitError(XMLErrs::UnterminatedCDATASection);
            ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);
        }
        // The first ']' is already consumed, so only the rest of the closing sequence is matched.
        // In "]]]>" the first bracket is therefore data and the second one closes. A leading
        // surrogate still pending at this point is reported after the loop.
        if (ch == chCloseSquare && fReaderMgr.getCurrentReader()->skippedString(gCDATAClosing))
            break;
        if (!invalidSeen && !checkContentChar(ch, gotLeadingSurrogate)) {
            reportInvalidChar(*this, ch);
            invalidSeen = true;
            gotLeadingSurrogate = false;
        }
        section.append(ch);
    }
    if (gotLeadingSurrogate)
        emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
    // A section goes out as one event and, unlike plain character data, even when it is empty.
    sendCDSection(section);
}

void WFXMLScanner::sendCDSection(XMLBuffer& section)
{
    if (fDocHandler)
        fDocHandler->docCharacters(section.terminatedText(), section.length(), true);
}

XMLScanner::EntityExpRes WFXMLScanner::scanEntityRef(
    const bool, XMLCh& firstCh, XMLCh& secondCh, bool& escaped)
{
    secondCh = 0;
    escaped = false;
    // The '&' is already consumed on entry. The reader's number is kept, because a reference that
    // ends in another reader is an error.
    XMLReader* const reader = fReaderMgr.getCurrentReader();
    const unsigned int curReader = reader->getReaderNum();

    // The predefined entities are the five names of fPredefinedEntities;
    // written out in the buffer they need no lookup.
    if (detail::skippedPredefinedRef(*reader, firstCh)) {
        countExpansion();
        escaped = true;
        return EntityExp_Returned;
    }

    ScopedBufferBid nameBid(&fBufferPool);
    XMLBuffer& name = nameBid.buffer();
    EntityExpRes result;
    // True means the reference is settled, as a character reference or as a failure; on false,
    // name holds an entity name that still has to be looked up.
    if (scanReferenceStart(curReader, firstCh, secondCh, escaped, name, result))
        return result;

    const XMLCh* const nameText = name.terminatedText();
    if (fPredefinedEntities->containsKey(nameText)) {
        countExpansion();
        firstCh = fPredefinedEntities->get(nameText);
        escaped = true;
        return EntityExp_Returned;
    }

    // No other entity is known here; the reference yields nothing.
    if (fStandalone || fNoExternalDTD)
        emitError(XMLErrs::EntityNotFound, nameText);
    // With neither flag set there is no report, since the entity might be declared in an external
    // subset, which is not read here. The caller gets no character either way.
    return EntityExp_Failed;
}

bool WFXMLScanner::scanReferenceStart(const unsigned int curReader, XMLCh& firstCh, XMLCh& secondCh,
    bool& escaped, XMLBuffer& name, EntityExpRes& result)
{
    if (fReaderMgr.skippedChar(chPound)) {
        // Set before the attempt, so that a character reference that cannot be read leaves with
        // the failure already in place.
        result = EntityExp_Failed;
        if (!scanCharRef(firstCh, secondCh))
            return true;
        escaped = true;
        if (fReaderMgr.getCurrentReader()->getReaderNum() != curReader)
            emitError(XMLErrs::PartialMarkupEntityValue);
        result = EntityExp_Returned;
        return true;
    }

    if (!fReaderMgr.getCurrentReader()->getName(name, false)) {
        emitError(XMLErrs::ExpectedEntityNameReference);
        result = EntityExp_Failed;
        return true;
    }
    // A missing ';' is reported but does not stop the lookup: "&amp x" still yields '&' after the
    // error.
    if (!fReaderMgr.skippedChar(chSemiColon))
        emitError(XMLErrs::UnterminatedEntityReference, name.terminatedText());
    if (fReaderMgr.getCurrentReader()->getReaderNum() != curReader)
        emitError(XMLErrs::PartialMarkupEntityValue);
    return false;
}

// With a security manager, every expansion counts against its limit.
void WFXMLScanner::countExpansion()
{
    if (fSecurityManager && ++fEntityExpansionCount > fEntityExpansionLimit) {
        XMLCh limit[16];
        XMLString::binToText(fEntityExpansionLimit, limit, 15, 10);
        emitError(XMLErrs::ParserEncounteredMoreEntityExpansionsDocument, limit);
        // If emitError returns, counting starts anew, so the error is not repeated for each
        // further expansion. With a limit of 3 the fourth expansion is reported and the next
        // report comes at the eighth. Character references are not counted.
        fEntityExpansionCount = 0;
    }
}

// Nothing inside is read: a ']' ends the internal subset, the next '>'
// the declaration.
void WFXMLScanner::scanDocTypeDecl()
{
    // In [<!ENTITY a "]>">]> the quoted "]>" is skipped as a literal, the ']' after the inner '>'
    // ends the subset and the last '>' the declaration. At the end of the input the method returns
    // without a report.
    bool inSubset = false;
    for (;;) {
        const XMLCh next = fReaderMgr.getNextChar();
        if (!next && fReaderMgr.atEOF())
            return;
        // Literals, comments and processing instructions may hold ']' and
        // '>': they are skipped whole.
        if (next == chDoubleQuote || next == chSingleQuote) {
            skipPastChar(next);
        } else if (inSubset) {
            if (next == chCloseSquare)
                inSubset = false;
            else if (next == chOpenAngle)
                skipMarkupInSubset();
        } else if (next == chOpenSquare) {
            inSubset = true;
        } else if (next == chCloseAngle) {
            return;
        }
    }
}

// After a '<' in the internal subset: a comment up to its "-->", a
// processing instruction up to its "?>"; any other markup is left to the
// caller's scan.
void WFXMLScanner::skipMarkupInSubset()
{
    // Holds the last two characters read after the opening. For "<!--a-->" it reads '-', '-' when
    // '>' comes, which ends the comment. The opening dashes are not entered, so "<!-->" does not
    // end itself; "<?>" does not either, for the same reason.
    XMLCh last[2] = { 0, 0 };
    XMLCh close;
    if (fReaderMgr.skippedChar(chQuestion)) {
        close = chQuestion;
    } else if (fReaderMgr.skippedChar(chBang) && fReaderMgr.skippedChar(chDash) && fReaderMgr.skippedChar(chDash)) {
        close = chDash;
    } else {
        // For a declaration such as <!ELEMENT the '!' has been consumed by now, which does no
        // harm, since the caller only looks for quotes, '<' and ']'.
        return;
    }
    for (;;) {
        const XMLCh next = fReaderMgr.getNextChar();
        if (!next && fReaderMgr.atEOF())
            return;
        if (next == chCloseAngle && last[1] == close && (close == chQuestion || last[0] == chDash))
            return;
        last[0] = last[1];
        last[1] = next;
    }
}

// ---------------------------------------------------------------------------
//  Start tags
// ---------------------------------------------------------------------------

// The declarations outlive the document and take a new name when the next
// one needs them; the first use of an element name with the prefix xmlns
// is an error.
XMLElementDecl* WFXMLScanner::findElementDecl(
    const XMLCh* const units, const unsigned int length, const bool namespaceForm)
{
    // The hash picks one slot, and a slot holds one name: another name with the same slot replaces
    // it, and the replaced one is then found through the table. fLastRecent passes the slot on to
    // scanStartTagNS, which keeps the resolved URI id there.
    RecentDecl& cached = fRecentDecls[quickNameHash(units, length) % kRecentDecls];
    fLastRecent = &cached;
    if (cached.decl && sameUnits(cached.name, units, length))
        return cached.decl;
    // The slot is about to stand for another name, so the URI id kept in it must not be taken for
    // the new one.
    cached.bindingsVersion = ~0ULL;

    // The table needs a terminated name, which units in the reader's buffer are not. When
    // scanTagHead passes this very buffer, copying it onto itself is avoided.
    if (units != fTagNameBuffer.terminatedText())
        fTagNameBuffer.set(units, length);
    const XMLCh* const name = fTagNameBuffer.terminatedText();
    if (XMLElementDecl* const known = fElementLookup->get(name)) {
        cached.decl = known;
        // A pointer into the declaration, not a copy: it holds until the declaration is renamed,
        // and that happens only after scanReset has cleared the slots.
        cached.name = known->getFullName();
        return known;
    }

    if (namespaceForm && XMLString::startsWith(name, gXMLNSColon))
        emitError(XMLErrs::ElementCannotXmlnsPrefix, name);

    XMLElementDecl* decl;
    if (fElementDeclsUsed < fElementDecls->size()) {
        decl = fElementDecls->elementAt(fElementDeclsUsed);
    } else {
        decl = new (fMemoryManager) DTDElementDecl(fMemoryManager);
        // Frees the declaration if addElement throws; once the vector owns it, orphan gives it up
        // so that it is not deleted twice.
        Janitor<XMLElementDecl> janDecl(decl);
        fElementDecls->addElement(decl);
        janDecl.orphan();
    }
    if (namespaceForm)
        decl->setElementName(name, fEmptyNamespaceId);
    else
        decl->setElementName(XMLUni::fgZeroLenString, name, fEmptyNamespaceId);
    // The key must be the declaration's own copy of the name, because the tag name buffer is
    // overwritten by later tags.
    fElementLookup->put(const_cast<XMLCh*>(decl->getFullName()), decl);
    ++fElementDeclsUsed;
    cached.decl = decl;
    cached.name = decl->getFullName();
    return decl;
}

// The name and attributes of a start tag, from the reader's buffer when
// they lie there, else scanned in full; null, after the report, when no
// name comes.
XMLElementDecl* WFXMLScanner::scanTagHead(
    const bool namespaceForm, unsigned int& count, bool& isEmpty, bool& complete)
{
    count = 0;
    isEmpty = false;
    complete = true;
    if (XMLElementDecl* const decl = scanBufferedStartTag(namespaceForm, count, isEmpty)) {
        // Set before tagAttributesRead and read again for the start event, so a declaration put
        // there in the meantime is the one reported. In the same way the returned count replaces
        // the number of attributes scanned.
        fReportedDecl = decl;
        count = tagAttributesRead(decl, count, namespaceForm);
        return decl;
    }

    fTagNameBuffer.clear();
    if (!fReaderMgr.getCurrentReader()->getName(fTagNameBuffer, false)) {
        emitError(XMLErrs::ExpectedElementName);
        skipPastChar(chOpenAngle);
        complete = false;
        return 0;
    }
    const XMLCh* const elemName = fTagNameBuffer.terminatedText();
    // The result is not needed: a name that breaks the colon rules is reported, and the tag is
    // then scanned under that name all the same.
    if (namespaceForm)
        checkColons(elemName, fTagNameBuffer.length());
    fReaderMgr.skipPastSpaces();
    XMLElementDecl* const decl = findElementDecl(elemName, fTagNameBuffer.length(), namespaceForm);
    // The level must exist before the attributes are read, because a namespace declaration among
    // them binds its prefix on the top level.
    fElemStack.addLevel(decl, fReaderMgr.getCurrentReader()->getReaderNum());
    if (namespaceForm)
        fPendingPrefixedAttrs->removeAllElements();
    complete = scanAttributes(namespaceForm, elemName, count, isEmpty);
    fReportedDecl = decl;
    count = tagAttributesRead(decl, count, namespaceForm);
    return decl;
}

bool WFXMLScanner::scanStartTag(bool& gotData)
{
    gotData = true;
    // Asked before scanTagHead pushes this element's own level, after which the stack is no longer
    // empty.
    const bool isRoot = fElemStack.isEmpty();
    unsigned int count;
    bool isEmpty;
    bool complete;
    XMLElementDecl* const decl = scanTagHead(false, count, isEmpty, complete);
    if (!decl)
        return false;

    // In this mode an empty element gives two events, and the start event says it is not empty, so
    // that the handler waits for the end. Ending the root this way clears gotData just as its end
    // tag would.
    if (isEmpty && fEmptyAsStartAndEnd) {
        // The checks of the element's end come after its start.
        if (fDocHandler)
            fDocHandler->startElement(*fReportedDecl, fEmptyNamespaceId, 0, *fAttrList, count, false, isRoot);
        XMLElementDecl* const ended = elementEnded(fElemStack.popTop(), true);
        if (fDocHandler)
            fDocHandler->endElement(*ended, fEmptyNamespaceId, isRoot, XMLUni::fgZeroLenString);
        if (isRoot)
            gotData = false;
        return complete;
    }
    // Here a single start event with isEmpty set stands for both ends, so the level is popped and
    // elementEnded called before it is sent.
    if (isEmpty) {
        elementEnded(fElemStack.popTop(), true);
        if (isRoot)
            gotData = false;
    }
    if (fDocHandler)
        fDocHandler->startElement(*fReportedDecl, fEmptyNamespaceId, 0, *fAttrList, count, isEmpty, isRoot);
    return complete;
}

bool WFXMLScanner::scanStartTagNS(bool& gotData)
{
    gotData = true;
    const bool isRoot = fElemStack.isEmpty();
    unsigned int count;
    bool isEmpty;
    bool complete;
    XMLElementDecl* const decl = scanTagHead(true, count, isEmpty, complete);
    if (!decl)
        return false;
    const XMLCh* const elemName = decl->getFullName();

    // Declarations later in the tag count for the prefixes before them.
    const unsigned int pendingCount = fPendingPrefixedAttrs->size();
    // In <a p:x="1" xmlns:p="u"> the prefix p is bound only after p:x was stored. Resolving after
    // the whole tag has been read finds it. The entries point into fAttrList, so the ids set here
    // are those the handler sees.
    for (unsigned int index = 0; index < pendingCount; ++index) {
        XMLAttr* const attr = fPendingPrefixedAttrs->elementAt(index);
        attr->setURIId(resolvePrefix(attr->getPrefix(), ElemStack::Mode_Attribute));
    }
    // A clash needs two prefixed attributes, since one without a prefix is in no namespace.
    if (pendingCount > 1)
        checkResolvedDuplicates(elemName);

    const XMLCh* const prefix = decl->getElementName()->getPrefix();
    unsigned int uriId;
    RecentDecl* const recent = fLastRecent;
    // For <p:a/><p:a/> the second tag can take the id from the slot, provided the bindings version
    // is still the one stored with it. An unmapped prefix is not stored, so that its error comes
    // again at each use.
    if (recent && recent->decl == decl && recent->bindingsVersion == fElemStack.getBindingsVersion()) {
        uriId = recent->uriId;
    } else {
        bool unmapped = false;
        uriId = resolvePrefix(prefix, ElemStack::Mode_Element, &unmapped);
        if (recent && recent->decl == decl && !unmapped) {
            recent->bindingsVersion = fElemStack.getBindingsVersion();
            recent->uriId = uriId;
        }
    }
    // scanEndTag reads the id back from the level for the end event, so the prefix is not resolved
    // a second time.
    fElemStack.setElementURIId(uriId);
    count = tagNamesResolved(decl, uriId, count);

    // With namespaces an empty element is reported as a start and an end, whatever
    // fEmptyAsStartAndEnd says; the start event passes false for that reason.
    if (fDocHandler)
        fDocHandler->startElement(*fReportedDecl, uriId, prefix, *fAttrList, count, false, isRoot);
    if (isEmpty) {
        XMLElementDecl* const ended = elementEnded(fElemStack.popTop(), true);
        if (fDocHandler)
            fDocHandler->endElement(*ended, uriId, isRoot, prefix);
        if (isRoot)
            gotData = false;
    }
    return complete;
}

namespace {

// Where a name and its parts lie in a buffered start tag.
struct BufferedName {
    // An offset from the reader's current position. It is usable only until the reader moves on,
    // so the names are copied before skipBuffered.
    unsigned int start;
    unsigned int length;
    // Of the first colon, or -1.
    int colon;
};

struct BufferedAttr {
    // The value's bounds leave out the quotes, and the hash is the one storeAttribute files with
    // the entry.
    BufferedName name;
    unsigned int valueStart;
    unsigned int valueLength;
    unsigned int hash;
};

// Scans a name at index, whose first unit must start a name; false when
// it does not, or when the name reaches the end of the buffer (it may go
// on past it) or a high surrogate (a pair of a 1.1 name).
inline bool bufferedName(const XMLCh* const chars, const unsigned int avail, const XMLByte* const table,
    unsigned int& index, BufferedName& name)
{
    if (index >= avail || !(table[chars[index]] & XMLChar1_0::fgNameStartFlag))
        return false;
    name.start = index;
    name.colon = -1;
    int colons = 0;
    unsigned int i = index;
    // For "p:id=" the loop ends at '=' with length 4, colon 1 and one colon seen. ":id", "p:" and
    // "a:b:c" run through as well but fail the last test and go to the full scan.
    for (; i < avail && (table[chars[i]] & XMLChar1_0::fgNameFlag); ++i) {
        if (chars[i] == chColon && colons++ == 0)
            name.colon = static_cast<int>(i - index);
    }
    if (i >= avail || (chars[i] >= 0xD800 && chars[i] <= 0xDBFF))
        return false;
    name.length = i - index;
    index = i;
    // More than one colon, or one at either end, is for the full scan to
    // report.
    return colons <= 1 && name.colon != 0 && name.colon != static_cast<int>(name.length) - 1;
}

bool startsWithXMLNS(const XMLCh* const chars, const BufferedName& name)
{
    static const XMLCh xmlns[] = { 'x', 'm', 'l', 'n', 's' };
    // Compares what stands before the colon, or the whole name without one: "xmlns" and "xmlns:p"
    // match, "xmlnsx" and "p:xmlns" do not.
    const unsigned int length = name.colon >= 0 ? static_cast<unsigned int>(name.colon) : name.length;
    if (length != 5)
        return false;
    for (unsigned int i = 0; i < 5; ++i) {
        if (chars[name.start + i] != xmlns[i])
            return false;
    }
    return true;
}

bool sameName(const XMLCh* const chars, const BufferedName& one, const BufferedName& other)
{
    if (one.length != other.length)
        return false;
    for (unsigned int i = 0; i < one.length; ++i) {
        if (chars[one.start + i] != chars[other.start + i])
            return false;
    }
    return true;
}

} // namespace

// Most start tags lie wholly in the reader's buffer and need no report:
// names with at most one inner colon, values of characters they keep as
// they are, single spaces or tabs between, and no namespace declaration or
// element name with the prefix xmlns. Such a tag is looked at in the
// buffer first and taken at once; anything else leaves the reader as it
// was, and null comes back for the full scan. The events are those of the
// full scan.
XMLElementDecl* WFXMLScanner::scanBufferedStartTag(
    const bool namespaceForm, unsigned int& count, bool& isEmpty)
{
    // Bounds the array below, which lives on the stack; a tag with a 33rd attribute goes to the
    // full scan.
    constexpr unsigned int kMaxBuffered = 32;
    XMLReader* const reader = fReaderMgr.getCurrentReader();
    unsigned int avail;
    const XMLCh* const chars = reader->getBuffered(avail);
    const XMLByte* const table = reader->getCharTable();
    // When NEL handling is on, 0x85 and 0x2028 count as line ends and cannot be copied as they
    // are, so a value with either goes to the full scan.
    const bool nelLineEnds = reader->isNELEnabled();

    unsigned int index = 0;
    BufferedName elemName;
    if (!bufferedName(chars, avail, table, index, elemName))
        return 0;
    if (namespaceForm && elemName.colon >= 0 && startsWithXMLNS(chars, elemName))
        return 0;

    BufferedAttr attrs[kMaxBuffered];
    unsigned int attrCount = 0;
    bool empty = false;
    for (;;) {
        const unsigned int spaceStart = index;
        // A line end in the tag is not taken here; it fails the name test below and sends the tag
        // to the full scan.
        while (index < avail && (chars[index] == chSpace || chars[index] == chTab))
            ++index;
        if (index >= avail)
            return 0;
        const XMLCh next = chars[index];
        if (next == chCloseAngle) {
            ++index;
            break;
        }
        if (next == chForwardSlash) {
            if (index + 1 >= avail || chars[index + 1] != chCloseAngle)
                return 0;
            index += 2;
            empty = true;
            break;
        }
        // No space was passed, so a name here would follow the element name or a value directly.
        // The full scan decides whether that is an error.
        if (index == spaceStart || attrCount == kMaxBuffered)
            return 0;

        BufferedAttr& attr = attrs[attrCount];
        if (!bufferedName(chars, avail, table, index, attr.name))
            return 0;
        // Namespace declarations take the full scan.
        if (namespaceForm && startsWithXMLNS(chars, attr.name))
            return 0;
        if (index + 1 >= avail || chars[index] != chEqual)
            return 0;
        const XMLCh quote = chars[index + 1];
        if (quote != chDoubleQuote && quote != chSingleQuote)
            return 0;
        index += 2;
        attr.valueStart = index;
        for (;;) {
            index += countAsciiPlain(chars + index, avail - index, quote);
            const unsigned int before = index;
            while (index < avail && isPastASCIIPlain(chars[index]) && chars[index] != chTab
                && (table[chars[index]] & XMLChar1_0::fgPlainContentFlag)
                && !(nelLineEnds && (chars[index] == 0x85 || chars[index] == 0x2028)))
                ++index;
            if (index == before)
                break;
        }
        // Stopping at anything but the closing quote, such as '&' or '<', means that the value
        // needs the full scan to expand or report it.
        if (index >= avail || chars[index] != quote)
            return 0;
        attr.valueLength = index - attr.valueStart;
        ++index;

        attr.hash = quickNameHash(chars + attr.name.start, attr.name.length);
        // A repeated name is not reported here. Null sends the tag to the full scan, where
        // rawNameUsed finds the repeat and the error is given.
        for (unsigned int earlier = 0; earlier < attrCount; ++earlier) {
            if (attrs[earlier].hash == attr.hash && sameName(chars, attrs[earlier].name, attr.name))
                return 0;
        }
        ++attrCount;
    }

    // The tag is taken: everything is copied out of the reader's buffer
    // before it moves on.
    XMLElementDecl* const decl = findElementDecl(chars + elemName.start, elemName.length, namespaceForm);
    // Pushed before the attributes are processed, and with the number that scanEndTag later
    // compares with the end tag's reader.
    fElemStack.addLevel(decl, reader->getReaderNum());
    if (namespaceForm)
        fPendingPrefixedAttrs->removeAllElements();
    for (unsigned int n = 0; n < attrCount; ++n) {
        const BufferedAttr& attr = attrs[n];
        XMLAttr* const stored = storeAttribute(n, chars + attr.name.start, attr.name.length, attr.name.colon,
            chars + attr.valueStart, attr.valueLength, attr.hash, namespaceForm);
        if (namespaceForm)
            processNamespaceAttr(stored);
    }
    // The first move of the reader: each null returned above leaves it at the element name. In <a
    // b="c"> the name is at 0, the value starts at 5 with length 1, and index is 8 after the '>',
    // so 8 units are skipped.
    reader->skipBuffered(index);
    count = attrCount;
    isEmpty = empty;
    return decl;
}

// Attributes are compared by their names' hashes first and their names
// only when the hashes agree.
bool WFXMLScanner::scanAttributes(
    const bool namespaceForm, const XMLCh* const elemName, unsigned int& count, bool& isEmpty)
{
    for (;;) {
        XMLCh next = fReaderMgr.peekNextChar();
        // The space before the first attribute was skipped by scanTagHead, so it is demanded only
        // from the second on. A missing one is reported and the attribute is read regardless.
        if (count && next != chForwardSlash && next != chCloseAngle) {
            if (fReaderMgr.getCurrentReader()->isWhitespace(next)) {
                fReaderMgr.skipPastSpaces();
                next = fReaderMgr.peekNextChar();
            } else {
                emitError(XMLErrs::ExpectedWhitespace);
            }
        }

        if (!next) {
            if (fReaderMgr.atEOF())
                ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);
        } else if (fReaderMgr.getCurrentReader()->isSpecialStartTagChar(next)) {
            // A '/' settles that the element is empty, even when the '>' after it is missing and
            // reported.
            if (next == chForwardSlash) {
                fReaderMgr.getNextChar();
                isEmpty = true;
                if (!fReaderMgr.skippedChar(chCloseAngle))
                    emitError(XMLErrs::UnterminatedStartTag, elemName);
                return true;
            }
            if (next == chCloseAngle) {
                fReaderMgr.getNextChar();
                return true;
            }
            // The '<' is left in the input, because it most likely opens the next markup and has
            // to be sensed as such.
            if (next == chOpenAngle) {
                emitError(XMLErrs::UnterminatedStartTag, elemName);
                return true;
            }
            // A quoted string without a name is skipped whole, so that its content is not read as
            // attributes.
            if (next == chDoubleQuote || next == chSingleQuote) {
                emitError(XMLErrs::ExpectedAttributeName);
                fReaderMgr.getNextChar();
                fReaderMgr.skipQuotedString(next);
            }
            fReaderMgr.skipPastSpaces();
            continue;
        }

        fAttNameBuffer.clear();
        if (!fReaderMgr.getCurrentReader()->getName(fAttNameBuffer, false)) {
            emitError(XMLErrs::ExpectedAttributeName);
            skipPastChar(chCloseAngle);
            return false;
        }
        const XMLCh* const attName = fAttNameBuffer.terminatedText();

        if (!scanEq()) {
            emitError(XMLErrs::ExpectedEqualSign);
            const XMLCh stop = fReaderMgr.skipUntilInOrWS(gAttrNameRecovery);
            // At '>' or '/' the loop goes round and ends the tag, and the attribute is dropped. At
            // a quote or white space the scan goes on as if '=' had been there, so a "x" still
            // gives the attribute a its value.
            if (stop == chCloseAngle || stop == chForwardSlash)
                continue;
            if (stop == chOpenAngle) {
                emitError(XMLErrs::UnterminatedStartTag, elemName);
                return false;
            }
            if (stop != chDoubleQuote && stop != chSingleQuote
                && !(stop && fReaderMgr.getCurrentReader()->isWhitespace(stop)))
                return false;
        }

        const unsigned int hash = quickNameHash(attName, fAttNameBuffer.length());
        // The repeat is reported but still stored and counted, so a handler that goes on after the
        // error sees both entries.
        if (rawNameUsed(attName, fAttNameBuffer.length(), hash, count))
            emitError(XMLErrs::AttributeAlreadyUsedElement, attName, elemName);

        fReaderMgr.skipPastSpaces();
        if (!scanAttValue(attName, fAttValueBuffer)) {
            emitError(XMLErrs::ExpectedAttributeValue);
            // At '>', '/' or white space the attribute is kept with whatever the value buffer
            // holds, which is nothing when the opening quote was missing. Any other stop gives up
            // the tag.
            const XMLCh stop = fReaderMgr.skipUntilInOrWS(gAttrValueRecovery);
            if (stop == chOpenAngle) {
                emitError(XMLErrs::UnterminatedStartTag, elemName);
                return false;
            }
            if (stop != chCloseAngle && stop != chForwardSlash
                && !(stop && fReaderMgr.getCurrentReader()->isWhitespace(stop)))
                return false;
        }

        // The position of the colon has not been worked out on this path. kColonUnknown makes
        // storeAttribute set the name afresh, which is right for any number of colons.
        XMLAttr* const attr = storeAttribute(count, attName, fAttNameBuffer.length(), kColonUnknown,
            fAttValueBuffer.terminatedText(), fAttValueBuffer.length(), hash, namespaceForm);
        if (namespaceForm) {
            // A name against the colon rules is dropped: the next
            // attribute takes its entry.
            if (!checkColons(attName, fAttNameBuffer.length()))
                continue;
            processNamespaceAttr(attr);
        }
        ++count;
    }
}

// A tag's attributes go into the set once it has more than a few, and
// each from then on when the next one is checked: an attribute that the
// colon rules drop is overwritten before it would be added.
bool WFXMLScanner::rawNameUsed(
    const XMLCh* const name, const unsigned int length, const unsigned int quickHash, const unsigned int count)
{
    // For a few attributes a walk over the hashes is enough, and the names are compared only when
    // two hashes agree.
    if (count < kLinearAttrChecks) {
        for (unsigned int index = 0; index < count; ++index) {
            if (fAttrNameHashes->elementAt(index) == quickHash
                && XMLString::equals(fAttrList->elementAt(index)->getQName(), name))
                return true;
        }
        return false;
    }
    // The set may still hold another tag's names, so it is emptied when this count is reached. The
    // loop below then adds entries 0 to count - 1; later calls add just those stored since, up
    // from fAttrNamesFilled.
    if (count == kLinearAttrChecks) {
        fAttrNames.clear();
        fAttrNamesFilled = 0;
    }
    for (; fAttrNamesFilled < count; ++fAttrNamesFilled) {
        const XMLCh* const stored = fAttrList->elementAt(fAttrNamesFilled)->getQName();
        fAttrNames.findOrAdd(fAttrNames.hashOf(stored, XMLString::stringLen(stored)), fAttrNamesFilled,
            [this, stored](const unsigned int other) {
                return XMLString::equals(fAttrList->elementAt(other)->getQName(), stored);
            });
    }
    return fAttrNames.find(fAttrNames.hashOf(name, length), [this, name](const unsigned int other) {
        return XMLString::equals(fAttrList->elementAt(other)->getQName(), name);
    }) != 0;
}

namespace {

// Whether the name holds the namespace form of the units: the prefix
// before the colon and the local part after it.
bool holdsName(const QName& qName, const XMLCh* const units, const unsigned int length, const int colon)
{
    const XMLCh* const prefix = qName.getPrefix();
    const XMLCh* const localPart = qName.getLocalPart();
    if (!prefix || !localPart)
        return false;
    if (colon < 0)
        return !*prefix && sameUnits(localPart, units, length);
    // For "p:id" with its colon at 1, the prefix is compared over 1 unit and the local part from
    // unit 2 over 4 - 1 - 1 = 2 units, which steps over the colon.
    const unsigned int prefixLength = static_cast<unsigned int>(colon);
    return sameUnits(prefix, units, prefixLength)
        && sameUnits(localPart, units + prefixLength + 1, length - prefixLength - 1);
}

} // namespace

// The vector grows only when the tag has more attributes than it holds.
XMLAttr* WFXMLScanner::storeAttribute(const unsigned int index, const XMLCh* const name,
    const unsigned int nameLength, const int colon, const XMLCh* const value, const unsigned int valueLength,
    const unsigned int hash, const bool namespaceForm)
{
    XMLAttr* attr;
    // Entries left by earlier tags are filled again, so everything that could differ has to be set
    // below, also when the name is already right.
    if (index < fAttrList->size()) {
        attr = fAttrList->elementAt(index);
    } else {
        attr = new (fMemoryManager) XMLAttr(fMemoryManager);
        Janitor<XMLAttr> janAttr(attr);
        fAttrList->addElement(attr);
        janAttr.orphan();
    }
    if (namespaceForm) {
        // Tags of one shape store the same names in the same entries: a
        // name already there needs no copies.
        QName* const attName = attr->getAttName();
        if (colon >= -1 && holdsName(*attName, name, nameLength, colon))
            attName->setURI(fEmptyNamespaceId);
        else
            attName->setNName(name, nameLength, fEmptyNamespaceId);
    } else if (holdsName(*attr->getAttName(), name, nameLength, -1)) {
        // The stored name matches, but its URI id may come from an earlier use and is put back.
        attr->setURIId(kNoURIId);
    } else {
        // Without namespaces the whole name is the local part; the name
        // buffer gives it its terminator.
        if (name != fAttNameBuffer.terminatedText())
            fAttNameBuffer.set(name, nameLength);
        attr->setName(kNoURIId, fAttNameBuffer.terminatedText(), XMLUni::fgZeroLenString);
    }
    attr->setValue(value, valueLength);
    attr->setType(XMLAttDef::CDATA);
    attr->setSpecified(true);
    // Kept index for index with fAttrList, because rawNameUsed takes a hash here and the name at
    // the same place there.
    if (index < fAttrNameHashes->size())
        fAttrNameHashes->setElementAt(hash, index);
    else
        fAttrNameHashes->addElement(hash);
    return attr;
}

bool WFXMLScanner::checkColons(const XMLCh* const name, const unsigned int length)
{
    // "a:b" gives 1 for both and passes; "a:b:c" gives 1 and 3 and fails as having more than one.
    // ":a" and "a:" have one colon but at an end. Without a colon both stay -1 and the name
    // passes.
    int first = -1;
    int last = -1;
    for (unsigned int index = 0; index < length; ++index) {
        if (name[index] == chColon) {
            if (first < 0)
                first = static_cast<int>(index);
            last = static_cast<int>(index);
        }
    }
    if (first != last) {
        emitError(XMLErrs::WhenNamespacesEnabledNameOnlyOne);
        return false;
    }
    if (first >= 0 && (first == 0 || static_cast<unsigned int>(first) == length - 1)) {
        emitError(XMLErrs::WhenNamespacesEnabledColonCannotFirst);
        return false;
    }
    return true;
}

void WFXMLScanner::processNamespaceAttr(XMLAttr* const attr)
{
    const XMLCh* const prefix = attr->getPrefix();
    // Three cases: xml has its fixed id, xmlns declares a prefix and is bound at once, and any
    // other prefix waits in the pending list until the tag is complete. An attribute without a
    // prefix keeps the id from storeAttribute, unless it is the default declaration below.
    if (*prefix) {
        if (XMLString::equals(prefix, XMLUni::fgXMLString)) {
            attr->setURIId(fXMLNamespaceId);
        } else if (XMLString::equals(prefix, XMLUni::fgXMLNSString)) {
            ScopedBufferBid uriBid(&fBufferPool);
            // The local part is the prefix being declared: xmlns:p="u" binds p to u. The buffer
            // bid lasts to the end of the block, so text put in it would still be there for
            // bindPrefix.
            bindPrefix(attr->getName(), declaredURI(*attr, uriBid.buffer()),
                fBindingErrorsNamePrefix ? attr->getName() : attr->getQName());
            attr->setURIId(fXMLNSNamespaceId);
        } else {
            fPendingPrefixedAttrs->addElement(attr);
        }
        return;
    }
    if (XMLString::equals(attr->getName(), XMLUni::fgXMLNSString)) {
        ScopedBufferBid uriBid(&fBufferPool);
        const XMLCh* const uri = declaredURI(*attr, uriBid.buffer());
        if (XMLString::equals(uri, XMLUni::fgXMLNSURIName))
            emitError(XMLErrs::NamespaceXmlnsCannotBoundAnyPrefix);
        else if (XMLString::equals(uri, XMLUni::fgXMLURIName))
            emitError(XMLErrs::NamespaceXmlCannotBoundAnyPrefix);
        // The default namespace is a binding of the empty prefix, and it is made even after one of
        // the errors above.
        fElemStack.addPrefix(XMLUni::fgZeroLenString, fURIStringPool->addOrFind(uri));
    }
}

// Without declarations every value is taken as it was read.
const XMLCh* WFXMLScanner::declaredURI(const XMLAttr& attr, XMLBuffer&)
{
    return attr.getValue();
}

// The reserved prefixes keep their namespaces, and no other prefix may take
// theirs.
void WFXMLScanner::bindPrefix(const XMLCh* const prefix, const XMLCh* const uri, const XMLCh* const attrName)
{
    if (XMLString::equals(prefix, XMLUni::fgXMLNSString)) {
        emitError(XMLErrs::PrefixXmlnsCannotBoundAnyNamespace);
    } else if (XMLString::equals(prefix, XMLUni::fgXMLString)) {
        if (!XMLString::equals(uri, XMLUni::fgXMLURIName))
            emitError(XMLErrs::PrefixXmlCannotBoundAnyNamespace);
    } else if (XMLString::equals(uri, XMLUni::fgXMLNSURIName)) {
        emitError(XMLErrs::NamespaceXmlnsCannotBoundAnyPrefix);
    } else if (XMLString::equals(uri, XMLUni::fgXMLURIName)) {
        emitError(XMLErrs::NamespaceXmlCannotBoundAnyPrefix);
    }

    if (!uri || (!*uri && fXMLVersion != XMLReader::XMLVersion1_1))
        emitError(XMLErrs::ValueAttributeInvalidPrefixedNamespaceBindings, attrName);
    // Reached after an error as well, so a refused binding still goes on the stack. For xml and
    // xmlns that changes nothing in resolvePrefix, which answers them before it asks the stack. A
    // null URI is entered as an empty one.
    fElemStack.addPrefix(prefix, fURIStringPool->addOrFind(uri ? uri : XMLUni::fgZeroLenString));
}

// Two prefixes bound to one namespace make two attributes with the same
// expanded name; those spelt alike were reported while they were read.
void WFXMLScanner::checkResolvedDuplicates(const XMLCh* const elemName)
{
    const unsigned int pendingCount = fPendingPrefixedAttrs->size();
    if (pendingCount > kLinearAttrChecks) {
        // By (URI id, local part): an entry keeps the first attribute of
        // its expanded name and the first after it spelt otherwise, so that
        // an attribute spelt like the first still has its witness.
        fAttrNames.clear();
        for (unsigned int later = 0; later < pendingCount; ++later) {
            const XMLAttr* const attr = fPendingPrefixedAttrs->elementAt(later);
            const unsigned int uriId = attr->getURIId();
            // A prefix without a binding was reported when it was resolved. Two such prefixes
            // share the unknown id but need not mean the same namespace, so they are not compared.
            if (uriId == fUnknownURIId)
                continue;
            const XMLCh* const localPart = attr->getName();
            AttrNameSet::Entry* const entry = fAttrNames.findOrAdd(
                fAttrNames.hashOf(localPart, XMLString::stringLen(localPart), uriId), later,
                [this, uriId, localPart](const unsigned int other) {
                    const XMLAttr* const earlier = fPendingPrefixedAttrs->elementAt(other);
                    return earlier->getURIId() == uriId && XMLString::equals(earlier->getName(), localPart);
                });
            // Null means the name was new and has been added, so there is nothing yet to clash
            // with.
            if (!entry)
                continue;
            // Take p:x, p:x, q:x, p:x with p and q bound alike. The second is spelt as the first
            // and no witness exists, so it is passed over; rawNameUsed had reported it. q:x
            // differs, is reported and becomes the witness. The last p:x is then reported, because
            // q:x came before it.
            const bool spelledAsFirst
                = XMLString::equals(fPendingPrefixedAttrs->elementAt(entry->first)->getQName(), attr->getQName());
            if (!spelledAsFirst || entry->second != AttrNameSet::kNone)
                emitError(XMLErrs::AttributeAlreadyUsedElement, attr->getQName(), elemName);
            if (!spelledAsFirst && entry->second == AttrNameSet::kNone)
                entry->second = later;
        }
        return;
    }
    for (unsigned int later = 1; later < pendingCount; ++later) {
        const XMLAttr* const attr = fPendingPrefixedAttrs->elementAt(later);
        if (attr->getURIId() == fUnknownURIId)
            continue;
        // The same test by pairs, for short lists. The break keeps it to one report for an
        // attribute, however many earlier ones it clashes with.
        for (unsigned int earlier = 0; earlier < later; ++earlier) {
            const XMLAttr* const other = fPendingPrefixedAttrs->elementAt(earlier);
            if (other->getURIId() == attr->getURIId() && XMLString::equals(other->getName(), attr->getName())
                && !XMLString::equals(other->getQName(), attr->getQName())) {
                emitError(XMLErrs::AttributeAlreadyUsedElement, attr->getQName(), elemName);
                break;
            }
        }
    }
}

unsigned int WFXMLScanner::resolvePrefix(
    const XMLCh* const prefix, const ElemStack::MapModes mode, bool* const unmapped)
{
    bool unknown = false;
    // Without a prefix the default binding answers, and having none is no error, so unknown is not
    // looked at.
    if (prefix && !*prefix)
        return fElemStack.mapPrefixToURI(prefix, mode, unknown);
    if (XMLString::equals(prefix, XMLUni::fgXMLNSString))
        return fXMLNSNamespaceId;
    if (XMLString::equals(prefix, XMLUni::fgXMLString))
        return fXMLNamespaceId;
    const unsigned int uriId = mapBoundPrefix(prefix, mode, unknown);
    if (unknown) {
        // Lets scanStartTagNS know not to keep the id; the id returned then is the unknown one.
        if (unmapped)
            *unmapped = true;
        emitError(XMLErrs::PrefixNotMappedAnyURI, prefix);
    }
    return uriId;
}

// An XML 1.1 declaration with an empty value undeclares its prefix; in
// XML 1.0 it is an error of its own, and the prefix stays bound.
unsigned int WFXMLScanner::mapBoundPrefix(
    const XMLCh* const prefix, const ElemStack::MapModes mode, bool& unknown)
{
    const unsigned int uriId = fElemStack.mapPrefixToURI(prefix, mode, unknown);
    // Such a prefix is found on the stack, but with the empty namespace's id, so it has to be
    // turned into an unmapped one here. The callers then report it like a prefix that was not
    // declared at all.
    if (!unknown && uriId == fEmptyNamespaceId && fXMLVersion == XMLReader::XMLVersion1_1) {
        unknown = true;
        return fUnknownURIId;
    }
    return uriId;
}

unsigned int WFXMLScanner::resolveQName(
    const XMLCh* const qName, XMLBuffer& prefixBufToFill, const short mode, int& prefixColonPos)
{
    const ElemStack::MapModes mapMode = static_cast<ElemStack::MapModes>(mode);
    // For "p:item" the position is 1, the buffer gets "p", and the caller finds the local part
    // from position 2. With -1 the buffer is empty and the default binding answers.
    prefixColonPos = XMLString::indexOf(qName, chColon);
    if (prefixColonPos == -1) {
        prefixBufToFill.clear();
        bool unknown = false;
        return fElemStack.mapPrefixToURI(XMLUni::fgZeroLenString, mapMode, unknown);
    }

    prefixBufToFill.set(qName, static_cast<unsigned int>(prefixColonPos));
    const XMLCh* const prefix = prefixBufToFill.terminatedText();
    if (XMLString::equals(prefix, XMLUni::fgXMLNSString)) {
        // For an element this prefix is an error, yet the reserved id is still returned.
        if (mapMode == ElemStack::Mode_Element)
            emitError(XMLErrs::ElementCannotXmlnsPrefix, qName);
        return fXMLNSNamespaceId;
    }
    if (XMLString::equals(prefix, XMLUni::fgXMLString))
        return fXMLNamespaceId;
    bool unknown = false;
    const unsigned int uriId = mapBoundPrefix(prefix, mapMode, unknown);
    if (unknown)
        emitError(XMLErrs::PrefixNotMappedAnyURI, prefix);
    return uriId;
}

// References and white space in the value: a character from a reference
// goes in as it is, a white-space character from the text becomes a space.
bool WFXMLScanner::scanAttValue(const XMLCh* const attrName, XMLBuffer& toFill)
{
    toFill.clear();
    XMLCh quote;
    // Failing here leaves toFill empty and the input unread past the spaces, for the caller's
    // recovery.
    if (!fReaderMgr.skipIfQuote(quote))
        return false;

    const unsigned int curReader = fReaderMgr.getCurrentReader()->getReaderNum();
    XMLCh second = 0;
    bool gotLeadingSurrogate = false;
    for (;;) {
        try {
            for (;;) {
                if (!gotLeadingSurrogate)
                    fReaderMgr.moveAttValueRun(toFill, quote);

                XMLCh ch = fReaderMgr.getNextChar();
                if (!ch && fReaderMgr.atEOF())
                    ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);

                // Only a quote from the reader that held the opening one ends the value. One from
                // a higher-numbered reader falls through and is added as data; one from a
                // lower-numbered reader means that the entity with the opening quote ended before
                // the value did, which is an error.
                if (ch == quote) {
                    const unsigned int reader = fReaderMgr.getCurrentReader()->getReaderNum();
                    if (reader == curReader)
                        return true;
                    if (reader < curReader) {
                        emitError(XMLErrs::PartialMarkupEntityValue);
                        return false;
                    }
                }

                bool escaped = false;
                if (ch == chAmpersand) {
                    // A reference that yields nothing adds nothing to the value, and a leading
                    // surrogate before it is no longer waiting for its other half.
                    if (scanEntityRef(true, ch, second, escaped) != EntityExp_Returned) {
                        gotLeadingSurrogate = false;
                        continue;
                    }
                } else if (!checkContentChar(ch, gotLeadingSurrogate)) {
                    // Spelt out here because this error also names the attribute, which
                    // reportInvalidChar does not.
                    XMLCh code[16];
                    XMLString::binToText(static_cast<unsigned int>(ch), code, 15, 16);
                    emitError(XMLErrs::InvalidCharacterAttributeValueUnicode0x, attrName, code);
                }

                // A line end typed in the value becomes a space, while &#10; stays a line end and
                // &lt; is allowed. A '<' typed directly is reported but still goes into the value.
                if (!escaped) {
                    if (ch == chOpenAngle)
                        emitError(XMLErrs::CharacterCannotUsedAttributeExceptThrough, attrName);
                    else if (ch != chSpace && fReaderMgr.getCurrentReader()->isWhitespace(ch))
                        ch = chSpace;
                }
                toFill.append(ch);
                if (second) {
                    toFill.append(second);
                    second = 0;
                }
            }
        } catch (const EndOfEntityException&) {
            // The value goes on in the reader that is now current. No entity event is sent from
            // here, as the handler gets the value in one piece with the start tag.
            gotLeadingSurrogate = false;
        }
    }
}

} // namespace tolvar
