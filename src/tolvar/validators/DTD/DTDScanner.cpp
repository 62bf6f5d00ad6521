/*
 * Parses the internal and external subsets of a DTD through a stack of readers and files the
 * results in the grammar, in a pool of parameter entities kept here and, if there is one, with a
 * document type handler. setScannerInfo has to run first, as all reading goes through the pointers
 * it stores. A subset loop finds the markup and scanMarkupDecl passes it to the method for its
 * kind. A parameter-entity reference pushes a reader, so the text that follows comes from the
 * entity until that ends. Syntax errors are usually reported and the declaration skipped, while
 * input that ends too early tends to be thrown.
 */
#include <tolvar/validators/DTD/DTDScanner.hpp>

#include <tolvar/framework/DocTypeHandler.hpp>
#include <tolvar/framework/ScopedBufferBid.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLBufferMgr.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>
#include <tolvar/framework/XMLNotationDecl.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/internal/EndOfEntityException.hpp>
#include <tolvar/internal/ReaderMgr.hpp>
#include <tolvar/internal/ScannerSupport.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/sax/InputSource.hpp>
#include <tolvar/util/FlagJanitor.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RefArrayVectorOf.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/UnexpectedEOFException.hpp>
#include <tolvar/util/ValueHashTableOf.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/DTD/DTDAttDef.hpp>
#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/MixedContentModel.hpp>
#include <tolvar/validators/common/TreeWalkStack.hpp>

namespace tolvar {

using namespace detail;

namespace {

constexpr XMLCh chCR = 0x0D;
constexpr XMLCh chPercent = 0x25;
constexpr XMLCh chOpenParen = 0x28;
constexpr XMLCh chCloseParen = 0x29;
constexpr XMLCh chAsterisk = 0x2A;
constexpr XMLCh chPlus = 0x2B;
constexpr XMLCh chComma = 0x2C;
constexpr XMLCh chPipe = 0x7C;
// This and the next one are line ends in XML 1.1 beside CR and LF; takeLiteralRun stops at both.
constexpr XMLCh chNEL = 0x85;
constexpr XMLCh chLineSeparator = 0x2028;

// Where scanning resumes after a stray character between declarations.
constexpr XMLCh gSubsetStops[] = { '%', ']', '<', 0 };
constexpr XMLCh gXMLTarget[] = { 'x', 'm', 'l', 0 };

// The first half of a UTF-16 pair, as scanCharRef builds it for code points above 0xFFFF. The
// scanning loops remember having seen one and expect the second half next.
bool isLeadingSurrogate(const XMLCh ch)
{
    return ch >= 0xD800 && ch <= 0xDBFF;
}

bool isTrailingSurrogate(const XMLCh ch)
{
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

// Deletes a content specification tree being built unless it is released.
class SpecHolder {
public:
    explicit SpecHolder(ContentSpecNode* const node = 0)
        : fNode(node)
    {
    }
    ~SpecHolder() { delete fNode; }
    SpecHolder(const SpecHolder&) = delete;
    SpecHolder& operator=(const SpecHolder&) = delete;

    ContentSpecNode* get() const { return fNode; }
    // The node held before is not deleted, so it must already be a child of the new one. scanMixed
    // relies on this when it wraps its head in a parent.
    void set(ContentSpecNode* const node) { fNode = node; }
    // After this the destructor deletes null, which does nothing, and the caller owns the tree.
    ContentSpecNode* release()
    {
        ContentSpecNode* const node = fNode;
        fNode = 0;
        return node;
    }

private:
    ContentSpecNode* fNode;
};

// A node of the given type whose first child is node and whose second is
// empty for now.
ContentSpecNode* makeParent(const ContentSpecNode::NodeTypes type, ContentSpecNode* const node,
    MemoryManager* const manager)
{
    // The two true arguments make the parent adopt both children, so deleting the root of a tree
    // deletes all of it. If the allocation throws, node still belongs to the caller.
    return new (manager) ContentSpecNode(type, node, 0, true, true, manager);
}

// Hands child to parent as its second child without deleting the second
// child parent had (which child itself now holds).
void replaceSecond(ContentSpecNode& parent, ContentSpecNode* const child)
{
    parent.setAdoptSecond(false);
    parent.setSecond(child);
    // Back on, so that deleting the parent deletes the new child as well.
    parent.setAdoptSecond(true);
}

// What scanEntityRef did with a reference in an attribute value.
enum EntityRefOutcomes { EntityFailed = 0, EntityPushed = 1, EntityReturned = 2 };

} // namespace

// One INCLUDE section open in the current subset loop: where its '<' came
// from and the reader that held its '['.
struct DTDScanner::OpenSection {
    // Both reader numbers are needed at the close: this one is compared with the reader of the
    // final '>', bodyReader with the one that held the closing brackets.
    unsigned int orgReader;
    bool orgWasPE;
    unsigned int bodyReader;
};

// The INCLUDE sections a subset loop has open, innermost last. Sections
// nest in one loop with this stack, so their depth costs no C++ frames.
class DTDScanner::IncludeStack {
public:
    explicit IncludeStack(MemoryManager* const manager)
        : fSections(manager)
    {
    }
    bool empty() const { return fSections.empty(); }
    std::size_t size() const { return fSections.size(); }
    void push(const OpenSection& section) { fSections.push(section); }
    OpenSection pop() { return fSections.pop(); }

    // Where the markup being read began, for a section it opens.
    unsigned int orgReader = 0;
    // scanExtSubsetDecl sets this and orgReader before it calls scanMarkupDecl, and
    // scanConditionalSection copies them into the section it pushes.
    bool orgWasPE = false;

private:
    detail::TreeWalkStack<OpenSection> fSections;
};

// ---------------------------------------------------------------------------
//  Construction and attachment
// ---------------------------------------------------------------------------

DTDScanner::DTDScanner(DTDGrammar* grammar, DocTypeHandler* const handler, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fDocTypeHandler(handler)
    , fScratchAttDef(0)
    , fScratchElemDecl(0)
    , fScratchEntityDecl(0)
    , fInInternalSubset(false)
    , fNextAttrId(1)
    , fGrammar(grammar)
    , fBufMgr(0)
    , fReaderMgr(0)
    , fScanner(0)
    , fPEEntityDeclPool(0)
    , fDTDElemUriId(0)
    , fDocReaderNum(0)
{
    // Parameter entities are a name space of their own: a parameter entity and a general entity
    // may share a name, so they must not share a pool. The general ones live in the grammar.
    fPEEntityDeclPool = new (fMemoryManager) NameIdPool<DTDEntityDecl>(109, 128, fMemoryManager);
}

DTDScanner::~DTDScanner()
{
    // The scratch declarations are made when the first repeat turns up and are not put into any
    // pool, so they have to go here. Those that were not needed are null. The grammar is left
    // alone.
    delete fScratchAttDef;
    delete fScratchElemDecl;
    delete fScratchEntityDecl;
    delete fPEEntityDeclPool;
}

void DTDScanner::setScannerInfo(XMLScanner* const owningScanner, ReaderMgr* const readerMgr, XMLBufferMgr* const bufMgr)
{
    fScanner = owningScanner;
    fReaderMgr = readerMgr;
    fBufMgr = bufMgr;
    // Without namespace processing, elements are filed under the URI id 0.
    fDTDElemUriId = fScanner->getDoNamespaces() ? fScanner->getEmptyNamespaceId() : 0;
    // Whatever reader is current at this moment counts as the document's own for isExternalHere.
    // The call therefore has to come while the entity that holds the document type declaration is
    // on top, before a reader for an external subset is pushed.
    fDocReaderNum = currentReaderNum();
}

// ---------------------------------------------------------------------------
//  Reading through the reader stack
// ---------------------------------------------------------------------------

// The reader operations below work on the current reader only; the peek
// first pops readers that are done, so they see the text that follows.
bool DTDScanner::getName(XMLBuffer& toFill, const bool token)
{
    // Cleared on every call, so one buffer can serve for a row of names, as it does in
    // scanEnumeration and scanChildren.
    toFill.clear();
    fReaderMgr->peekNextChar();
    XMLReader* const reader = fReaderMgr->getCurrentReader();
    return reader && reader->getName(toFill, token);
}

bool DTDScanner::skippedString(const XMLCh* const toSkip)
{
    fReaderMgr->peekNextChar();
    XMLReader* const reader = fReaderMgr->getCurrentReader();
    return reader && reader->skippedString(toSkip);
}

bool DTDScanner::isWhitespace(const XMLCh ch) const
{
    const XMLReader* const reader = fReaderMgr->getCurrentReader();
    return reader && reader->isWhitespace(ch);
}

bool DTDScanner::isXMLChar(const XMLCh ch) const
{
    const XMLReader* const reader = fReaderMgr->getCurrentReader();
    return reader && reader->isXMLChar(ch);
}

unsigned int DTDScanner::currentReaderNum() const
{
    const XMLReader* const reader = fReaderMgr->getCurrentReader();
    // Zero means that no reader is left. Callers take this number at the start of a construct and
    // again at its end: if the two differ, the construct began in one entity and ended in another.
    return reader ? reader->getReaderNum() : 0;
}

// A declaration read in any other entity than the one the document type
// declaration began in is external.
bool DTDScanner::isExternalHere() const
{
    return currentReaderNum() != fDocReaderNum;
}

bool DTDScanner::validating() const
{
    return fScanner->getValidate();
}

void DTDScanner::skipPastChar(const XMLCh toSkip)
{
    for (;;) {
        const XMLCh ch = fReaderMgr->getNextChar();
        // The first match ends the skip, even if it stands inside a quoted literal, as no quotes
        // are tracked here.
        if (ch == toSkip)
            return;
        // A null character alone does not prove the end, because the text itself may hold one, so
        // the reader manager is asked too. The same pair of tests guards the other scanning loops.
        if (!ch && fReaderMgr->atEOF())
            return;
    }
}

// Sends a run of white space to the handler, also the part read before
// the reader manager threw at an entity's end.
void DTDScanner::collectSpaces()
{
    // The handler is used without a test, so callers have to make sure that there is one.
    ScopedBufferBid spacesBid(fBufMgr);
    XMLBuffer& spaces = spacesBid.buffer();
    try {
        fReaderMgr->getSpaces(spaces);
    } catch (const EndOfEntityException&) {
        fDocTypeHandler->doctypeWhitespace(spaces.terminatedText(), spaces.length());
        // Passed on because scanExtSubsetDecl learns from this exception that an entity has ended.
        throw;
    }
    fDocTypeHandler->doctypeWhitespace(spaces.terminatedText(), spaces.length());
}

// The recovery after most errors inside a declaration: the rest of it, up
// to and including its '>', is skipped.
void DTDScanner::skipDecl(const XMLErrs::Codes code, const XMLCh* const text)
{
    if (text)
        fScanner->emitError(code, text);
    else
        fScanner->emitError(code);
    // The '>' is used up as well, so a caller that goes on afterwards must not look for it again.
    // scanElementDecl and scanEntityDecl go straight on to the handler call.
    skipPastChar(chCloseAngle);
}

void DTDScanner::emitInvalidChar(const unsigned int code, const XMLCh ch)
{
    // The value is written in base 16 with at most 8 digits, and the array has room to spare for
    // the closing null. U+0001 gives the text "1".
    XMLCh hex[16];
    XMLString::binToText(static_cast<unsigned int>(ch), hex, 8, 16);
    fScanner->emitError(static_cast<XMLErrs::Codes>(code), hex);
}

// ---------------------------------------------------------------------------
//  Subsets
// ---------------------------------------------------------------------------

bool DTDScanner::scanInternalSubset()
{
    // The janitor puts the old value back on every way out, exceptions included. The result is
    // true once the subset's ']' has been read, and false when the input ends or a stray '>' is
    // met first.
    FlagJanitor<bool> janSubset(&fInInternalSubset, true);
    if (fDocTypeHandler)
        fDocTypeHandler->startIntSubset();

    bool result = true;
    for (;;) {
        const XMLCh next = fReaderMgr->peekNextChar();
        // On this way out the handler gets no endIntSubset call, whereas after a stray '>' below
        // it does.
        if (!next && fReaderMgr->atEOF())
            return false;

        if (next == chCloseSquare) {
            fReaderMgr->getNextChar();
            break;
        }
        if (next == chPercent) {
            fReaderMgr->getNextChar();
            // The first true asks for an external entity to be read to its end within this call.
            // The text of an internal entity is just pushed, and this loop then reads it as if it
            // stood here.
            expandPERef(true, false, false, true);
        } else if (next == chOpenAngle) {
            // Number and type are noted before '<' is read, because by the end of the declaration
            // another reader may be on top. The peek above has already dropped readers that were
            // used up, so this is the one that holds the '<'.
            const XMLReader* const reader = fReaderMgr->getCurrentReader();
            const unsigned int orgReader = reader->getReaderNum();
            const bool orgWasPE = reader->getType() == XMLReader::TypePE;
            fReaderMgr->getNextChar();
            // A text declaration is not allowed in the internal subset, and the null stack makes
            // scanConditionalSection refuse a conditional section.
            scanMarkupDecl(false, 0);
            checkMarkupBoundary(orgReader, orgWasPE);
        } else if (isWhitespace(next)) {
            if (fDocTypeHandler)
                collectSpaces();
            else
                fReaderMgr->skipPastSpaces();
        } else {
            fReaderMgr->getNextChar();
            emitInvalidChar(XMLErrs::InvalidCharacterInternalSubsetUnicode0x, next);
            // A '>' at this level is taken as the end of the document type declaration with its
            // ']' missing, so the loop stops instead of reading on into the document.
            if (next == chCloseAngle) {
                result = false;
                break;
            }
            fReaderMgr->skipUntilInOrWS(gSubsetStops);
        }
    }

    if (fDocTypeHandler)
        fDocTypeHandler->endIntSubset();
    return result;
}

// Reads a whole external subset when isDTD is set, or the text of one external parameter entity
// when expandPERef calls it. The end of an entity arrives as an exception: for the entity this
// call began in, the work is done; for one nested in it, the outer loop starts the inner one again
// on the enclosing text.
void DTDScanner::scanExtSubsetDecl(const bool inIncludeSect, const bool isDTD)
{
    // Also matters when an external entity is referenced from the internal subset: for as long as
    // its text is read, conditional sections and references inside declarations are legal. The
    // janitor then puts the flag back.
    FlagJanitor<bool> janSubset(&fInInternalSubset, false);

    if (fDocTypeHandler && isDTD)
        fDocTypeHandler->startExtSubset();

    // An external parameter entity read at declaration level starts with
    // the space its reader puts before the text; its text declaration, if
    // any, follows that space.
    bool allowTextDecl = !inIncludeSect;
    if (fReaderMgr->isScanningPERefOutOfLiteral()) {
        XMLReader* const reader = fReaderMgr->getCurrentReader();
        if (reader->skippedSpace() && fScanner->checkXMLDecl(true)) {
            scanTextDecl();
            allowTextDecl = false;
        }
    }

    // Noted before anything is pushed on top, so that the catch block can tell the end of this
    // entity from the end of one referenced inside it.
    const unsigned int ownReader = currentReaderNum();
    IncludeStack includes(fMemoryManager);
    // Nothing borrowed from the buffer pool is held here while an external
    // parameter entity is read in a nested call: the nesting goes as deep
    // as the reader stack allows.
    bool inMarkup = false;
    for (;;) {
        try {
            for (;;) {
                const XMLCh next = fReaderMgr->peekNextChar();
                // The end of all input: a DTD read on its own has no
                // reader below it to raise the end of its entity.
                if (!next && fReaderMgr->atEOF()) {
                    if (!includes.empty())
                        fScanner->emitError(XMLErrs::ExpectedEndConditionalSection);
                    if (fDocTypeHandler && isDTD)
                        fDocTypeHandler->endExtSubset();
                    return;
                }

                if (next == chOpenAngle) {
                    const XMLReader* const reader = fReaderMgr->getCurrentReader();
                    const unsigned int orgReader = reader->getReaderNum();
                    const bool orgWasPE = reader->getType() == XMLReader::TypePE;
                    // scanMarkupDecl returns nothing, so a change in the stack's size is what
                    // shows that it opened an INCLUDE section.
                    const std::size_t openBefore = includes.size();
                    includes.orgReader = orgReader;
                    includes.orgWasPE = orgWasPE;
                    fReaderMgr->getNextChar();
                    // Left true when an exception leaves scanMarkupDecl, which tells the catch
                    // block that the entity ended in the middle of a declaration.
                    inMarkup = true;
                    scanMarkupDecl(allowTextDecl, &includes);
                    inMarkup = false;
                    // An INCLUDE section is checked when it closes.
                    if (includes.size() == openBefore)
                        checkMarkupBoundary(orgReader, orgWasPE);
                } else if (isWhitespace(next)) {
                    if (fDocTypeHandler)
                        collectSpaces();
                    else
                        fReaderMgr->skipPastSpaces();
                } else if (next == chPercent) {
                    fReaderMgr->getNextChar();
                    expandPERef(true, false, false, true);
                } else if (next == chCloseSquare && (!includes.empty() || inIncludeSect)) {
                    // Reached when this call has a section open or the caller said that it is
                    // inside one. Any other ']' is reported below as a misplaced character.
                    if (closeIncludeSection(includes))
                        return;
                } else {
                    fReaderMgr->getNextChar();
                    if (isXMLChar(next))
                        fScanner->emitError(XMLErrs::InvalidDocumentStructure);
                    else
                        emitInvalidChar(XMLErrs::InvalidCharacterUnicode0x, next);
                    fReaderMgr->skipUntilInOrWS(gSubsetStops);
                }
                // A text declaration can only be the very first thing. Whatever the round has
                // read, white space included, rules it out from now on.
                allowTextDecl = false;
            }
        } catch (const EndOfEntityException& e) {
            if (inMarkup) {
                inMarkup = false;
                // Reported before the entity is looked at, so that a declaration cut off by the
                // end of its entity is noted both for this entity and for a nested one.
                fScanner->emitError(XMLErrs::PartialMarkupEntityValue);
            }
            if (e.getReaderNum() == ownReader) {
                // A section still open when its entity ends is not closed
                // by whatever text encloses the entity.
                if (!includes.empty())
                    fScanner->emitError(XMLErrs::ExpectedEndConditionalSection);
                if (fDocTypeHandler && isDTD)
                    fDocTypeHandler->endExtSubset();
                return;
            }
        }
        // The end of a nested entity counts as something read too, so a text declaration cannot
        // follow it.
        allowTextDecl = false;
    }
}

// At a ']' inside an INCLUDE section: its "]]>" ends the innermost open
// section. True when that was the section this call was made to read.
bool DTDScanner::closeIncludeSection(IncludeStack& includes)
{
    fReaderMgr->getNextChar();
    if (!fReaderMgr->skippedChar(chCloseSquare) || !fReaderMgr->skippedChar(chCloseAngle)) {
        // The section is still popped after this error, so a badly written end does not leave it
        // open for the rest of the entity.
        skipDecl(XMLErrs::ExpectedEndConditionalSection);
    }
    if (includes.empty())
        return true;

    const OpenSection section = includes.pop();
    // Two boundaries are checked. The closing brackets should come from the reader that held the
    // section's '[', which is a matter of validity and so reported while validating. Then the '>'
    // is compared with where the '<' came from.
    if (currentReaderNum() != section.bodyReader && validating())
        fScanner->getValidator()->emitError(XMLValid::PartialMarkupParameterEntityReplacementText);
    checkMarkupBoundary(section.orgReader, section.orgWasPE);
    return false;
}

// A declaration that began in one entity and ended in another.
void DTDScanner::checkMarkupBoundary(const unsigned int orgReader, const bool orgWasPE)
{
    // If an entity's text is "<!ELEMENT a " and "EMPTY>" follows the reference, the declaration
    // began in the entity and ended outside it, which is reported in every parse. The opposite
    // case, begun outside and ended in an entity, concerns validity and is reported while
    // validating.
    if (currentReaderNum() == orgReader)
        return;
    if (orgWasPE)
        fScanner->emitError(XMLErrs::PartialMarkupParameterEntityReplacementText);
    else if (validating())
        fScanner->getValidator()->emitError(XMLValid::PartialMarkupParameterEntityReplacementText);
}

// ---------------------------------------------------------------------------
//  Markup and conditional sections
// ---------------------------------------------------------------------------

void DTDScanner::scanMarkupDecl(const bool allowTextDecl, IncludeStack* const includes)
{
    // The caller has read the '<'. The tests below use up text when they match and leave it alone
    // otherwise, so a keyword that fails one test is still there for the next.
    const XMLCh next = fReaderMgr->getNextChar();
    if (next == chBang) {
        if (fReaderMgr->skippedChar(chDash)) {
            if (fReaderMgr->skippedChar(chDash)) {
                scanComment();
            } else {
                skipDecl(XMLErrs::CommentsMustStart);
            }
        } else if (fReaderMgr->skippedChar(chOpenSquare)) {
            scanConditionalSection(includes);
        } else if (skippedString(XMLUni::fgAttListString)) {
            scanAttListDecl();
        } else if (skippedString(XMLUni::fgElemString)) {
            scanElementDecl();
        } else if (skippedString(XMLUni::fgEntityString)) {
            scanEntityDecl();
        } else if (skippedString(XMLUni::fgNotationString)) {
            scanNotationDecl();
        } else {
            skipDecl(XMLErrs::ExpectedMarkupDeclaration);
        }
    } else if (next == chQuestion) {
        // The argument false says that "<?" has been read already. Where it is still ahead, as in
        // expandPERef and scanExtSubsetDecl, true is passed. A target that merely begins with xml
        // goes on to scanPI.
        if (fScanner->checkXMLDecl(false)) {
            if (allowTextDecl) {
                scanTextDecl();
            } else {
                skipDecl(XMLErrs::TextDeclarationNotLegalHere);
            }
        } else {
            scanPI();
        }
    } else {
        skipDecl(XMLErrs::ExpectedMarkupDeclaration);
    }
}

// After "<![". An INCLUDE section is opened on the loop's stack, whose loop
// reads its body; an IGNORE section is skipped here.
void DTDScanner::scanConditionalSection(IncludeStack* const includes)
{
    // A null stack comes from the internal subset loop, which has no way to read the body of a
    // section.
    if (fInInternalSubset || !includes) {
        skipDecl(XMLErrs::ConditionalSectionInternalSubset);
        return;
    }

    // The keyword may come from a parameter entity. In "<![%draft;[" the reference is expanded
    // here, and INCLUDE or IGNORE is then read from its replacement text.
    checkForPERef(false, false, true);
    const bool include = skippedString(XMLUni::fgIncludeString);
    if (!include && !skippedString(XMLUni::fgIgnoreString)) {
        skipDecl(XMLErrs::ExpectedINCLUDEIGNOREHere);
        return;
    }

    checkForPERef(false, false, true);
    if (!fReaderMgr->skippedChar(chOpenSquare))
        fScanner->emitError(XMLErrs::ExpectedFollowINCLUDEIGNORE);
    // Must be taken after the '[' and before the next checkForPERef, since that may push a reader
    // and the number wanted is that of the one holding the '['.
    const unsigned int bodyReader = currentReaderNum();
    checkForPERef(false, false, true);

    if (include) {
        // The loop reads the body; the checks of the section's markup run
        // when it closes.
        includes->push(OpenSection { includes->orgReader, includes->orgWasPE, bodyReader });
        return;
    }
    scanIgnoredSection();
    if (currentReaderNum() != bodyReader && validating())
        fScanner->getValidator()->emitError(XMLValid::PartialMarkupParameterEntityReplacementText);
}

void DTDScanner::scanIgnoredSection()
{
    // Starts at 1 for the section already open. Every "<![" inside adds one, whatever its keyword,
    // and every "]]>" takes one off. The text "a <![INCLUDE[ b ]]> c ]]>" takes the count from 1
    // to 2, back to 1 and then to 0, where the method returns.
    unsigned int depth = 1;
    bool gotLeadingSurrogate = false;
    for (;;) {
        const XMLCh ch = fReaderMgr->getNextChar();
        if (!ch && fReaderMgr->atEOF())
            ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);

        if (ch == chOpenAngle) {
            if (fReaderMgr->skippedChar(chBang) && fReaderMgr->skippedChar(chOpenSquare))
                ++depth;
        } else if (ch == chCloseSquare) {
            if (fReaderMgr->skippedChar(chCloseSquare)) {
                // Further brackets are swallowed, so that "]]]>" closes a section just as "]]>"
                // does: the last two before the '>' are the ones that count.
                while (fReaderMgr->skippedChar(chCloseSquare)) {
                }
                if (fReaderMgr->skippedChar(chCloseAngle) && --depth == 0)
                    return;
            }
        } else if (isLeadingSurrogate(ch)) {
            // Ignored text is not parsed, yet its characters still have to be legal. The flag
            // carries the first half of a surrogate pair over to the next round, where the second
            // half is expected.
            if (gotLeadingSurrogate)
                fScanner->emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
            else
                gotLeadingSurrogate = true;
        } else if (isTrailingSurrogate(ch)) {
            if (!gotLeadingSurrogate)
                fScanner->emitError(XMLErrs::GotUnexpectedTrailingSurrogateCharacter);
            gotLeadingSurrogate = false;
        } else {
            if (gotLeadingSurrogate)
                fScanner->emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
            else if (!isXMLChar(ch))
                emitInvalidChar(XMLErrs::InvalidCharacterUnicode0x, ch);
            gotLeadingSurrogate = false;
        }
    }
}

// ---------------------------------------------------------------------------
//  Parameter-entity references
// ---------------------------------------------------------------------------

bool DTDScanner::checkForPERef(const bool, const bool inLiteral, const bool inMarkup, const bool throwEndOfExt)
{
    // The result says whether white space was passed before, between or after the references, and
    // callers use it where a space is required. Afterwards the next character is real text of the
    // declaration, or a '%' cannot be it: if an entity's text itself starts with a reference, the
    // loop expands that one next.
    bool gotSpace = fReaderMgr->skipPastSpaces();
    while (fReaderMgr->peekNextChar() == chPercent) {
        fReaderMgr->getNextChar();
        if (!expandPERef(false, inLiteral, inMarkup, throwEndOfExt))
            fScanner->emitError(XMLErrs::ExpectedEntityNameReference);
        if (fReaderMgr->skipPastSpaces())
            gotSpace = true;
    }
    return gotSpace;
}

bool DTDScanner::expandPERef(
    const bool scanExternal, const bool inLiteral, const bool inMarkup, const bool throwEndOfExt)
{
    // From now on an undeclared general entity may have been declared in
    // text this scanner cannot see.
    fScanner->setNoExternalDTD(false);

    // The reference is reported but still expanded, so the declaration is read on with the
    // entity's text in place.
    if (fInInternalSubset && inMarkup)
        fScanner->emitError(XMLErrs::PERefsNotAllowedInsideMarkup);

    // The name's buffer goes back before an external entity is read.
    DTDEntityDecl* decl;
    {
        ScopedBufferBid nameBid(fBufMgr);
        XMLBuffer& name = nameBid.buffer();
        if (!getName(name)) {
            fScanner->emitError(XMLErrs::ExpectedParameterEntityName);
            fReaderMgr->skippedChar(chSemiColon);
            return false;
        }
        if (!fReaderMgr->skippedChar(chSemiColon))
            fScanner->emitError(XMLErrs::UnterminatedEntityReference, name.terminatedText());

        decl = fPEEntityDeclPool->getByKey(name.terminatedText());
        if (!decl) {
            // In a standalone document the missing declaration is an error in every parse.
            // Otherwise it concerns validity, so a parse that does not validate passes over the
            // reference without a report.
            if (fScanner->getStandalone())
                fScanner->emitError(XMLErrs::EntityNotFound, name.terminatedText());
            else if (validating())
                fScanner->getValidator()->emitError(XMLValid::EntityNotFound, name.terminatedText());
            return false;
        }
    }

    // The value of the standalone declaration is contradicted by a reference to an entity declared
    // outside the internal subset. It is reported, and the entity is expanded all the same.
    if (validating() && fScanner->getStandalone() && !decl->isDeclaredInIntSubset())
        fScanner->getValidator()->emitError(XMLValid::ReferenceExternalEntityDeclarationNotAllowed, decl->getName());

    // Decides how the reader presents the text: for a reference outside a literal it puts a space
    // before it, which scanExtSubsetDecl counts on when it looks for a text declaration.
    const XMLReader::RefFrom refFrom = inLiteral ? XMLReader::RefFromLiteral : XMLReader::RefFromNonLiteral;
    if (decl->isExternal()) {
        InputSource* srcUsed = 0;
        XMLReader* const reader = fReaderMgr->createReader(decl->getBaseURI(), decl->getSystemId(),
            decl->getPublicId(), false, refFrom, XMLReader::TypePE, XMLReader::SourceExternal, srcUsed,
            fScanner->getCalculateSrcOfs());
        // The source belongs to this block from here on. It has to live until after the last
        // entity handler call, which is why it is not let go once the reader exists.
        Janitor<InputSource> janSrc(srcUsed);
        if (!reader)
            ThrowXML1(RuntimeException, XMLExcepts::CouldNotOpenExternalEntity,
                srcUsed ? srcUsed->getSystemId() : decl->getSystemId());

        // With this set, the end of the entity raises the EndOfEntityException by which the nested
        // scanExtSubsetDecl below knows that it is done.
        reader->setThrowAtEnd(throwEndOfExt);
        if (!fReaderMgr->pushReader(reader, decl)) {
            fScanner->emitPushRefused(decl->getName());
            return false;
        }

        if (scanExternal) {
            XMLEntityHandler* const entityHandler = fScanner->getEntityHandler();
            if (entityHandler)
                entityHandler->startInputSource(*srcUsed);
            // Taken after the push, so this is the number of the entity's own reader, the one to
            // go back to if the nested scan fails.
            const unsigned int readerNum = currentReaderNum();
            try {
                scanExtSubsetDecl(false, false);
            } catch (...) {
                // The entity's reader is gone already when its end is
                // what failed; readers come and go in order of their ids.
                if (currentReaderNum() >= readerNum)
                    fReaderMgr->cleanStackBackTo(readerNum);
                // The start call is matched by an end call on the way out through an exception
                // too, so a handler that tracks nesting stays in step.
                if (entityHandler)
                    entityHandler->endInputSource(*srcUsed);
                throw;
            }
            if (entityHandler)
                entityHandler->endInputSource(*srcUsed);
        } else if (fScanner->checkXMLDecl(true)) {
            // Here the reference stood inside a declaration, and the caller goes on reading it in
            // the entity's text. A text declaration at its start therefore has to be taken out
            // first.
            scanTextDecl();
        }
        return true;
    }

    // The text is not scanned here. Once its reader is on top, the caller's next read takes
    // characters from it, and from the enclosing text again when it is used up.
    XMLReader* const reader = fReaderMgr->createIntEntReader(decl->getName(), refFrom, XMLReader::TypePE,
        decl->getValue(), decl->getValueLen(), false, fScanner->getCalculateSrcOfs());
    if (!fReaderMgr->pushReader(reader, decl))
        fScanner->emitPushRefused(decl->getName());
    // Also true after a refused push: that has been reported already, and false would make
    // checkForPERef add a report about a missing name.
    return true;
}

// ---------------------------------------------------------------------------
//  Element declarations
// ---------------------------------------------------------------------------

DTDElementDecl* DTDScanner::findElemDecl(const XMLCh* const qName)
{
    // The null base name and the scope do not matter, as DTDGrammar looks elements up by qualified
    // name. The result may also come from its undeclared pool, or be null.
    return static_cast<DTDElementDecl*>(fGrammar->getElemDecl(fDTDElemUriId, 0, qName, ~0u));
}

// The declaration of an element a declaration names: the one the grammar
// has, else a new one of that origin, external when mentioned outside the
// document's own text.
DTDElementDecl* DTDScanner::mentionedElemDecl(const XMLCh* const qName, const int origin)
{
    DTDElementDecl* decl = findElemDecl(qName);
    if (decl)
        return decl;
    decl = new (fMemoryManager) DTDElementDecl(qName, fDTDElemUriId, DTDElementDecl::Any, fMemoryManager);
    decl->setOrigin(static_cast<XMLElementDecl::DeclOrigins>(origin));
    decl->setExternalDecl(isExternalHere());
    // Put with the declared elements, so the name has an id that getElemId finds even if no
    // element declaration follows. It is the origin, not the pool, that tells scanElementDecl
    // whether the element has really been declared.
    fGrammar->putElemDecl(decl, false);
    return decl;
}

ContentSpecNode* DTDScanner::makeElementLeaf(const XMLCh* const qName)
{
    DTDElementDecl* const decl = mentionedElemDecl(qName, XMLElementDecl::FromContentModel);
    // The leaf takes its name from the declaration and not from the caller's buffer, which can be
    // filled with the next name at once.
    return new (fMemoryManager) ContentSpecNode(decl->getElementName(), true, fMemoryManager);
}

// '?', '+' or '*' right after a particle wraps it. The node is taken: a
// fault while looking for the mark deletes it.
ContentSpecNode* DTDScanner::applyRepetition(ContentSpecNode* const node)
{
    // For "a+" the leaf comes back inside a OneOrMore node. Without a mark the same pointer comes
    // back, and scanChildren compares pointers to see whether there was one.
    SpecHolder holder(node);
    ContentSpecNode::NodeTypes type;
    switch (fReaderMgr->peekNextChar()) {
    case chQuestion:
        type = ContentSpecNode::ZeroOrOne;
        break;
    case chPlus:
        type = ContentSpecNode::OneOrMore;
        break;
    case chAsterisk:
        type = ContentSpecNode::ZeroOrMore;
        break;
    default:
        return holder.release();
    }
    fReaderMgr->getNextChar();
    ContentSpecNode* const wrapped = makeParent(type, node, fMemoryManager);
    // Let go only now: had the allocation in makeParent thrown, the holder would still have
    // deleted the node.
    holder.release();
    return wrapped;
}

void DTDScanner::scanElementDecl()
{
    // Since references are expanded here as well, the element's name may itself come from a
    // parameter entity. A missing space is reported, and reading goes on.
    if (!checkForPERef(true, false, true))
        fScanner->emitError(XMLErrs::ExpectedWhitespace);

    ScopedBufferBid nameBid(fBufMgr);
    XMLBuffer& name = nameBid.buffer();
    if (!getName(name)) {
        skipDecl(XMLErrs::ExpectedElementName);
        return;
    }

    DTDElementDecl* decl = findElemDecl(name.terminatedText());
    bool isIgnored = false;
    // There are three cases. An unknown name gets a new declaration. A name known from a content
    // model or an attribute list has a declaration with another origin, which is now filled in. A
    // name whose origin is Declared is a repeat.
    if (decl && decl->getOrigin() == XMLElementDecl::Declared) {
        if (validating())
            fScanner->getValidator()->emitError(XMLValid::ElementAlreadyDeclared, name.terminatedText());
        // The repeat is read into the scratch declaration, so the grammar
        // keeps the first one's content.
        if (!fScratchElemDecl) {
            fScratchElemDecl = new (fMemoryManager)
                DTDElementDecl(name.terminatedText(), fDTDElemUriId, DTDElementDecl::Any, fMemoryManager);
        } else {
            // Name, content and model type of the previous repeat are replaced, so nothing of it
            // shows in this one.
            fScratchElemDecl->setElementName(name.terminatedText(), fDTDElemUriId);
            fScratchElemDecl->setContentSpec(0);
            fScratchElemDecl->setModelType(DTDElementDecl::Any);
        }
        decl = fScratchElemDecl;
        isIgnored = true;
    } else if (!decl) {
        decl = new (fMemoryManager)
            DTDElementDecl(name.terminatedText(), fDTDElemUriId, DTDElementDecl::Any, fMemoryManager);
        fGrammar->putElemDecl(decl, false);
    }
    // Overwrites what mentionedElemDecl may have set: what counts from now on is where the element
    // is declared and no longer where it was first mentioned.
    decl->setExternalDecl(isExternalHere());
    decl->setOrigin(XMLElementDecl::Declared);

    if (!checkForPERef(true, false, true))
        fScanner->emitError(XMLErrs::ExpectedWhitespace);

    // The cause has been reported by the time this returns false. The rest is skipped, and the
    // handler is not told of the element.
    if (!scanContentSpec(*decl)) {
        skipPastChar(chCloseAngle);
        return;
    }

    checkForPERef(false, false, true);
    if (!fReaderMgr->skippedChar(chCloseAngle)) {
        skipDecl(XMLErrs::UnterminatedElementDeclaration, decl->getFullName());
    }

    if (fDocTypeHandler)
        fDocTypeHandler->elementDecl(*decl, isIgnored);
}

bool DTDScanner::scanContentSpec(DTDElementDecl& toFill)
{
    if (skippedString(XMLUni::fgEmptyString)) {
        toFill.setModelType(DTDElementDecl::Empty);
        return true;
    }
    if (skippedString(XMLUni::fgAnyString)) {
        toFill.setModelType(DTDElementDecl::Any);
        return true;
    }
    if (!fReaderMgr->skippedChar(chOpenParen)) {
        fScanner->emitError(XMLErrs::ExpectedContentSpecificationExpressionElement, toFill.getFullName());
        return false;
    }

    // Taken right after the '(' and compared with the reader current after the end of the model,
    // to see whether the parentheses match within one entity. A difference is a matter of
    // validity, not a syntax error.
    const unsigned int curReader = currentReaderNum();
    checkForPERef(false, false, true);

    bool status;
    if (skippedString(XMLUni::fgPCDATAString)) {
        toFill.setModelType(DTDElementDecl::Mixed);
        status = scanMixed(toFill);
        if (validating()) {
            // The content model is made from the specification just stored, so this has to come
            // after scanMixed. It finds names given twice, as in (#PCDATA|a|a)*.
            const MixedContentModel* const model = static_cast<MixedContentModel*>(toFill.getContentModel());
            if (model && model->hasDups())
                fScanner->getValidator()->emitError(XMLValid::ElementTypesCannotDuplicatedMixedContent);
        }
    } else {
        toFill.setModelType(DTDElementDecl::Children);
        ScopedBufferBid nameBid(fBufMgr);
        // The tree passes to the element on success. Null means that the error was reported and
        // that everything built so far is deleted.
        ContentSpecNode* const tree = scanChildren(toFill, nameBid.buffer());
        if (tree)
            toFill.setContentSpec(tree);
        status = tree != 0;
    }

    if (curReader != currentReaderNum() && validating())
        fScanner->getValidator()->emitError(XMLValid::PartialMarkupParameterEntityReplacementText);
    return status;
}

// Called after #PCDATA. Builds a chain of choices that grows at its right end and wraps it for the
// final star: (#PCDATA|a|b)* becomes ZeroOrMore(Choice(#PCDATA, Choice(a, b))). The head variable
// holds the root and last the lowest choice, so a name is added without walking the chain.
bool DTDScanner::scanMixed(DTDElementDecl& toFill)
{
    ScopedBufferBid nameBid(fBufMgr);
    XMLBuffer& name = nameBid.buffer();

    // Character data has no element declaration to take a name from, so its leaf gets an empty
    // name with a reserved element id.
    QName* const pcdata = new (fMemoryManager)
        QName(XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, XMLElementDecl::fgPCDataElemId, fMemoryManager);
    SpecHolder head(new (fMemoryManager) ContentSpecNode(pcdata, false, fMemoryManager));
    ContentSpecNode* last = head.get();
    bool gotNames = false;
    for (;;) {
        const XMLCh next = fReaderMgr->peekNextChar();
        if (next == chPercent) {
            // The entity's text is now on top of the reader stack, so the next round sees its
            // first character, for instance a '|' that starts more names.
            checkForPERef(false, false, true);
        } else if (next == chAsterisk) {
            fReaderMgr->getNextChar();
            // A star after a single name, as in (#PCDATA|a*), is reported and dropped. The one
            // after the closing parenthesis is read further down.
            fScanner->emitError(XMLErrs::RepetitionIndividualElementsNotLegalMixed);
        } else if (next && isWhitespace(next)) {
            fReaderMgr->skipPastSpaces();
        } else if (next == chPipe) {
            fReaderMgr->getNextChar();
            checkForPERef(false, false, true);
            if (!getName(name)) {
                delete head.release();
                fScanner->emitError(XMLErrs::ExpectedElementName);
                return false;
            }
            SpecHolder leaf(makeElementLeaf(name.terminatedText()));
            // The last node is a leaf just once, when the first name arrives. Then the root itself
            // has to change from #PCDATA to a choice over it.
            if (last->getType() == ContentSpecNode::Leaf) {
                head.set(makeParent(ContentSpecNode::Choice, last, fMemoryManager));
                head.get()->setSecond(leaf.release());
                last = head.get();
            } else {
                // The name that was last moves down to become the first child of a new choice, and
                // the new name becomes the second. From Choice(#PCDATA, a) and b comes
                // Choice(#PCDATA, Choice(a, b)).
                ContentSpecNode* const choice = makeParent(ContentSpecNode::Choice, last->getSecond(), fMemoryManager);
                replaceSecond(*last, choice);
                choice->setSecond(leaf.release());
                last = choice;
            }
            gotNames = true;
        } else if (next == chCloseParen) {
            fReaderMgr->getNextChar();
            const bool starred = fReaderMgr->skippedChar(chAsterisk);
            // (#PCDATA) may stand without a star, but (#PCDATA|a) may not. When it is missing
            // there, the error is reported and the tree is still wrapped as if the star had been
            // written.
            if (!starred && gotNames)
                fScanner->emitError(XMLErrs::ExpectedAsterisk);
            if (gotNames || starred)
                head.set(makeParent(ContentSpecNode::ZeroOrMore, head.get(), fMemoryManager));
            toFill.setContentSpec(head.release());
            return true;
        } else {
            delete head.release();
            fScanner->emitError(XMLErrs::UnterminatedContentModel);
            return false;
        }
    }
}

// Reads the groups of a children specification after its opening
// parenthesis. Open groups wait on a stack of their own, so nesting depth
// costs no C++ frames.
ContentSpecNode* DTDScanner::scanChildren(const DTDElementDecl& elemDecl, XMLBuffer& bufToUse)
{
    // One open group: its first item until a separator makes it a group,
    // then the group, its last node and the node before that.
    struct Frame {
        // Belongs to the frame until a separator moves it into group.
        ContentSpecNode* item;
        ContentSpecNode* group;
        ContentSpecNode* last;
        // Needed at the closing parenthesis, where the last node is replaced by its own child in
        // the node before it.
        ContentSpecNode* previous;
        ContentSpecNode::NodeTypes type;
        XMLCh separator;
        // The reader that held the group's '(', compared at the group's end for the validity check
        // on nesting.
        unsigned int openReader;
    };
    detail::TreeWalkStack<Frame> frames(fMemoryManager);

    // Everything built so far goes on the way out unless handed back.
    struct Cleanup {
        detail::TreeWalkStack<Frame>& frames;
        ~Cleanup()
        {
            while (!frames.empty()) {
                const Frame frame = frames.pop();
                // Once there is a group it owns the first item, so one delete per frame covers
                // everything. A frame with neither deletes null.
                delete (frame.group ? frame.group : frame.item);
            }
        }
    } cleanup { frames };

    // This frame is for the '(' that scanContentSpec has read already.
    frames.push(Frame { 0, 0, 0, 0, ContentSpecNode::Sequence, 0, currentReaderNum() });
    // StartGroup reads the first item, AfterFirstItem decides by the character that follows it,
    // and InGroup reads a separator and an item at a time. Each new item hangs in a node of its
    // own below the last one. (a,b,c) grows from Sequence(a, -) to Sequence(a, Sequence(b, -)) and
    // then to Sequence(a, Sequence(b, Sequence(c, -))). At the ')' the half-empty last node is
    // removed, which leaves Sequence(a, Sequence(b, c)).
    enum States { StartGroup, AfterFirstItem, InGroup } state = StartGroup;
    ContentSpecNode* done = 0;
    for (;;) {
        if (done) {
            // A nested group has ended: it is the next item of its parent.
            const Frame finished = frames.pop();
            // That was the outermost group. Its boundary check is made by scanContentSpec, and the
            // cleanup finds no frame left to delete.
            if (frames.empty())
                return done;
            Frame& parent = frames.top();
            if (!parent.group) {
                // The parent has seen no separator yet, so the nested group is its first item,
                // like the inner one in ((a,b),c).
                parent.item = done;
                state = AfterFirstItem;
            } else {
                // The finished group is in no frame at this point, so the holder has to delete it
                // if the new node cannot be allocated.
                SpecHolder item(done);
                ContentSpecNode* const node = makeParent(parent.type, done, fMemoryManager);
                item.release();
                parent.last->setSecond(node);
                parent.previous = parent.last;
                parent.last = node;
                state = InGroup;
            }
            done = 0;
            if (currentReaderNum() != finished.openReader && validating())
                fScanner->getValidator()->emitError(XMLValid::PartialMarkupParameterEntityReplacementText);
            continue;
        }

        // Taken anew in each round. Where a frame is pushed below, the round ends at once, so this
        // reference is not used after the stack has changed.
        Frame& frame = frames.top();
        if (state == StartGroup) {
            checkForPERef(false, false, true);
            if (fReaderMgr->skippedChar(chOpenParen)) {
                frames.push(Frame { 0, 0, 0, 0, ContentSpecNode::Sequence, 0, currentReaderNum() });
                continue;
            }
            if (!getName(bufToUse)) {
                fScanner->emitError(XMLErrs::ExpectedElementName);
                return 0;
            }
            frame.item = makeElementLeaf(bufToUse.terminatedText());
            // The leaf is already in the frame here, because expanding a reference may throw and
            // the cleanup then deletes it.
            const bool gotSpace = checkForPERef(false, false, true);
            ContentSpecNode* const leaf = frame.item;
            // applyRepetition takes the leaf and deletes it on an exception. The frame has to let
            // go of it first, or the cleanup would delete it a second time.
            frame.item = 0;
            frame.item = applyRepetition(leaf);
            // A changed pointer means that a mark was found. "a +" is read like "a+", but the
            // space between them is reported.
            if (frame.item != leaf && gotSpace)
                fScanner->emitError(XMLErrs::UnexpectedWhitespace);
            state = AfterFirstItem;
        } else if (state == AfterFirstItem) {
            checkForPERef(false, false, true);
            const XMLCh next = fReaderMgr->peekNextChar();
            if (next == chCloseParen) {
                fReaderMgr->getNextChar();
                // As with the leaf above, the frame gives the item up before applyRepetition takes
                // it. A group with a single item, such as (a)?, needs no group node: the item is
                // wrapped directly.
                ContentSpecNode* const item = frame.item;
                frame.item = 0;
                done = applyRepetition(item);
            } else if (next == chComma || next == chPipe) {
                // The separator is peeked at and not read. The InGroup state meets it again in the
                // next round, matches it with frame.separator and reads the item after it.
                frame.type = next == chComma ? ContentSpecNode::Sequence : ContentSpecNode::Choice;
                frame.separator = next;
                frame.group = makeParent(frame.type, frame.item, fMemoryManager);
                frame.item = 0;
                frame.last = frame.group;
                state = InGroup;
            } else {
                fScanner->emitError(XMLErrs::ExpectedCharacters);
                return 0;
            }
        } else {
            const XMLCh next = fReaderMgr->peekNextChar();
            if (next == chPercent) {
                checkForPERef(false, false, true);
            } else if (next && isWhitespace(next)) {
                fReaderMgr->skipPastSpaces();
            } else if (next == chCloseParen) {
                fReaderMgr->getNextChar();
                // The last node got no second item: its first child takes
                // its place.
                if (!frame.last->getSecond()) {
                    // In (a,b,c) the last node is Sequence(c, -), and only is c. With adoption of
                    // the first child turned off, setSecond on the node before can replace that
                    // last node without losing c.
                    ContentSpecNode* const only = frame.last->getFirst();
                    frame.last->setAdoptFirst(false);
                    if (frame.previous) {
                        frame.previous->setSecond(only);
                    } else {
                        delete frame.group;
                        frame.group = only;
                    }
                }
                ContentSpecNode* const group = frame.group;
                frame.group = 0;
                done = applyRepetition(group);
            } else if (next == frame.separator) {
                // The type was fixed by the group's first separator, so each later item is joined
                // by the same kind of node.
                fReaderMgr->getNextChar();
                checkForPERef(false, false, true);
                if (fReaderMgr->skippedChar(chOpenParen)) {
                    frames.push(Frame { 0, 0, 0, 0, ContentSpecNode::Sequence, 0, currentReaderNum() });
                    // The nested group starts from the beginning, while this group's state is
                    // worked out again from its frame when the nested one has ended.
                    state = StartGroup;
                    continue;
                }
                if (!getName(bufToUse)) {
                    fScanner->emitError(XMLErrs::ExpectedElementName);
                    return 0;
                }
                ContentSpecNode* const leaf = applyRepetition(makeElementLeaf(bufToUse.terminatedText()));
                ContentSpecNode* const node = makeParent(frame.type, leaf, fMemoryManager);
                frame.last->setSecond(node);
                frame.previous = frame.last;
                frame.last = node;
            } else {
                // A group keeps to one separator: in (a,b|c) the '|' arrives here, as does any
                // character that is neither a separator nor the closing parenthesis. The message
                // depends on which separator the group uses.
                if (frame.type == ContentSpecNode::Sequence)
                    fScanner->emitError(XMLErrs::ExpectedCharactersCloseParenthesisContentModel,
                        elemDecl.getFullName());
                else
                    fScanner->emitError(XMLErrs::ExpectedCharacters2);
                return 0;
            }
        }
    }
}

// ---------------------------------------------------------------------------
//  Attribute-list declarations
// ---------------------------------------------------------------------------

// The white space and the name that open an attribute-list or notation
// declaration; false after the declaration was reported and skipped.
bool DTDScanner::scanDeclName(XMLBuffer& toFill, const XMLErrs::Codes noName)
{
    // Unlike in an element declaration, a missing space ends the whole declaration here.
    if (!checkForPERef(true, false, true)) {
        skipDecl(XMLErrs::ExpectedWhitespace);
        return false;
    }
    if (!getName(toFill)) {
        skipDecl(noName);
        return false;
    }
    return true;
}

void DTDScanner::scanAttListDecl()
{
    ScopedBufferBid nameBid(fBufMgr);
    XMLBuffer& name = nameBid.buffer();
    if (!scanDeclName(name, XMLErrs::ExpectedElementName))
        return;

    // An attribute list may come before its element's declaration, or name an element that has
    // none. This makes sure that there is a declaration to hang the attributes on.
    DTDElementDecl* const elemDecl = mentionedElemDecl(name.terminatedText(), XMLElementDecl::FromAttList);
    if (fDocTypeHandler)
        fDocTypeHandler->startAttList(*elemDecl);

    ScopedBufferBid bufBid(fBufMgr);
    XMLBuffer& buf = bufBid.buffer();
    bool seenID = false;
    for (;;) {
        const XMLCh next = fReaderMgr->peekNextChar();
        if (!next && fReaderMgr->atEOF())
            ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);

        if (next == chCloseAngle) {
            fReaderMgr->getNextChar();
            break;
        }
        if (next && isWhitespace(next)) {
            if (fDocTypeHandler)
                collectSpaces();
            else
                fReaderMgr->skipPastSpaces();
        } else if (next == chPercent) {
            fReaderMgr->getNextChar();
            // The reference stands inside a declaration, so an external entity is pushed and not
            // scanned as a subset, and its end raises no exception. The attribute definitions in
            // it are read by the rounds that follow.
            expandPERef(false, false, true, false);
        } else {
            const DTDAttDef* const attDef = scanAttDef(*elemDecl, buf);
            // The error has been reported. The rest of the list is given up, the attributes read
            // before it stay, and the handler still gets its endAttList call.
            if (!attDef) {
                skipPastChar(chCloseAngle);
                break;
            }
            if (validating() && attDef->getType() == XMLAttDef::ID) {
                if (seenID)
                    fScanner->getValidator()->emitError(XMLValid::ElementMoreOneIDAttribute, elemDecl->getFullName());
                seenID = true;
            }
        }
    }

    if (fDocTypeHandler)
        fDocTypeHandler->endAttList(*elemDecl);
}

namespace {

// xml:space may only be declared as an enumeration of "default",
// "preserve", or both.
bool isLegalXmlSpace(const XMLAttDef& attDef)
{
    static const XMLCh defaultText[] = { 'd', 'e', 'f', 'a', 'u', 'l', 't', 0 };
    static const XMLCh preserveText[] = { 'p', 'r', 'e', 's', 'e', 'r', 'v', 'e', 0 };
    if (attDef.getType() != XMLAttDef::Enumeration || !attDef.getEnumValues())
        return false;
    // The text holds the tokens separated by single spaces, which is how scanEnumeration builds
    // it.
    RefArrayVectorOf<XMLCh>* const tokens = XMLString::tokenizeString(attDef.getEnumValues());
    Janitor<RefArrayVectorOf<XMLCh>> janTokens(tokens);
    const unsigned int count = tokens->size();
    if (count < 1 || count > 2)
        return false;
    bool gotDefault = false;
    bool gotPreserve = false;
    for (unsigned int index = 0; index < count; ++index) {
        const XMLCh* const token = tokens->elementAt(index);
        // Order does not matter, so (default|preserve) and (preserve|default) both pass. In
        // (default|default) the second token finds gotDefault already set, matches neither test
        // and makes the result false.
        if (XMLString::equals(token, defaultText) && !gotDefault)
            gotDefault = true;
        else if (XMLString::equals(token, preserveText) && !gotPreserve)
            gotPreserve = true;
        else
            return false;
    }
    return true;
}

// Whether a token of an enumeration text comes twice; a hash set of the
// tokens keeps the cost linear in the text.
bool hasRepeatedToken(const XMLCh* const list, MemoryManager* const manager)
{
    if (!list)
        return false;
    RefArrayVectorOf<XMLCh>* const tokens = XMLString::tokenizeString(list);
    Janitor<RefArrayVectorOf<XMLCh>> janTokens(tokens);
    const unsigned int count = tokens->size();
    // Setting the lowest bit makes the table size odd and keeps it above zero even for a list
    // without tokens.
    ValueHashTableOf<bool> seen(count | 1, manager);
    for (unsigned int index = 0; index < count; ++index) {
        XMLCh* const token = tokens->elementAt(index);
        if (seen.containsKey(token))
            return true;
        // The keys are the vector's own strings. Its janitor is declared before the table and so
        // is destroyed after it.
        seen.put(token, true);
    }
    return false;
}

constexpr XMLCh gXmlSpaceName[] = { 'x', 'm', 'l', ':', 's', 'p', 'a', 'c', 'e', 0 };

} // namespace

DTDAttDef* DTDScanner::scanAttDef(DTDElementDecl& parentElem, XMLBuffer& bufToUse)
{
    // Returns the definition, or null after an error that has been reported; scanAttListDecl then
    // gives up the list.
    checkForPERef(false, false, true);
    if (!getName(bufToUse)) {
        fScanner->emitError(XMLErrs::ExpectedAttributeName);
        return 0;
    }

    DTDAttDef* attDef = parentElem.getAttDef(bufToUse.terminatedText());
    bool isIgnored = false;
    if (attDef) {
        fScanner->emitError(
            XMLErrs::AttributeAlreadyDeclaredElement, bufToUse.terminatedText(), parentElem.getFullName());
        // The repeat is read into the scratch definition; the element
        // keeps the first.
        if (!fScratchAttDef) {
            fScratchAttDef = new (fMemoryManager) DTDAttDef(fMemoryManager);
            fScratchAttDef->setId(fNextAttrId++);
        }
        // Name, type, default and values are set back one by one, so a repeat that breaks off
        // early shows nothing of the repeat before it.
        fScratchAttDef->setName(bufToUse.terminatedText());
        fScratchAttDef->setType(XMLAttDef::CDATA);
        fScratchAttDef->setDefType(XMLAttDef::Implied);
        fScratchAttDef->setValue(0);
        fScratchAttDef->setEnumValues(0);
        attDef = fScratchAttDef;
        isIgnored = true;
    } else {
        attDef = new (fMemoryManager)
            DTDAttDef(bufToUse.terminatedText(), XMLAttDef::CDATA, XMLAttDef::Implied, fMemoryManager);
        attDef->setId(fNextAttrId++);
        attDef->setExternalDecl(isExternalHere());
        // Added before its type and default are read. If the declaration breaks off later, the
        // attribute stays on the element with whatever was set by then, starting from CDATA and
        // Implied.
        parentElem.addAttDef(attDef);
    }

    if (!checkForPERef(true, false, true))
        fScanner->emitError(XMLErrs::ExpectedWhitespace);

    XMLAttDef::AttTypes type;
    if (skippedString(XMLUni::fgCDATAString)) {
        type = XMLAttDef::CDATA;
    } else if (skippedString(XMLUni::fgIDString)) {
        // ID, IDREF and IDREFS begin alike, so the keyword is read in pieces: for IDREFS first
        // "ID", then "REF", then the 'S'. Testing ID as a whole word first would leave "REFS"
        // unread.
        if (skippedString(XMLUni::fgRefString))
            type = fReaderMgr->skippedChar(XMLCh('S')) ? XMLAttDef::IDREFS : XMLAttDef::IDREF;
        else
            type = XMLAttDef::ID;
    } else if (skippedString(XMLUni::fgEntitString)) {
        // ENTITY and ENTITIES part after their common beginning, which has been read; what follows
        // decides between them.
        if (fReaderMgr->skippedChar(XMLCh('Y'))) {
            type = XMLAttDef::ENTITY;
        } else if (skippedString(XMLUni::fgIESString)) {
            type = XMLAttDef::ENTITIES;
        } else {
            fScanner->emitError(
                XMLErrs::ExpectedTypeCDATAIDNMTOKENAttribute, attDef->getFullName(), parentElem.getFullName());
            return 0;
        }
    } else if (skippedString(XMLUni::fgNmTokenString)) {
        type = fReaderMgr->skippedChar(XMLCh('S')) ? XMLAttDef::NMTOKENS : XMLAttDef::NMTOKEN;
    } else if (skippedString(XMLUni::fgNotationString)) {
        if (!checkForPERef(true, false, true))
            fScanner->emitError(XMLErrs::ExpectedWhitespace);
        type = XMLAttDef::NOTATION;
        attDef->setType(type);
        if (!scanEnumeration(*attDef, bufToUse, true))
            return 0;
        // scanEnumeration has refilled the buffer with the list, so the attribute's name is no
        // longer in it. Later messages take the name from the definition.
        attDef->setEnumValues(bufToUse.terminatedText());
    } else if (fReaderMgr->skippedChar(chOpenParen)) {
        type = XMLAttDef::Enumeration;
        attDef->setType(type);
        if (!scanEnumeration(*attDef, bufToUse, false))
            return 0;
        attDef->setEnumValues(bufToUse.terminatedText());
    } else {
        fScanner->emitError(
            XMLErrs::ExpectedTypeCDATAIDNMTOKENAttribute, attDef->getFullName(), parentElem.getFullName());
        return 0;
    }
    // Has to be set before scanDefaultDecl, which hands the type on to scanAttValue; there it
    // decides whether the spaces in the default value are collapsed.
    attDef->setType(type);

    if (!checkForPERef(true, false, true))
        fScanner->emitError(XMLErrs::ExpectedWhitespace);
    scanDefaultDecl(*attDef);

    if (validating()) {
        // A default or fixed value would give the same ID to every element that leaves the
        // attribute out, so an ID attribute has to be implied or required.
        if (type == XMLAttDef::ID && attDef->getDefType() != XMLAttDef::Implied
            && attDef->getDefType() != XMLAttDef::Required)
            fScanner->getValidator()->emitError(XMLValid::IDAttributesMustIMPLIEDREQUIRED, attDef->getFullName());
        if (XMLString::equals(attDef->getFullName(), gXmlSpaceName) && !isLegalXmlSpace(*attDef))
            fScanner->getValidator()->emitError(XMLValid::IllegalXmlSpaceDeclaration);
        // The names of a notation list and the tokens of an enumeration
        // must all differ.
        if ((type == XMLAttDef::NOTATION || type == XMLAttDef::Enumeration)
            && hasRepeatedToken(attDef->getEnumValues(), fMemoryManager))
            fScanner->getValidator()->emitError(
                XMLValid::AttributeDoesNotMatchDefinedEnumeration, attDef->getFullName());
    }

    // Repeats are passed on as well, with isIgnored set, so a handler has to test the flag before
    // it stores a definition.
    if (fDocTypeHandler)
        fDocTypeHandler->attDef(parentElem, *attDef, isIgnored);
    // This may be the scratch definition, whose contents the next repeat overwrites.
    return attDef;
}

bool DTDScanner::scanEnumeration(const DTDAttDef& attDef, XMLBuffer& toFill, const bool notation)
{
    toFill.clear();
    checkForPERef(false, false, true);
    // For a notation list the '(' is still ahead. For an enumeration the caller has read it, as it
    // was the sign by which the type was recognised.
    if (notation && !fReaderMgr->skippedChar(chOpenParen))
        fScanner->emitError(XMLErrs::ExpectedOpenParenthesis);

    ScopedBufferBid nameBid(fBufMgr);
    XMLBuffer& name = nameBid.buffer();
    for (;;) {
        checkForPERef(false, false, true);
        // A notation list holds names, while an enumeration holds name tokens, which may start
        // with a digit; hence the flag.
        if (!getName(name, !notation)) {
            fScanner->emitError(XMLErrs::ExpectedEnumerationValueAttribute, attDef.getFullName());
            return false;
        }
        // The tokens are joined by single spaces whatever the spacing in the source. "(a | b)"
        // gives "a b": a, then the space once no ')' follows, then b, then the return at the ')'.
        toFill.append(name.terminatedText(), name.length());
        checkForPERef(false, false, true);
        if (fReaderMgr->skippedChar(chCloseParen))
            return true;
        toFill.append(chSpace);
        if (!fReaderMgr->skippedChar(chPipe)) {
            fScanner->emitError(XMLErrs::ExpectedEnumerationSeparatorClosingParen);
            return false;
        }
    }
}

void DTDScanner::scanDefaultDecl(DTDAttDef& toFill)
{
    if (skippedString(XMLUni::fgRequiredString)) {
        toFill.setDefType(XMLAttDef::Required);
        return;
    }
    if (skippedString(XMLUni::fgImpliedString)) {
        toFill.setDefType(XMLAttDef::Implied);
        return;
    }
    if (skippedString(XMLUni::fgFixedString)) {
        if (fReaderMgr->skippedSpace())
            fReaderMgr->skipPastSpaces();
        else
            fScanner->emitError(XMLErrs::ExpectedWhitespace);
        toFill.setDefType(XMLAttDef::Fixed);
    } else {
        // No keyword means a plain default value, which is still to be read below, just as after
        // #FIXED.
        toFill.setDefType(XMLAttDef::Default);
    }

    checkForPERef(false, false, true);
    ScopedBufferBid valueBid(fBufMgr);
    XMLBuffer& value = valueBid.buffer();
    if (!scanAttValue(toFill.getFullName(), value, toFill.getType()))
        fScanner->emitError(XMLErrs::ExpectedDefaultAttributeDeclarationAssumingIMPLIED);
    toFill.setValue(value.terminatedText());
}

// Reads a quoted default value, expands the references in it and normalises its white space by
// type. False is returned if no quote comes first or if the entity that held the opening quote
// ends before the value does.
bool DTDScanner::scanAttValue(const XMLCh* const attrName, XMLBuffer& toFill, const XMLAttDef::AttTypes type)
{
    toFill.clear();
    XMLCh quote;
    if (!fReaderMgr->skipIfQuote(quote))
        return false;
    const unsigned int valueReader = currentReaderNum();

    // Values of every type but CDATA lose leading and trailing spaces, and
    // each inner run becomes one space. White space as written counts as a
    // space; a reference's tab or line end is a character like any other.
    const bool collapse = type != XMLAttDef::CDATA;
    bool inSpaces = false;
    bool wroteNonSpace = false;
    bool gotLeadingSurrogate = false;
    for (;;) {
        try {
            for (;;) {
                // A CDATA value keeps runs of plain characters as they are.
                if (!collapse && !gotLeadingSurrogate && fReaderMgr->moveAttValueRun(toFill, quote))
                    continue;

                XMLCh nextCh = fReaderMgr->getNextChar();
                XMLCh secondCh = 0;
                bool escaped = false;
                if (!nextCh && fReaderMgr->atEOF())
                    ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);

                if (nextCh == quote) {
                    // Reader numbers rise with every push. An equal number means the closing
                    // quote. A higher one means that the quote stands in the text of an entity
                    // referenced in the value, where it is data. A lower one means that the reader
                    // with the opening quote is gone.
                    const unsigned int here = currentReaderNum();
                    if (here == valueReader)
                        return true;
                    if (here < valueReader) {
                        fScanner->emitError(XMLErrs::PartialMarkupEntityValue);
                        return false;
                    }
                } else if (nextCh == chAmpersand) {
                    // After a push the entity's text is read by the next rounds, and a failed
                    // reference is left out of the value. In both cases there is no character to
                    // append now.
                    if (scanEntityRef(nextCh, secondCh, escaped) != EntityReturned) {
                        gotLeadingSurrogate = false;
                        continue;
                    }
                }

                // A character that came through a reference has been checked already and is data:
                // &#60; does not set off the error for '<' below, and a character above 0xFFFF
                // arrives as a complete pair in nextCh and secondCh.
                if (!escaped) {
                    if (isLeadingSurrogate(nextCh)) {
                        if (gotLeadingSurrogate)
                            fScanner->emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
                        else
                            gotLeadingSurrogate = true;
                    } else {
                        if (gotLeadingSurrogate) {
                            if (!isTrailingSurrogate(nextCh))
                                fScanner->emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
                        } else if (!isXMLChar(nextCh)) {
                            XMLCh hex[16];
                            XMLString::binToText(static_cast<unsigned int>(nextCh), hex, 8, 16);
                            fScanner->emitError(XMLErrs::InvalidCharacterAttributeValueUnicode0x, attrName, hex);
                        }
                        gotLeadingSurrogate = false;
                    }
                    // Since the text of entities passes through this loop too, a '<' in an
                    // entity's replacement text is reported just like one written in the value.
                    if (nextCh == chOpenAngle)
                        fScanner->emitError(XMLErrs::CharacterCannotUsedAttributeExceptThrough, attrName);
                }

                if (collapse) {
                    if (nextCh == chSpace || (!escaped && isWhitespace(nextCh))) {
                        inSpaces = true;
                        continue;
                    }
                    // The space is held back until another character follows. From "  a  b " the
                    // leading run is dropped as nothing was written yet, the inner run becomes one
                    // space before b, and the trailing run is not written at all, which gives "a
                    // b".
                    if (inSpaces && wroteNonSpace)
                        toFill.append(chSpace);
                    inSpaces = false;
                    wroteNonSpace = true;
                } else if (!escaped && (nextCh == chTab || nextCh == chLF || nextCh == chCR)) {
                    // In a CDATA value every tab or line end becomes a space of its own, so a run
                    // keeps its length.
                    nextCh = chSpace;
                }
                toFill.append(nextCh);
                if (secondCh)
                    toFill.append(secondCh);
            }
        } catch (const EndOfEntityException&) {
            // The value goes on in the enclosing text. A surrogate pair cannot be split between
            // two entities, so a waiting first half is forgotten.
            gotLeadingSurrogate = false;
        }
    }
}

// After '&' in an attribute value.
int DTDScanner::scanEntityRef(XMLCh& firstCh, XMLCh& secondCh, bool& escaped)
{
    escaped = false;
    secondCh = 0;
    // The reference has to end in the same entity that held its '&', which is checked once the
    // rest has been read.
    const unsigned int curReader = currentReaderNum();

    if (fReaderMgr->skippedChar(chPound)) {
        if (!scanCharRef(firstCh, secondCh))
            return EntityFailed;
        if (curReader != currentReaderNum())
            fScanner->emitError(XMLErrs::PartialMarkupEntityValue);
        escaped = true;
        return EntityReturned;
    }

    ScopedBufferBid nameBid(fBufMgr);
    XMLBuffer& name = nameBid.buffer();
    if (!getName(name)) {
        fScanner->emitError(XMLErrs::ExpectedEntityNameReference);
        return EntityFailed;
    }
    if (!fReaderMgr->skippedChar(chSemiColon))
        fScanner->emitError(XMLErrs::UnterminatedEntityReference, name.terminatedText());
    if (curReader != currentReaderNum())
        fScanner->emitError(XMLErrs::PartialMarkupEntityValue);

    DTDEntityDecl* const decl = fGrammar->getEntityDecl(name.terminatedText());
    if (!decl) {
        // Without a declaration this is an error only if none can exist in text that was not read.
        // expandPERef clears the scanner's mark for that, after which the case counts as one of
        // validity.
        if (fScanner->getStandalone() || fScanner->getNoExternalDTD())
            fScanner->emitError(XMLErrs::EntityNotFound, name.terminatedText());
        else if (validating())
            fScanner->getValidator()->emitError(XMLValid::EntityNotFound, name.terminatedText());
        return EntityFailed;
    }

    if (fScanner->getStandalone() && !decl->isDeclaredInIntSubset())
        fScanner->emitError(XMLErrs::ReferenceExternalEntityDeclarationNotAllowed, name.terminatedText());

    if (decl->isSpecialChar()) {
        // A predefined entity stands for one character. Marking it as escaped keeps scanAttValue
        // from treating a '<' or '&' got this way as markup.
        firstCh = decl->getValue()[0];
        escaped = true;
        return EntityReturned;
    }

    if (decl->isExternal()) {
        // An external entity is never opened from an attribute value: the
        // reference is refused without asking for its text.
        if (decl->isUnparsed())
            fScanner->emitError(XMLErrs::UnparsedEntityReferencesNotValidHere, name.terminatedText());
        else
            fScanner->emitError(XMLErrs::ExternalEntitiesCannotReferredFromAttribute, name.terminatedText());
        return EntityFailed;
    }

    // scanAttValue reads the entity's text as part of the value, so references inside it are
    // expanded in turn and its white space is normalised too.
    XMLReader* const reader = fReaderMgr->createIntEntReader(decl->getName(), XMLReader::RefFromNonLiteral,
        XMLReader::TypeGeneral, decl->getValue(), decl->getValueLen(), false, fScanner->getCalculateSrcOfs());
    if (!fReaderMgr->pushReader(reader, decl)) {
        fScanner->emitPushRefused(decl->getName());
        return EntityFailed;
    }
    return EntityPushed;
}

// After "&#". The value saturates past the last code point, so no number
// of digits wraps it round to a legal character.
bool DTDScanner::scanCharRef(XMLCh& first, XMLCh& second)
{
    second = 0;
    unsigned int radix = 10;
    if (fReaderMgr->skippedChar(chLatin_x)) {
        radix = 16;
    } else if (fReaderMgr->skippedChar(chLatin_X)) {
        fScanner->emitError(XMLErrs::HexRadixCharacterRefsMustUse);
        radix = 16;
    }

    const unsigned int kPastLastCodePoint = 0x110000;
    unsigned int value = 0;
    bool gotChar = false;
    for (;;) {
        const XMLCh next = fReaderMgr->peekNextChar();
        if (!next && fReaderMgr->atEOF())
            ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);
        if (next == chSemiColon) {
            fReaderMgr->getNextChar();
            break;
        }

        unsigned int digit;
        if (next >= chDigit_0 && next <= chDigit_9) {
            digit = next - chDigit_0;
        } else if (next >= chLatin_A && next <= chLatin_F) {
            digit = next - chLatin_A + 10;
        } else if (next >= chLatin_a && next <= chLatin_f) {
            digit = next - chLatin_a + 10;
        } else {
            fScanner->emitError(
                gotChar ? XMLErrs::UnterminatedCharacterReference : XMLErrs::ExpectedFollowedNumericCharacterValue);
            return false;
        }
        gotChar = true;

        // Hex letters are recognised in a decimal reference as well, reported and left out. &#6A5;
        // reports the A, reads on and yields 65, the letter A.
        if (digit >= radix) {
            const XMLCh digitText[2] = { next, 0 };
            fScanner->emitError(XMLErrs::NotValidDigitIndicatedRadix, digitText);
        } else {
            // Before this step the value is at most 0x110000, and 0x110000 * 16 + 15 is 0x110000F,
            // which fits into 32 bits. The sum cannot wrap before it is cut back.
            value = value * radix + digit;
            if (value > kPastLastCodePoint)
                value = kPastLastCodePoint;
        }
        fReaderMgr->getNextChar();
    }

    // Such a code point needs two UTF-16 units. For 0x1F600 the rest after the subtraction is
    // 0xF600; its upper bits, 0x3D, give 0xD83D, and its lower ten bits, 0x200, give 0xDE00.
    if (value >= 0x10000 && value <= 0x10FFFF) {
        value -= 0x10000;
        first = static_cast<XMLCh>(0xD800 + (value >> 10));
        second = static_cast<XMLCh>(0xDC00 + (value & 0x3FF));
        return true;
    }
    // The values 0xFFFE, 0xFFFF and the saturated 0x110000 pass neither range test and end in the
    // error below. For the others the reader decides, and control characters it would not take as
    // plain text are accepted here by reference.
    if (value <= 0xFFFD) {
        first = static_cast<XMLCh>(value);
        const XMLReader* const reader = fReaderMgr->getCurrentReader();
        if (reader && (reader->isXMLChar(first) || reader->isControlChar(first)))
            return true;
    }
    fScanner->emitError(XMLErrs::InvalidCharacterReference);
    return false;
}

// ---------------------------------------------------------------------------
//  Entity and notation declarations
// ---------------------------------------------------------------------------

void DTDScanner::scanEntityDecl()
{
    // Skips white space and nothing else: a '%' after it marks a parameter-entity declaration, and
    // checkForPERef would take it for the start of a reference.
    if (!fReaderMgr->skipPastSpaces())
        fScanner->emitError(XMLErrs::ExpectedWhitespace);

    const bool isPEDecl = fReaderMgr->skippedChar(chPercent);
    if (isPEDecl && !checkForPERef(true, false, true))
        fScanner->emitError(XMLErrs::ExpectedWhitespace);

    ScopedBufferBid nameBid(fBufMgr);
    XMLBuffer& name = nameBid.buffer();
    if (!getName(name)) {
        skipDecl(XMLErrs::ExpectedParameterEntityName);
        return;
    }
    const XMLCh* const entName = name.terminatedText();
    if (fScanner->getDoNamespaces() && XMLString::indexOf(entName, chColon) != -1)
        fScanner->emitError(XMLErrs::ColonsNotAllowedNameWhenNamespaces);

    // Looked up in the pool of its own kind, so a parameter entity does not count as a repeat of a
    // general one with the same name.
    DTDEntityDecl* decl = isPEDecl ? fPEEntityDeclPool->getByKey(entName) : fGrammar->getEntityDecl(entName);
    bool isIgnored = false;
    if (decl) {
        // A repeat never replaces the first declaration; it is read into
        // the scratch declaration, emptied of the last repeat's text.
        if (!fScratchEntityDecl)
            fScratchEntityDecl = new (fMemoryManager) DTDEntityDecl(fMemoryManager);
        fScratchEntityDecl->setName(entName);
        fScratchEntityDecl->setValue(0);
        fScratchEntityDecl->setPublicId(0);
        fScratchEntityDecl->setSystemId(0);
        fScratchEntityDecl->setBaseURI(0);
        fScratchEntityDecl->setNotationName(0);
        decl = fScratchEntityDecl;
        isIgnored = true;
    } else {
        // The flag is false while an external entity is read, even if the reference to it stood in
        // the internal subset. What is declared there therefore counts as external for the
        // standalone checks.
        decl = new (fMemoryManager) DTDEntityDecl(entName, fInInternalSubset, fMemoryManager);
        if (isPEDecl)
            fPEEntityDeclPool->put(decl);
        else
            fGrammar->putEntityDecl(decl);
    }
    decl->setParameterEntity(isPEDecl);

    if (!checkForPERef(true, false, true))
        fScanner->emitError(XMLErrs::ExpectedWhitespace);

    // Expanding a reference inside the definition clears this flag in expandPERef. The value saved
    // here is put back on all three ways out, by an exception, after a failure and on success.
    const bool noExternalDTD = fScanner->getNoExternalDTD();
    if (isPEDecl)
        fScanner->setNoExternalDTD(false);
    bool defined;
    try {
        defined = scanEntityDef(*decl, isPEDecl);
    } catch (...) {
        fScanner->setNoExternalDTD(noExternalDTD);
        throw;
    }
    if (!defined) {
        skipPastChar(chCloseAngle);
        fScanner->setNoExternalDTD(noExternalDTD);
        fScanner->emitError(XMLErrs::ExpectedLiteralEntityValuePUBLICSYSTEM);
        return;
    }
    fScanner->setNoExternalDTD(noExternalDTD);

    checkForPERef(false, false, true);
    if (!fReaderMgr->skippedChar(chCloseAngle)) {
        skipDecl(XMLErrs::UnterminatedEntityDeclaration, decl->getName());
    }

    if (fDocTypeHandler)
        fDocTypeHandler->entityDecl(*decl, isPEDecl, isIgnored);
}

// The system id of the nearest external entity, or null.
const XMLCh* DTDScanner::nearestBaseURI() const
{
    ReaderMgr::LastExtEntityInfo info;
    fReaderMgr->getLastExtEntityInfo(info);
    // An empty system id counts as none.
    return info.systemId && *info.systemId ? info.systemId : 0;
}

bool DTDScanner::scanEntityDef(DTDEntityDecl& decl, const bool isPEDecl)
{
    // A quote means that the text itself is given. Anything else has to be an external id, after
    // which a general entity may name a notation.
    const XMLCh first = fReaderMgr->peekNextChar();
    if (first == chDoubleQuote || first == chSingleQuote) {
        ScopedBufferBid valueBid(fBufMgr);
        XMLBuffer& value = valueBid.buffer();
        if (!scanEntityLiteral(value, isPEDecl))
            return false;
        decl.setValue(value.terminatedText());
        return true;
    }

    ScopedBufferBid pubBid(fBufMgr);
    ScopedBufferBid sysBid(fBufMgr);
    XMLBuffer& publicId = pubBid.buffer();
    XMLBuffer& systemId = sysBid.buffer();
    bool systemGiven;
    if (!scanId(publicId, systemId, FullExternalId, &systemGiven))
        return false;
    decl.setPublicId(publicId.empty() ? 0 : publicId.terminatedText());
    // The buffer is empty both for SYSTEM "" and when no system literal was given. The flag tells
    // the two apart: the first stores an empty string, the second null.
    decl.setSystemId(systemGiven ? systemId.terminatedText() : 0);
    decl.setBaseURI(nearestBaseURI());

    const bool gotSpaces = checkForPERef(false, false, true);
    if (isPEDecl) {
        // Nothing but the '>' can follow directly, and scanEntityDecl checks for that.
        if (!gotSpaces)
            return true;
        if (skippedString(XMLUni::fgNDATAString)) {
            // A notation is no part of a parameter entity: the rest of
            // the declaration is skipped to its '>'.
            fScanner->emitError(XMLErrs::NDATANotLegalParameterEntities);
            // The result is true because the definition itself was read. scanEntityDecl then finds
            // no '>' next, reports the declaration as unterminated and does the skipping.
            return true;
        }
    }

    if (fReaderMgr->peekNextChar() == chCloseAngle)
        return true;

    // Missing spaces and a missing keyword are reported, but the notation name is still tried.
    // Only when there is no name does the definition fail.
    if (!gotSpaces)
        fScanner->emitError(XMLErrs::ExpectedWhitespace);
    if (!skippedString(XMLUni::fgNDATAString))
        fScanner->emitError(XMLErrs::ExpectedNDATA);
    if (!checkForPERef(true, false, true))
        fScanner->emitError(XMLErrs::ExpectedWhitespace);

    ScopedBufferBid notationBid(fBufMgr);
    XMLBuffer& notation = notationBid.buffer();
    if (!getName(notation)) {
        fScanner->emitError(XMLErrs::ExpectedNotationName);
        return false;
    }
    // No check is made here whether the notation exists, as it may be declared further on.
    decl.setNotationName(notation.terminatedText());
    return true;
}

bool DTDScanner::scanEntityLiteral(XMLBuffer& toFill, const bool)
{
    toFill.clear();
    XMLCh quote;
    if (!fReaderMgr->skipIfQuote(quote))
        return false;
    const unsigned int literalReader = currentReaderNum();

    ScopedBufferBid nameBid(fBufMgr);
    XMLBuffer& name = nameBid.buffer();
    bool gotLeadingSurrogate = false;
    for (;;) {
        // After the first half of a surrogate pair the shortcut is left out, because the next
        // character has to be tested as the second half.
        if (!gotLeadingSurrogate && takeLiteralRun(toFill, quote))
            continue;

        const XMLCh nextCh = fReaderMgr->getNextChar();
        if (!nextCh && fReaderMgr->atEOF()) {
            fScanner->emitError(XMLErrs::UnterminatedEntityLiteral);
            ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);
        }

        // A quote ends the literal only in the reader that held the opening one. From the text of
        // a parameter entity expanded in the literal it is an ordinary character.
        if (nextCh == quote && currentReaderNum() == literalReader)
            return true;

        if (nextCh == chPercent) {
            // The entity's text is read by this same loop and becomes part of the value. In the
            // internal subset the third argument makes expandPERef report the reference, since it
            // stands inside a declaration.
            expandPERef(false, true, true, false);
            continue;
        }

        if (nextCh == chAmpersand) {
            // Character references are replaced at once, general ones are kept for when the entity
            // is used. The literal "&#65;&b;" is stored as "A&b;".
            if (fReaderMgr->skippedChar(chPound)) {
                XMLCh first;
                XMLCh second;
                gotLeadingSurrogate = false;
                if (scanCharRef(first, second)) {
                    toFill.append(first);
                    if (second)
                        toFill.append(second);
                }
                continue;
            }
            // A general entity reference stays in the value as written.
            toFill.append(chAmpersand);
            if (!getName(name)) {
                fScanner->emitError(XMLErrs::ExpectedEntityNameReference);
                continue;
            }
            toFill.append(name.terminatedText(), name.length());
            if (!fReaderMgr->skippedChar(chSemiColon))
                fScanner->emitError(XMLErrs::UnterminatedEntityReference, name.terminatedText());
            // Appended even if it was missing in the source, so the stored value holds a complete
            // reference.
            toFill.append(chSemiColon);
            continue;
        }

        if (isLeadingSurrogate(nextCh)) {
            if (gotLeadingSurrogate)
                fScanner->emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
            else
                gotLeadingSurrogate = true;
            toFill.append(nextCh);
            continue;
        }
        if (gotLeadingSurrogate) {
            if (!isTrailingSurrogate(nextCh))
                fScanner->emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
        } else if (!isXMLChar(nextCh)) {
            emitInvalidChar(XMLErrs::InvalidCharacterUnicode0x, nextCh);
            // Goes on to the closing quote before giving up. The caller then skips to the next
            // '>', which would otherwise be found too early if the literal held one.
            fReaderMgr->skipQuotedString(quote);
            return false;
        }
        gotLeadingSurrogate = false;
        toFill.append(nextCh);
    }
}

// Appends the characters of an entity literal that the current reader has
// buffered and that stand for themselves: plain characters up to a
// reference, a quote or a line end. False when there were none.
bool DTDScanner::takeLiteralRun(XMLBuffer& toFill, const XMLCh quote)
{
    XMLReader* const reader = fReaderMgr->getCurrentReader();
    if (!reader)
        return false;
    // Just what is already in the buffer is looked at. If that is nothing, the result is false and
    // the caller's getNextChar fetches more.
    unsigned int avail;
    const XMLCh* const chars = reader->getBuffered(avail);
    const XMLByte* const table = reader->getCharTable();
    unsigned int count = 0;
    while (count < avail) {
        const XMLCh ch = chars[count];
        // The percent sign, the quote and the two extra line ends are tested by hand because the
        // table's flag for plain content does not settle them. They are left for the caller's
        // loop, which expands references, compares readers for the quote and reads line ends
        // through the reader manager.
        if (!(table[ch] & XMLChar1_0::fgPlainContentFlag) || ch == chPercent || ch == quote || ch == chNEL
            || ch == chLineSeparator)
            break;
        ++count;
    }
    if (!count)
        return false;
    toFill.append(chars, count);
    // Has to match the count just appended, or characters would be read twice or lost.
    reader->skipBuffered(count);
    return true;
}

void DTDScanner::scanNotationDecl()
{
    ScopedBufferBid nameBid(fBufMgr);
    XMLBuffer& name = nameBid.buffer();
    if (!scanDeclName(name, XMLErrs::ExpectedNotationName))
        return;
    if (fScanner->getDoNamespaces() && XMLString::indexOf(name.terminatedText(), chColon) != -1)
        fScanner->emitError(XMLErrs::ColonsNotAllowedNameWhenNamespaces);

    if (!checkForPERef(true, false, true)) {
        skipDecl(XMLErrs::ExpectedWhitespace);
        return;
    }

    ScopedBufferBid pubBid(fBufMgr);
    ScopedBufferBid sysBid(fBufMgr);
    XMLBuffer& publicId = pubBid.buffer();
    XMLBuffer& systemId = sysBid.buffer();
    bool systemGiven;
    // A notation may have a public id without a system id, unlike an external entity.
    if (!scanId(publicId, systemId, SystemIdOptional, &systemGiven)) {
        skipPastChar(chCloseAngle);
        return;
    }
    checkForPERef(false, false, true);

    XMLNotationDecl* decl = fGrammar->getNotationDecl(name.terminatedText());
    const bool isIgnored = decl != 0;
    if (decl) {
        // The first declaration stands. The ids of the repeat are dropped, and the handler gets
        // the first declaration again with isIgnored set, so it does not see what the repeat said.
        fScanner->emitError(XMLErrs::NotationAlreadyDeclared, name.terminatedText());
    } else {
        decl = new (fMemoryManager) XMLNotationDecl(name.terminatedText(),
            publicId.empty() ? 0 : publicId.terminatedText(), systemGiven ? systemId.terminatedText() : 0,
            nearestBaseURI(), fMemoryManager);
        fGrammar->putNotationDecl(decl);
    }

    if (fDocTypeHandler)
        fDocTypeHandler->notationDecl(*decl, isIgnored);

    // The handler has been told already, so a missing '>' is reported after the notation was
    // stored and passed on.
    checkForPERef(false, false, true);
    if (!fReaderMgr->skippedChar(chCloseAngle))
        fScanner->emitError(XMLErrs::UnterminatedNotationDeclaration);
}

// Reads SYSTEM with one literal or PUBLIC with one or two. FullExternalId asks for a system
// literal after the public one, SystemIdOptional lets it be left out, and PublicIdOnly refuses
// SYSTEM and stops after the public literal. False means that the error has been reported, and
// systemGiven becomes true only once a system literal was read to its closing quote.
bool DTDScanner::scanId(XMLBuffer& pubIdToFill, XMLBuffer& sysIdToFill, const IDTypes whatKind, bool* const systemGiven)
{
    pubIdToFill.clear();
    sysIdToFill.clear();
    bool unasked;
    // Bound to a local when the caller passed null, so the code below can set it without a test.
    bool& given = systemGiven ? *systemGiven : unasked;
    given = false;

    if (skippedString(XMLUni::fgSysIDString)) {
        if (whatKind == PublicIdOnly) {
            fScanner->emitError(XMLErrs::ExpectedPublicId);
            return false;
        }
        if (!fReaderMgr->skipPastSpaces()) {
            fScanner->emitError(XMLErrs::ExpectedWhitespace);
            return false;
        }
        // The assignment is meant: the outcome is both noted for the caller and returned.
        return given = scanSystemLiteral(sysIdToFill);
    }

    if (!skippedString(XMLUni::fgPubIDString)) {
        fScanner->emitError(XMLErrs::ExpectedSystemPublicId);
        return false;
    }

    if (!fReaderMgr->skipPastSpaces()) {
        fScanner->emitError(XMLErrs::ExpectedWhitespace);
        const XMLCh next = fReaderMgr->peekNextChar();
        // In PUBLIC"x" the missing space is reported and the literal still read. Without a quote
        // there is nothing to go on with.
        if (next != chDoubleQuote && next != chSingleQuote)
            return false;
    }
    if (!scanPublicLiteral(pubIdToFill))
        return false;
    if (whatKind == PublicIdOnly)
        return true;

    const bool gotSpaces = fReaderMgr->skipPastSpaces();
    const XMLCh next = fReaderMgr->peekNextChar();
    const bool gotQuote = next == chDoubleQuote || next == chSingleQuote;
    // For a notation, PUBLIC "p" directly followed by '>' is complete and returns true. A quote
    // without a space before it is reported for both kinds and then read as the system literal.
    if (!gotSpaces) {
        if (whatKind == FullExternalId) {
            fScanner->emitError(XMLErrs::ExpectedWhitespace);
            if (!gotQuote)
                return false;
        } else {
            if (!gotQuote)
                return true;
            fScanner->emitError(XMLErrs::ExpectedWhitespace);
        }
    }

    if (gotQuote)
        return given = scanSystemLiteral(sysIdToFill);
    if (whatKind == FullExternalId)
        fScanner->emitError(XMLErrs::ExpectedQuotedString);
    return true;
}

bool DTDScanner::scanPublicLiteral(XMLBuffer& toFill)
{
    return scanQuotedLiteral(toFill, true);
}

bool DTDScanner::scanSystemLiteral(XMLBuffer& toFill)
{
    return scanQuotedLiteral(toFill, false);
}

// A public or system literal: every character up to the same quote, in
// any reader, without references; a public id's characters are checked.
bool DTDScanner::scanQuotedLiteral(XMLBuffer& toFill, const bool publicId)
{
    toFill.clear();
    XMLCh quote;
    if (!fReaderMgr->skipIfQuote(quote)) {
        fScanner->emitError(XMLErrs::ExpectedQuotedString);
        return false;
    }
    for (;;) {
        const XMLCh nextCh = fReaderMgr->getNextChar();
        if (!nextCh && fReaderMgr->atEOF())
            ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);
        if (nextCh == quote)
            return true;
        if (publicId) {
            const XMLReader* const reader = fReaderMgr->getCurrentReader();
            // The character is reported but stays in the id.
            if (reader && !reader->isPublicIdChar(nextCh))
                emitInvalidChar(XMLErrs::InvalidCharacterPublicIdUnicode0x, nextCh);
        }
        toFill.append(nextCh);
    }
}

// ---------------------------------------------------------------------------
//  Comments, processing instructions and text declarations
// ---------------------------------------------------------------------------

// The surrogate and character checks of comments and processing
// instructions.
bool DTDScanner::checkMarkupChar(const XMLCh ch, bool& gotLeadingSurrogate)
{
    // The flag belongs to the caller, starts as false and is carried from one character to the
    // next. A first half just sets it, and the next call has to bring the second half. A second
    // half that comes alone is left to isXMLChar.
    if (isLeadingSurrogate(ch)) {
        if (gotLeadingSurrogate) {
            fScanner->emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
            return false;
        }
        gotLeadingSurrogate = true;
        return true;
    }
    bool good = true;
    if (gotLeadingSurrogate) {
        if (!isTrailingSurrogate(ch)) {
            fScanner->emitError(XMLErrs::LeadingSurrogateCharacterNotFollowedLegal);
            good = false;
        }
    } else if (!isXMLChar(ch)) {
        emitInvalidChar(XMLErrs::InvalidCharacterUnicode0x, ch);
        good = false;
    }
    gotLeadingSurrogate = false;
    return good;
}

void DTDScanner::scanComment()
{
    ScopedBufferBid textBid(fBufMgr);
    XMLBuffer& text = textBid.buffer();
    bool gotLeadingSurrogate = false;
    // The state counts the dashes just read: 0 in the text, 1 after one dash, 2 after two. In
    // "a-b-->" the first dash leads to 1, and the b writes "-b" and goes back to 0. The last two
    // dashes lead to 2, and the '>' ends the comment with the text "a-b".
    int state = 0;
    for (;;) {
        const XMLCh ch = fReaderMgr->getNextChar();
        if (!ch && fReaderMgr->atEOF()) {
            fScanner->emitError(XMLErrs::UnterminatedComment);
            ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);
        }
        checkMarkupChar(ch, gotLeadingSurrogate);

        if (state == 0) {
            if (ch == chDash)
                state = 1;
            else
                text.append(ch);
        } else if (state == 1) {
            if (ch == chDash) {
                state = 2;
            } else {
                text.append(chDash);
                text.append(ch);
                state = 0;
            }
        } else {
            if (ch != chCloseAngle) {
                // Two dashes may stand in a comment only as its end. For "--->" the third dash
                // arrives here, the rest is skipped up to the '>', and the handler does not get
                // the comment.
                skipDecl(XMLErrs::IllegalSequenceComment);
                return;
            }
            if (fDocTypeHandler)
                fDocTypeHandler->doctypeComment(text.terminatedText());
            return;
        }
    }
}

void DTDScanner::scanPI()
{
    const XMLCh first = fReaderMgr->peekNextChar();
    if (first && isWhitespace(first)) {
        fScanner->emitError(XMLErrs::ProcessingInstructionNameExpected);
        fReaderMgr->skipPastSpaces();
    }

    ScopedBufferBid targetBid(fBufMgr);
    XMLBuffer& target = targetBid.buffer();
    if (!getName(target)) {
        skipDecl(XMLErrs::ProcessingInstructionNameExpected);
        return;
    }
    // The comparison ignores case and gives zero for equal, so XML and Xml are reported as well.
    // The instruction is still read and passed on.
    if (!XMLString::compareIString(target.terminatedText(), gXMLTarget))
        fScanner->emitError(XMLErrs::NoProcessingInstructionStartsXml);
    if (fScanner->getDoNamespaces() && XMLString::indexOf(target.terminatedText(), chColon) != -1)
        fScanner->emitError(XMLErrs::ColonsNotAllowedNameWhenNamespaces);

    ScopedBufferBid dataBid(fBufMgr);
    XMLBuffer& data = dataBid.buffer();
    const XMLCh next = fReaderMgr->peekNextChar();
    // Data needs white space after the target. "<?t?>" takes the other branch and is passed on
    // with empty data.
    if (next && isWhitespace(next)) {
        fReaderMgr->skipPastSpaces();
        bool gotLeadingSurrogate = false;
        for (;;) {
            const XMLCh ch = fReaderMgr->getNextChar();
            if (!ch && fReaderMgr->atEOF()) {
                fScanner->emitError(XMLErrs::UnterminatedProcessingInstruction);
                ThrowXML(UnexpectedEOFException, XMLExcepts::EndInputNotExpected);
            }
            if (ch == chQuestion && fReaderMgr->skippedChar(chCloseAngle))
                break;
            checkMarkupChar(ch, gotLeadingSurrogate);
            data.append(ch);
        }
    } else if (!fReaderMgr->skippedChar(chQuestion) || !fReaderMgr->skippedChar(chCloseAngle)) {
        skipDecl(XMLErrs::UnterminatedProcessingInstruction);
        return;
    }

    if (fDocTypeHandler)
        fDocTypeHandler->doctypePI(target.terminatedText(), data.terminatedText());
}

// After "<?xml" and one white-space character.
void DTDScanner::scanTextDecl()
{
    // The parts have a fixed order, an optional version and then the encoding. Most errors in them
    // skip the whole declaration and leave the reader's encoding as it is.
    fReaderMgr->skipPastSpaces();
    ScopedBufferBid versionBid(fBufMgr);
    XMLBuffer& version = versionBid.buffer();
    if (skippedString(XMLUni::fgVersionString)) {
        if (!scanEq()) {
            skipDecl(XMLErrs::ExpectedEqualSign);
            return;
        }
        if (!getQuotedString(version)) {
            skipDecl(XMLErrs::BadXMLVersionString);
            return;
        }
        ScopedBufferBid scratch(fBufMgr);
        showNuls(version, scratch.buffer());
        const XMLCh* const text = version.terminatedText();
        // An entity may be marked as 1.1 only if the document is 1.1 too, while 1.0 is accepted in
        // both. An unsupported version is reported, and the declaration is read on.
        const bool is11 = XMLString::equals(text, XMLUni::fgVersion1_1);
        if ((is11 && fScanner->getXMLVersion() != XMLReader::XMLVersion1_1)
            || (!is11 && !XMLString::equals(text, XMLUni::fgVersion1_0)))
            fScanner->emitError(XMLErrs::UnsupportedXMLVersion, text);
    }

    fReaderMgr->skipPastSpaces();
    ScopedBufferBid encodingBid(fBufMgr);
    XMLBuffer& encoding = encodingBid.buffer();
    // Unlike in the XML declaration of a document, the encoding may not be left out here.
    if (!skippedString(XMLUni::fgEncodingString)) {
        skipDecl(XMLErrs::EncodingStringRequiredTextDecl);
        return;
    }
    if (!scanEq()) {
        skipDecl(XMLErrs::ExpectedEqualSign);
        return;
    }
    // The result needs no test: without an opening quote the buffer stays empty, and an empty name
    // is refused below.
    getQuotedString(encoding);
    {
        ScopedBufferBid scratch(fBufMgr);
        showNuls(encoding, scratch.buffer());
    }
    if (encoding.empty() || !XMLString::isValidEncName(encoding.terminatedText())) {
        skipDecl(XMLErrs::BadXMLEncodingDeclaration, encoding.terminatedText());
        return;
    }

    fReaderMgr->skipPastSpaces();
    if (!fReaderMgr->skippedChar(chQuestion) || !fReaderMgr->skippedChar(chCloseAngle)) {
        skipDecl(XMLErrs::UnterminatedXMLDecl);
    }

    if (fDocTypeHandler)
        fDocTypeHandler->TextDecl(version.terminatedText(), encoding.terminatedText());

    // Comes last, once the declaration has been read, because it changes how the rest of the
    // entity is decoded. A reader that refuses the change keeps its encoding, and the
    // contradiction is reported.
    XMLReader* const reader = fReaderMgr->getCurrentReader();
    if (reader && !reader->setEncoding(encoding.terminatedText()))
        fScanner->emitError(XMLErrs::EncodingFromXMLDeclManuallySetContradicts, encoding.terminatedText());
}

bool DTDScanner::scanEq()
{
    // White space is allowed on both sides of the '='. If there is no '=', the character found in
    // its place stays unread.
    fReaderMgr->skipPastSpaces();
    if (!fReaderMgr->skippedChar(chEqual))
        return false;
    fReaderMgr->skipPastSpaces();
    return true;
}

// Reports nothing itself, so that the caller can name the part that was wrong. The end of the
// input gives false here, whereas scanQuotedLiteral throws.
bool DTDScanner::getQuotedString(XMLBuffer& toFill)
{
    toFill.clear();
    XMLCh quote;
    if (!fReaderMgr->skipIfQuote(quote))
        return false;
    for (;;) {
        const XMLCh ch = fReaderMgr->getNextChar();
        if (ch == quote)
            return true;
        if (!ch && fReaderMgr->atEOF())
            return false;
        toFill.append(ch);
    }
}

} // namespace tolvar
