/*
 * Turns the text of a regular expression into a tree of tokens by recursive descent. processNext
 * is the scanner: it reads one lexical token at fOffset and leaves its kind in fState and its
 * character in fCharData, and the parse methods look just at those two, so a method that
 * recognises something must also advance past it. Control runs from parse through parseRegx
 * (alternation), parseTerm (sequence) and parseFactor (anchors and quantifiers) to parseAtom,
 * which recurses for groups. Once the tree stands, group references are checked and the operations
 * it would compile to are counted against a limit.
 */
#include <tolvar/util/regx/RegxParser.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/HashPtr.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/ParseException.hpp>
#include <tolvar/util/ValueHashTableOf.hpp>
#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLMutexLock.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/regx/CharToken.hpp>
#include <tolvar/util/regx/ClosureToken.hpp>
#include <tolvar/util/regx/ConcatToken.hpp>
#include <tolvar/util/regx/ConditionToken.hpp>
#include <tolvar/util/regx/ModifierToken.hpp>
#include <tolvar/util/regx/ParenToken.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>
#include <tolvar/util/regx/RegxUtil.hpp>
#include <tolvar/util/regx/StringToken.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>
#include <tolvar/util/regx/UnionToken.hpp>

#include <climits>
#include <new>

namespace tolvar {

namespace {

const unsigned int kInitialReferences = 8;
// Room for the longest class keyword without growing.
const unsigned int kNameUnits = 40;

const char kNestingText[] = "The pattern nests more than 256 levels deep";

// Names that getTokenForShorthand hands to the factory's getRange for \d, \s and \w; the first
// three serve by default, the Uni ones under USE_UNICODE_CATEGORY. They are lookup keys, so they
// have to match the spelling the factory knows.
const XMLCh kAsciiDigit[] = { 'a', 's', 'c', 'i', 'i', ':', 'i', 's', 'D', 'i', 'g', 'i', 't', 0 };
const XMLCh kAsciiSpace[] = { 'a', 's', 'c', 'i', 'i', ':', 'i', 's', 'S', 'p', 'a', 'c', 'e', 0 };
const XMLCh kAsciiWord[] = { 'a', 's', 'c', 'i', 'i', ':', 'i', 's', 'W', 'o', 'r', 'd', 0 };
const XMLCh kUniDigit[] = { 'N', 'd', 0 };
const XMLCh kUniSpace[] = { 'Z', 0 };
const XMLCh kUniWord[] = { 'I', 's', 'W', 'o', 'r', 'd', 0 };

bool isHighSurrogate(const int ch)
{
    return ch >= 0xD800 && ch <= 0xDBFF;
}

bool isLowSurrogate(const int ch)
{
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

bool isDecimal(const XMLCh ch)
{
    return ch >= '0' && ch <= '9';
}

bool isAsciiLetter(const XMLCh ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// Returns 0 to 15 for a hexadecimal digit of either case and -1 for anything else; the callers use
// the negative value both to reject a bad digit and to find the end of the braces in \x{...}.
int hexValue(const int ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Operation counts saturate just past the limit, so no pattern overflows them.
typedef unsigned long long OpCount;
// One more than the limit is enough: a saturated count still compares greater than MAX_OPERATIONS
// in checkSize, and the exact excess is never needed.
const OpCount kCountCap = RegxParser::MAX_OPERATIONS + 1;

OpCount addCounts(const OpCount a, const OpCount b)
{
    return a + b >= kCountCap ? kCountCap : a + b;
}

OpCount mulCounts(const OpCount a, const OpCount b)
{
    // Both are below 2^32 (a repeat count or a saturated count), so the
    // product cannot wrap.
    return a * b >= kCountCap ? kCountCap : a * b;
}

// Counts the operations that compiling a tree makes: one per leaf (a literal
// string one per unit), one per alternation, repetition step, capture mark
// and look-around, every repeated copy of a body counted. A subtree shared
// by '+' is counted once and reused.
class OperationCounter {
public:
    // The table owns the hasher once it stands; until then the janitor does.
    explicit OperationCounter(MemoryManager* const manager, const unsigned int buckets)
        : fHasher(new (manager) HashPtr())
        , fCounted(buckets, fHasher.get(), manager)
    {
        // From here the table deletes the hasher, so the janitor must let go or it would be
        // deleted twice. Had the table's constructor thrown, this line would not run and the
        // janitor would still free it.
        fHasher.orphan();
    }

    // Results are remembered by token address because the tree is really a graph: processPlus puts
    // one token in two places. In "(((a+)+)+)+" a plain walk would visit the innermost token twice
    // as often for each further level; with the table each inner token is worked out once. The
    // recursion follows the depth of the tree, which NestingLevel keeps bounded.
    OpCount count(const Token* const tok)
    {
        if (!tok)
            return 0;
        const int children = tok->getChildCount();
        // A condition is kept out of the leaf path because the token it tests is not among its
        // children; innerCount fetches it through getCondition.
        if (children == 0 && tok->getTokenType() != Token::TOK_CONDITION)
            return leafCount(tok);
        if (fCounted.containsKey(tok))
            return fCounted.get(tok);
        const OpCount result = innerCount(tok, children);
        fCounted.put(const_cast<Token*>(tok), result);
        return result;
    }

private:
    static OpCount leafCount(const Token* const tok)
    {
        switch (tok->getTokenType()) {
        case Token::TOK_STRING: {
            // A literal costs a copy of its text and a state per unit in the
            // automaton of option "X", so it counts its units.
            const OpCount units = XMLString::stringLen(tok->getText());
            // An empty literal still counts as one operation.
            return units > 1 ? units : 1;
        }
        case Token::TOK_CHAR:
        case Token::TOK_RANGE:
        case Token::TOK_NRANGE:
        case Token::TOK_ANCHOR:
        case Token::TOK_DOT:
        case Token::TOK_BACKREFERENCE:
            return 1;
        case Token::TOK_UNION:
            return 1;
        // What falls here, such as the empty token, adds no operation of its own, so "a?" counts
        // 2: one for the alternation, one for the letter.
        default:
            return 0;
        }
    }

    OpCount sumOfChildren(const Token* const tok, const int children)
    {
        OpCount sum = 0;
        // Stops as soon as the sum has saturated, since further children could not change the
        // verdict.
        for (int i = 0; i < children && sum < kCountCap; ++i)
            sum = addCounts(sum, count(tok->getChildAt(i)));
        return sum;
    }

    // The required copies cost the body alone, while an optional copy or an open-ended loop costs
    // one step more. With a body of 1, "{3}" gives 3, "{2,5}" gives 2 + 3 * (1 + 1) = 8, and
    // "{2,}" gives 2 + (1 + 1) = 4.
    OpCount closureCount(const Token* const tok)
    {
        const OpCount body = count(tok->getChildAt(0));
        long long minOccurs = tok->getMinOccurs();
        long long maxOccurs = tok->getMaxOccurs();
        // The test for a non-negative minimum keeps two equal negative bounds, which mean no bound
        // at all, from being taken for a fixed count. A "{0}" ends here with 0 operations,
        // whatever its body.
        if (minOccurs >= 0 && maxOccurs == minOccurs)
            return mulCounts(static_cast<OpCount>(minOccurs), body);
        // From here maxOccurs counts just the optional copies beyond the minimum. An open upper
        // bound is negative and must stay so, hence the second half of the test.
        if (minOccurs > 0 && maxOccurs > 0)
            maxOccurs -= minOccurs;
        OpCount total = maxOccurs > 0 ? mulCounts(static_cast<OpCount>(maxOccurs), addCounts(body, 1))
                                      : addCounts(body, 1);
        if (minOccurs > 0)
            total = addCounts(total, mulCounts(static_cast<OpCount>(minOccurs), body));
        return total;
    }

    OpCount innerCount(const Token* const tok, const int children)
    {
        switch (tok->getTokenType()) {
        case Token::TOK_CONCAT:
            return sumOfChildren(tok, children);
        case Token::TOK_UNION:
            return addCounts(1, sumOfChildren(tok, children));
        case Token::TOK_CLOSURE:
        case Token::TOK_NONGREEDY_CLOSURE:
            return closureCount(tok);
        case Token::TOK_PAREN:
            // A capturing group adds a mark at its start and one at its end; number 0 means a
            // group that captures nothing, which costs no more than its body.
            return addCounts(count(tok->getChildAt(0)), tok->getGroupNo() > 0 ? 2 : 0);
        case Token::TOK_LOOKAHEAD:
        case Token::TOK_NEGATIVE_LOOKAHEAD:
        case Token::TOK_LOOKBEHIND:
        case Token::TOK_NEGATIVE_LOOKBEHIND:
        case Token::TOK_INDEPENDENT:
        case Token::TOK_MODIFIER:
            return addCounts(1, count(tok->getChildAt(0)));
        case Token::TOK_CONDITION: {
            const ConditionToken* const cond = static_cast<const ConditionToken*>(tok);
            // The condition is null when the group tests a group number instead of a look-around
            // or anchor; count turns null into 0.
            OpCount total = addCounts(1, count(cond->getCondition()));
            return addCounts(total, sumOfChildren(tok, children));
        }
        default:
            return 0;
        }
    }

    // Declared before fCounted because members are initialised in declaration order and the
    // table's initialiser reads the hasher.
    Janitor<HashBase> fHasher;
    ValueHashTableOf<OpCount> fCounted;
};

} // namespace

// Held as a local by the methods that parse a group, since each group re-enters parseRegx and so
// takes stack in proportion to the nesting of the pattern. Exactly MAX_NESTING levels are
// accepted. When the constructor throws, its destructor does not run and fNesting stays one too
// high; parse sets it back to 0 at the next call.
RegxParser::NestingLevel::NestingLevel(RegxParser* const parser)
    : fParser(parser)
{
    if (++fParser->fNesting > MAX_NESTING)
        ThrowXML1(ParseException, XMLExcepts::Message, kNestingText);
}

RegxParser::NestingLevel::~NestingLevel()
{
    --fParser->fNesting;
}

RegxParser::RegxParser(MemoryManager* const manager)
    : fMemoryManager(manager)
    , fHasBackReferences(false)
    , fOptions(0)
    , fOffset(0)
    , fNoGroups(1)
    , fParseContext(S_NORMAL)
    , fStringLen(0)
    , fState(REGX_T_EOF)
    , fCharData(-1)
    , fString(0)
    , fReferences(0)
    , fTokenFactory(0)
    , fNesting(0)
{
}

// The parser owns its copy of the pattern and the list of references. The token factory is not
// deleted here, so whoever supplied it keeps that duty, and the tokens come from the factory, not
// from the parser.
RegxParser::~RegxParser()
{
    fMemoryManager->deallocate(fString);
    delete fReferences;
}

// Returns null when no token factory has been set; a bad pattern is reported by throwing. The
// scanning state lives in members, so the lock makes calls on the same parser take turns, and
// everything a previous parse may have left behind, above all one that threw halfway, is reset
// before the first token is read.
Token* RegxParser::parse(const XMLCh* const regxStr, const int options)
{
    if (!fTokenFactory)
        return 0;

    XMLMutexLock lock(&fMutex);
    fOptions = options;
    fOffset = 0;
    fNoGroups = 1;
    fHasBackReferences = false;
    fNesting = 0;
    // A parse that threw inside a character class leaves the bracket context on; without this
    // reset the next pattern would have its operators read as plain characters.
    setParseContext(S_NORMAL);
    // References left by a parse that failed before checkReferences would otherwise be checked
    // against the groups of this pattern.
    if (fReferences)
        fReferences->removeAllElements();

    fMemoryManager->deallocate(fString);
    // Cleared at once, because the copy below may throw and the destructor would then release the
    // old text a second time.
    fString = 0;
    if (isSet(RegularExpression::EXTENDED_COMMENT))
        fString = RegxUtil::stripExtendedComment(regxStr, fMemoryManager);
    else
        fString = XMLString::replicate(regxStr, fMemoryManager);
    const unsigned int length = XMLString::stringLen(fString);
    // Offsets into the pattern are int throughout, so a longer text could not be addressed.
    if (length > static_cast<unsigned int>(INT_MAX))
        throw std::bad_alloc();
    fStringLen = static_cast<int>(length);

    // Loads the first token; the parse methods expect fState to be current when they are entered.
    // The order of the steps after the parse matters too: fNoGroups has its final value just once
    // the whole pattern has been read.
    processNext();
    Token* const retTok = parseRegx();
    if (fOffset != fStringLen)
        ThrowXML(ParseException, XMLExcepts::WrongCharacter);
    checkReferences();
    checkSize(retTok);
    return retTok;
}

// fNoGroups is one more than the number of capturing groups. "(a)\2(b)" ends with fNoGroups 3, so
// the reference 2 is accepted; "(a)\2" ends with 2 and is rejected.
void RegxParser::checkReferences()
{
    if (!fReferences)
        return;
    // A reference may name a group that opens after it; group 0 is the
    // whole match and cannot be referred to.
    for (unsigned int i = 0; i < fReferences->size(); ++i) {
        const int refNo = fReferences->elementAt(i)->fReferenceNo;
        if (refNo < 1 || refNo >= fNoGroups)
            ThrowXML(ParseException, XMLExcepts::InvalidReferenceNumber);
    }
    fReferences->removeAllElements();
}

// Runs before anything is compiled, so that a short pattern with nested repeats, such as
// "((a{1000}){1000}){1000}", is refused by arithmetic instead of by running out of memory. The
// table gets an odd number of buckets that grows with the pattern: at least 109, and 201 for a
// pattern of 200 units.
void RegxParser::checkSize(const Token* const root) const
{
    const unsigned int buckets = (static_cast<unsigned int>(fStringLen) | 1) < 109
        ? 109
        : (static_cast<unsigned int>(fStringLen) | 1);
    OperationCounter counter(fMemoryManager, buckets);
    if (counter.count(root) > MAX_OPERATIONS)
        ThrowXML1(ParseException, XMLExcepts::InvalidQuantifierQuantityValueOverflow, fString);
}

// Copies the units from start up to end into the caller's buffer, because range names are looked
// up as terminated strings and the pattern has no terminator inside it. An empty or reversed span
// gives an empty string. The result belongs to the buffer, which must outlive its use.
const XMLCh* RegxParser::unitsOf(XMLBuffer& buffer, const int start, const int end) const
{
    buffer.clear();
    if (end > start)
        buffer.append(fString + start, static_cast<unsigned int>(end - start));
    return buffer.terminatedText();
}

// Reads one token and moves fOffset past it. What a character means depends on fParseContext, so
// the context must be switched before the call that reads the first token under the new rules. At
// the end of the text it reports REGX_T_EOF with fCharData -1, and does so again however often it
// is called.
void RegxParser::processNext()
{
    if (fOffset >= fStringLen) {
        fCharData = -1;
        fState = REGX_T_EOF;
        return;
    }

    unsigned short nextState;
    XMLCh ch = fString[fOffset++];
    fCharData = ch;

    if (fParseContext == S_INBRACKETS) {
        switch (ch) {
        case '\\':
            nextState = REGX_T_BACKSOLIDUS;
            if (fOffset >= fStringLen)
                ThrowXML(ParseException, XMLExcepts::CharacterRequiredAfter);
            // For an escape fCharData holds the unit after the backslash, not the backslash;
            // decodeEscaped and the escape switches work from that.
            fCharData = fString[fOffset++];
            fState = nextState;
            return;
        case '-':
            // In schema mode "-[" inside a class is one token, as in "[a-z-[aeiou]]", and the
            // bracket is consumed with it. In other modes, or before any other character, the
            // hyphen falls through and is an ordinary character that parseCharacterClass
            // interprets.
            if (isSet(RegularExpression::XMLSCHEMA_MODE) && fOffset < fStringLen && fString[fOffset] == '[') {
                fOffset++;
                fState = REGX_T_XMLSCHEMA_CC_SUBTRACTION;
                return;
            }
            break;
        case '[':
            // "[:" opens a named class such as "[:alpha:]" outside schema mode only; otherwise a
            // bracket within brackets is a plain character.
            if (!isSet(RegularExpression::XMLSCHEMA_MODE) && fOffset < fStringLen
                && fString[fOffset] == ':') {
                fOffset++;
                fState = REGX_T_POSIX_CHARCLASS_START;
                return;
            }
            break;
        default:
            break;
        }
    } else {
        switch (ch) {
        case '|':
            fState = REGX_T_OR;
            return;
        case '*':
            fState = REGX_T_STAR;
            return;
        case '+':
            fState = REGX_T_PLUS;
            return;
        case '?':
            fState = REGX_T_QUESTION;
            return;
        case ')':
            fState = REGX_T_RPAREN;
            return;
        case '.':
            fState = REGX_T_DOT;
            return;
        case '[':
            fState = REGX_T_LBRACKET;
            return;
        case '^':
            fState = REGX_T_CARET;
            return;
        case '$':
            fState = REGX_T_DOLLAR;
            return;
        case '(':
            nextState = REGX_T_LPAREN;
            // A "(?" is resolved to its full group kind here, so the parser sees one token for
            // "(?:" or "(?<=" and fOffset stands on the first unit of the group's content.
            if (fOffset < fStringLen && fString[fOffset] == '?') {
                if (++fOffset >= fStringLen)
                    ThrowXML(ParseException, XMLExcepts::NotExpected);
                ch = fString[fOffset++];
                switch (ch) {
                case ':':
                    nextState = REGX_T_LPAREN2;
                    break;
                case '=':
                    nextState = REGX_T_LOOKAHEAD;
                    break;
                case '!':
                    nextState = REGX_T_NEGATIVELOOKAHEAD;
                    break;
                case '[':
                    nextState = REGX_T_SET_OPERATIONS;
                    break;
                case '>':
                    nextState = REGX_T_INDEPENDENT;
                    break;
                case '<':
                    if (fOffset >= fStringLen)
                        ThrowXML(ParseException, XMLExcepts::NotExpected);
                    ch = fString[fOffset++];
                    if (ch == '=')
                        nextState = REGX_T_LOOKBEHIND;
                    else if (ch == '!')
                        nextState = REGX_T_NEGATIVELOOKBEHIND;
                    else
                        ThrowXML(ParseException, XMLExcepts::Expected);
                    break;
                case '#':
                    // Skips to the first ')', so a comment cannot contain one. If the text ends
                    // first, ch holds some other character, or still the '#', and the test after
                    // the loop reports it.
                    while (fOffset < fStringLen) {
                        ch = fString[fOffset++];
                        if (ch == ')')
                            break;
                    }
                    if (ch != ')')
                        ThrowXML(ParseException, XMLExcepts::CommentNotTerminated);
                    nextState = REGX_T_COMMENT;
                    break;
                case '(':
                    nextState = REGX_T_CONDITION;
                    break;
                default:
                    if (ch != '-' && !isAsciiLetter(ch))
                        ThrowXML(ParseException, XMLExcepts::NotExpected);
                    // The letter or '-' is read by processModifiers.
                    fOffset--;
                    nextState = REGX_T_MODIFIERS;
                    break;
                }
            }
            fState = nextState;
            return;
        case '\\':
            if (fOffset >= fStringLen)
                ThrowXML(ParseException, XMLExcepts::CharacterRequiredAfter);
            fCharData = fString[fOffset++];
            fState = REGX_T_BACKSOLIDUS;
            return;
        default:
            break;
        }
    }

    // A character: a surrogate pair counts as one code point; a lone high
    // surrogate at the very end stands for itself.
    if (isHighSurrogate(ch) && fOffset < fStringLen) {
        const XMLCh low = fString[fOffset];
        // What is thrown here is a bare XMLErrs code, not a ParseException, so a handler for
        // pattern errors alone does not catch it.
        if (!isLowSurrogate(low))
            throw XMLErrs::LeadingSurrogateCharacterNotFollowedLegal;
        // The high unit supplies the upper ten bits and the low unit the lower ten. For D83D DE00
        // this is 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
        fCharData = 0x10000 + (ch - 0xD800) * 0x400 + (low - 0xDC00);
        fOffset++;
    }
    fState = REGX_T_CHAR;
}

// Parses alternatives until something other than '|' follows. The union is made at the first '|',
// so a lone branch is returned bare and "a|b|c" becomes one union of three children, not nested
// pairs. Returns with the ending token, a ')' or the end of the text, still current.
Token* RegxParser::parseRegx(const bool matchingRParen)
{
    Token* tok = parseTerm(matchingRParen);
    Token* parentTok = 0;
    while (fState == REGX_T_OR) {
        processNext();
        if (!parentTok) {
            parentTok = fTokenFactory->createUnion();
            parentTok->addChild(tok, fTokenFactory);
            tok = parentTok;
        }
        tok->addChild(parseTerm(matchingRParen), fTokenFactory);
    }
    return tok;
}

// Builds the sequence of factors of one branch; a single factor is returned without a wrapper.
// With matchingRParen false a ')' does not end the branch, so a stray one reaches parseAtom and is
// reported there.
Token* RegxParser::parseTerm(const bool matchingRParen)
{
    const auto endsTerm = [this, matchingRParen]() {
        return fState == REGX_T_OR || fState == REGX_T_EOF || (matchingRParen && fState == REGX_T_RPAREN);
    };
    // Nothing before the '|', the ')' or the end is a branch that matches the empty string, as in
    // "a|" or "()".
    if (endsTerm())
        return fTokenFactory->createToken(Token::TOK_EMPTY);

    Token* tok = parseFactor();
    Token* concatTok = 0;
    while (!endsTerm()) {
        if (!concatTok) {
            concatTok = fTokenFactory->createUnion(true);
            concatTok->addChild(tok, fTokenFactory);
            tok = concatTok;
        }
        concatTok->addChild(parseFactor(), fTokenFactory);
    }
    return tok;
}

// Handles what takes no quantifier (anchors, look-arounds, comments) and returns at once; anything
// else is an atom that may be followed by one quantifier. Since at most one is consumed, the
// second star of "a**", or the star of "^*", arrives as the start of the next factor and parseAtom
// rejects it.
Token* RegxParser::parseFactor()
{
    switch (fState) {
    case REGX_T_CARET:
        return processCaret();
    case REGX_T_DOLLAR:
        return processDollar();
    case REGX_T_LOOKAHEAD:
        return processLook(Token::TOK_LOOKAHEAD);
    case REGX_T_NEGATIVELOOKAHEAD:
        return processLook(Token::TOK_NEGATIVE_LOOKAHEAD);
    case REGX_T_LOOKBEHIND:
        return processLook(Token::TOK_LOOKBEHIND);
    case REGX_T_NEGATIVELOOKBEHIND:
        return processLook(Token::TOK_NEGATIVE_LOOKBEHIND);
    case REGX_T_COMMENT:
        processNext();
        return fTokenFactory->createToken(Token::TOK_EMPTY);
    case REGX_T_BACKSOLIDUS:
        switch (fCharData) {
        case 'A':
            return processBacksolidus_A();
        case 'Z':
            return processBacksolidus_Z();
        case 'z':
            return processBacksolidus_z();
        case 'b':
            return processBacksolidus_b();
        case 'B':
            return processBacksolidus_B();
        case '<':
            return processBacksolidus_lt();
        case '>':
            return processBacksolidus_gt();
        default:
            break;
        }
        break;
    default:
        break;
    }

    Token* const tok = parseAtom();
    switch (fState) {
    case REGX_T_STAR:
        return processStar(tok);
    case REGX_T_PLUS:
        return processPlus(tok);
    case REGX_T_QUESTION:
        return processQuestion(tok);
    case REGX_T_CHAR:
        // A '{' as the very last unit is not taken as a quantifier; it stays current and parseAtom
        // then rejects it as a misplaced metacharacter.
        if (fCharData == '{' && fOffset < fStringLen)
            return parseQuantity(tok);
        break;
    default:
        break;
    }
    return tok;
}

// Reads "{m}", "{m,}" or "{m,n}", with fOffset just past the brace, and wraps atom in a closure.
// "{3}" sets both bounds to 3, "{2,5}" sets 2 and 5, and "{2,}" sets the upper bound to -1 for no
// limit. It scans with its own offset and moves fOffset when the closing brace has been found.
Token* RegxParser::parseQuantity(Token* const atom)
{
    // Read unit by unit after the '{'; every message shows the whole pattern.
    int offset = fOffset;
    XMLCh ch = fString[offset++];
    if (!isDecimal(ch))
        ThrowXML1(ParseException, XMLExcepts::InvalidQuantifierDigitExpected, fString);

    // The bound is tested after each digit, so value is at most INT_MAX before it is multiplied by
    // ten and the wider type cannot overflow, however many digits follow.
    const auto readNumber = [this, &offset](const XMLCh first) {
        long long value = first - '0';
        while (offset < fStringLen && isDecimal(fString[offset])) {
            value = value * 10 + (fString[offset++] - '0');
            if (value > INT_MAX)
                ThrowXML1(ParseException, XMLExcepts::InvalidQuantifierQuantityValueOverflow, fString);
        }
        return static_cast<int>(value);
    };

    const int min = readNumber(ch);
    int max = min;
    if (offset < fStringLen && fString[offset] == ',') {
        offset++;
        if (offset >= fStringLen)
            ThrowXML1(ParseException, XMLExcepts::InvalidQuantifierDigitExpexted, fString);
        if (isDecimal(fString[offset])) {
            ch = fString[offset++];
            max = readNumber(ch);
            if (max < min)
                ThrowXML1(ParseException, XMLExcepts::InvalidQuantifierMinQuantityMustMax, fString);
        } else {
            max = -1;
        }
    }
    if (offset >= fStringLen || fString[offset] != '}')
        ThrowXML1(ParseException, XMLExcepts::InvalidQuantifierInvalidQuantityMissing, fString);
    fOffset = offset + 1;

    bool nonGreedy = false;
    // fState still describes the '{', so the question mark of the non-greedy form is looked for in
    // the text itself; the processNext below then brings the state up to date.
    if (checkQuestion(fOffset)) {
        nonGreedy = true;
        fOffset++;
    }
    Token* const tok = fTokenFactory->createClosure(atom, nonGreedy);
    tok->setMinOccurs(min);
    tok->setMaxOccurs(max);
    processNext();
    return tok;
}

// Parses one indivisible item and leaves the token after it current. The group methods called from
// here are where the recursion into parseRegx happens.
Token* RegxParser::parseAtom()
{
    Token* tok = 0;
    switch (fState) {
    case REGX_T_LPAREN:
        return processParen();
    case REGX_T_LPAREN2:
        return processParen2();
    case REGX_T_CONDITION:
        return processCondition();
    case REGX_T_MODIFIERS:
        return processModifiers();
    case REGX_T_INDEPENDENT:
        return processIndependent();
    case REGX_T_DOT:
        processNext();
        return fTokenFactory->getDot();
    case REGX_T_LBRACKET: {
        RangeToken* const range = parseCharacterClass(true);
        // The lookup map is built here, once the class is complete; operands inside a set
        // operation are still to be merged or subtracted and get none.
        range->createMap();
        return range;
    }
    case REGX_T_SET_OPERATIONS: {
        RangeToken* const range = parseSetOperations();
        range->createMap();
        return range;
    }
    case REGX_T_BACKSOLIDUS:
        switch (fCharData) {
        case 'd':
        case 'D':
        case 'w':
        case 'W':
        case 's':
        case 'S':
            // The token must be fetched before processNext, which overwrites fCharData.
            tok = getTokenForShorthand(fCharData);
            processNext();
            return tok;
        case 'c':
            return processBacksolidus_c();
        case 'C':
            return processBacksolidus_C();
        case 'i':
            return processBacksolidus_i();
        case 'I':
            return processBacksolidus_I();
        case 'g':
            return processBacksolidus_g();
        case 'X':
            return processBacksolidus_X();
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return processBackReference();
        case 'p':
        case 'P':
            tok = processBacksolidus_pP(fCharData);
            if (!tok)
                ThrowXML(ParseException, XMLExcepts::UnknownProperty);
            processNext();
            return tok;
        default: {
            const int ch = decodeEscaped();
            // An escape such as \v01F600 names a code point that does not fit one unit, so it
            // becomes a literal string of its two surrogates; the janitor releases the temporary
            // pair when the block ends.
            if (ch < 0x10000) {
                tok = fTokenFactory->createChar(ch);
            } else {
                XMLCh* const surrogates = RegxUtil::decomposeToSurrogates(ch, fMemoryManager);
                ArrayJanitor<XMLCh> janSurrogates(surrogates, fMemoryManager);
                tok = fTokenFactory->createString(surrogates);
            }
            processNext();
            return tok;
        }
        }
    case REGX_T_CHAR:
        if (fCharData == '{' || fCharData == '}' || fCharData == ']')
            ThrowXML(ParseException, XMLExcepts::UnexpectedMetaCharacter);
        tok = fTokenFactory->createChar(fCharData);
        processNext();
        return tok;
    default:
        ThrowXML(ParseException, XMLExcepts::UnexpectedMetaCharacter);
    }
}

bool RegxParser::checkQuestion(const int off)
{
    return off < fStringLen && fString[off] == '?';
}

Token* RegxParser::processCaret()
{
    return nextWith(fTokenFactory->getLineBegin());
}

Token* RegxParser::processDollar()
{
    return nextWith(fTokenFactory->getLineEnd());
}

Token* RegxParser::nextWith(Token* const tok)
{
    processNext();
    return tok;
}

// Every group form except the bare "(?i)" kind finishes here: the body parse has stopped at what
// should be the ')', which is checked and consumed. Reaching the end of the text instead means
// that the group was not closed.
Token* RegxParser::closeGroup(Token* const tok)
{
    if (fState != REGX_T_RPAREN)
        ThrowXML(ParseException, XMLExcepts::Expected2);
    processNext();
    return tok;
}

Token* RegxParser::processLook(const unsigned short tkType)
{
    NestingLevel level(this);
    processNext();
    Token* const body = parseRegx(true);
    return closeGroup(fTokenFactory->createLook(tkType, body));
}

Token* RegxParser::processBacksolidus_A()
{
    return nextWith(fTokenFactory->getStringBegin());
}

Token* RegxParser::processBacksolidus_z()
{
    return nextWith(fTokenFactory->getStringEnd());
}

Token* RegxParser::processBacksolidus_Z()
{
    return nextWith(fTokenFactory->getStringEnd2());
}

Token* RegxParser::processBacksolidus_b()
{
    return nextWith(fTokenFactory->getWordEdge());
}

Token* RegxParser::processBacksolidus_B()
{
    return nextWith(fTokenFactory->getNotWordEdge());
}

Token* RegxParser::processBacksolidus_lt()
{
    return nextWith(fTokenFactory->getWordBegin());
}

Token* RegxParser::processBacksolidus_gt()
{
    return nextWith(fTokenFactory->getWordEnd());
}

// Control character escape: the unit after \c must lie in 0x40 to 0x5F and is lowered by 0x40, so
// \cA (0x41) is 0x01 and \c[ (0x5B) is 0x1B. The unit is read straight from the text because the
// scanner would give characters like '[' a meaning of their own.
Token* RegxParser::processBacksolidus_c()
{
    if (fOffset >= fStringLen || fString[fOffset] < 0x40 || fString[fOffset] > 0x5F)
        ThrowXML(ParseException, XMLExcepts::CharacterU0040U005fMust);
    const XMLCh ch = fString[fOffset++];
    processNext();
    return fTokenFactory->createChar(ch - 0x40);
}

Token* RegxParser::processBacksolidus_C()
{
    return nextWith(fTokenFactory->createChar('C'));
}

Token* RegxParser::processBacksolidus_i()
{
    return nextWith(fTokenFactory->createChar('i'));
}

Token* RegxParser::processBacksolidus_I()
{
    return nextWith(fTokenFactory->createChar('I'));
}

Token* RegxParser::processBacksolidus_g()
{
    return nextWith(fTokenFactory->getGraphemePattern());
}

Token* RegxParser::processBacksolidus_X()
{
    return nextWith(fTokenFactory->getCombiningCharacterSequence());
}

// A reference is a single digit: "\12" is group 1 followed by the character '2'. Its number cannot
// be judged yet, since groups may still open, so it is recorded for checkReferences, where \0 is
// refused as well.
Token* RegxParser::processBackReference()
{
    const int refNo = fCharData - '0';
    Token* const tok = fTokenFactory->createBackReference(refNo);
    fHasBackReferences = true;
    if (!fReferences)
        fReferences
            = new (fMemoryManager) RefVectorOf<ReferencePosition>(kInitialReferences, true, fMemoryManager);
    // fOffset is already past the digit, so two back is the position of the backslash.
    fReferences->addElement(new (fMemoryManager) ReferencePosition(refNo, fOffset - 2));
    processNext();
    return tok;
}

Token* RegxParser::processStar(Token* const tok)
{
    processNext();
    if (fState == REGX_T_QUESTION) {
        processNext();
        return fTokenFactory->createClosure(tok, true);
    }
    return fTokenFactory->createClosure(tok);
}

// "X+" is built as X followed by X*, with the same token in both places. The tree therefore shares
// nodes, and code that walks or changes it must allow for one token being reached by two paths.
Token* RegxParser::processPlus(Token* const tok)
{
    processNext();
    if (fState == REGX_T_QUESTION) {
        processNext();
        return fTokenFactory->createConcat(tok, fTokenFactory->createClosure(tok, true));
    }
    return fTokenFactory->createConcat(tok, fTokenFactory->createClosure(tok));
}

Token* RegxParser::processQuestion(Token* const tok)
{
    processNext();
    Token* const parentTok = fTokenFactory->createUnion();
    if (fState == REGX_T_QUESTION) {
        processNext();
        parentTok->addChild(fTokenFactory->createToken(Token::TOK_EMPTY), fTokenFactory);
        parentTok->addChild(tok, fTokenFactory);
    } else {
        parentTok->addChild(tok, fTokenFactory);
        parentTok->addChild(fTokenFactory->createToken(Token::TOK_EMPTY), fTokenFactory);
    }
    return parentTok;
}

Token* RegxParser::processParen()
{
    NestingLevel level(this);
    processNext();
    // The number is taken before the body is parsed, so groups count by their opening parenthesis:
    // in "((a)b)" the outer group is 1 and the inner one 2.
    const int num = fNoGroups++;
    Token* const body = parseRegx(true);
    return closeGroup(fTokenFactory->createParenthesis(body, num));
}

Token* RegxParser::processParen2()
{
    NestingLevel level(this);
    processNext();
    Token* const body = parseRegx(true);
    // Group number 0 marks a group that does not capture, so it leaves fNoGroups alone.
    return closeGroup(fTokenFactory->createParenthesis(body, 0));
}

Token* RegxParser::processCondition()
{
    NestingLevel level(this);
    // Makes sure that two units remain, so that the digit and the unit after it can be read below
    // without further tests.
    if (fOffset + 1 >= fStringLen)
        ThrowXML(ParseException, XMLExcepts::UnexpectedEndPatternConditionalGroup);

    int refNo = -1;
    Token* condTok = 0;
    XMLCh ch = fString[fOffset];
    if (ch >= '1' && ch <= '9') {
        // The group number goes through the same list as a back reference, so a condition on a
        // group that does not exist is rejected by checkReferences. condTok stays null in this
        // form, and refNo stays -1 in the other.
        refNo = ch - '0';
        fHasBackReferences = true;
        if (!fReferences)
            fReferences = new (fMemoryManager)
                RefVectorOf<ReferencePosition>(kInitialReferences, true, fMemoryManager);
        fReferences->addElement(new (fMemoryManager) ReferencePosition(refNo, fOffset));
        fOffset++;
        if (fString[fOffset] != ')')
            ThrowXML(ParseException, XMLExcepts::Expected2);
        fOffset++;
        processNext();
    } else {
        // A look-around shares the "(?(" parenthesis: step back so that it
        // opens there, and let it consume its own ')'.
        if (ch == '?')
            fOffset--;
        processNext();
        condTok = parseFactor();
        switch (condTok->getTokenType()) {
        case Token::TOK_LOOKAHEAD:
        case Token::TOK_NEGATIVE_LOOKAHEAD:
        case Token::TOK_LOOKBEHIND:
        case Token::TOK_NEGATIVE_LOOKBEHIND:
            break;
        // An anchor consumes nothing but itself, so the ')' of the condition is still to come, as
        // in "(?(^)a|b)"; a look-around has already taken its own.
        case Token::TOK_ANCHOR:
            if (fState != REGX_T_RPAREN)
                ThrowXML(ParseException, XMLExcepts::Expected2);
            processNext();
            break;
        default:
            ThrowXML(ParseException, XMLExcepts::BackReferenceAnchorLookaheadLookbehindExpected);
        }
    }

    Token* yesTok = parseRegx(true);
    Token* noTok = 0;
    if (yesTok->getTokenType() == Token::TOK_UNION) {
        if (yesTok->getChildCount() != 2)
            ThrowXML(ParseException, XMLExcepts::MoreThreeChoicesConditionalGroup);
        noTok = yesTok->getChildAt(1);
        yesTok = yesTok->getChildAt(0);
    }
    return closeGroup(fTokenFactory->createCondition(refNo, condTok, yesTok, noTok));
}

// Reads "(?i-s:X)" or "(?i-s)": letters before the '-' are gathered as options to add, those after
// it as options to remove. Reading stops at the first unit that is no option letter, which must
// then be ':' or ')'.
Token* RegxParser::processModifiers()
{
    // The form without a colon recurses too, for the rest of the enclosing group, so a run of
    // "(?i)(?i)(?i)" deepens the stack and has to be counted like nested parentheses.
    NestingLevel level(this);
    const auto readOptions = [this](int& options) {
        while (fOffset < fStringLen) {
            const int v = RegularExpression::getOptionValue(fString[fOffset]);
            if (v == 0)
                return;
            options |= v;
            fOffset++;
        }
        ThrowXML(ParseException, XMLExcepts::UnexpectedEndPatternModifierGroup);
    };

    int add = 0;
    int mask = 0;
    readOptions(add);
    if (fString[fOffset] == '-') {
        fOffset++;
        readOptions(mask);
    }

    const XMLCh ch = fString[fOffset];
    if (ch == ':') {
        fOffset++;
        processNext();
        Token* const body = parseRegx(true);
        return closeGroup(fTokenFactory->createModifierGroup(body, add, mask));
    }
    if (ch == ')') {
        // The options take the rest of the enclosing group, whose ')' is
        // left for the group to consume.
        fOffset++;
        processNext();
        Token* const body = parseRegx(true);
        return fTokenFactory->createModifierGroup(body, add, mask);
    }
    ThrowXML(ParseException, XMLExcepts::Expected3);
}

Token* RegxParser::processIndependent()
{
    NestingLevel level(this);
    processNext();
    Token* const body = parseRegx(true);
    return closeGroup(fTokenFactory->createLook(Token::TOK_INDEPENDENT, body));
}

// Reads the "{name}" after \p or \P and looks the range up, complemented for \P. Returns null for
// a name the factory does not know, which both callers report. It leaves fOffset past the '}' but
// does not load the next token; the caller does that.
RangeToken* RegxParser::processBacksolidus_pP(const int ch)
{
    processNext();
    if (fState != REGX_T_CHAR || fCharData != '{')
        ThrowXML(ParseException, XMLExcepts::RequiredBeforeCategoryCharacter);

    const int nameStart = fOffset;
    int nameEnd = nameStart;
    while (nameEnd < fStringLen && fString[nameEnd] != '}')
        nameEnd++;
    if (nameEnd >= fStringLen)
        ThrowXML(ParseException, XMLExcepts::PropertyNameNotClosed);
    fOffset = nameEnd + 1;

    XMLBuffer name(kNameUnits, fMemoryManager);
    return fTokenFactory->getRange(unitsOf(name, nameStart, nameEnd), ch == 'P');
}

// Handles an escape inside brackets. True means that a whole class such as \d was merged into tok
// and nothing remains to be added; false means that ch now holds a single character, which may
// still open a range as in "[\t-\r]".
bool RegxParser::processEscapeInClass(RangeToken* const tok, int& ch)
{
    switch (ch) {
    case 'd':
    case 'D':
    case 'w':
    case 'W':
    case 's':
    case 'S':
        mergeClass(tok, getTokenForShorthand(ch));
        return true;
    case 'i':
    case 'I':
    case 'c':
    case 'C':
        ch = processCInCharacterClass(tok, ch);
        // A negative value signals that the method has dealt with the escape itself and left no
        // character to add.
        return ch < 0;
    case 'p':
    case 'P': {
        RangeToken* const named = processBacksolidus_pP(ch);
        if (!named)
            ThrowXML(ParseException, XMLExcepts::UnknownProperty);
        mergeClass(tok, named);
        return true;
    }
    default:
        ch = decodeEscaped();
        return false;
    }
}

// named is only read, which matters because it can be a range that the factory gave out under its
// name; the changes go to the class under construction.
void RegxParser::mergeClass(RangeToken* const tok, const RangeToken* const named)
{
    tok->mergeRanges(named);
    tok->compactRanges();
}

// Parses from after the '[' through the matching ']' and returns a newly made range. For "[^...]"
// useNRange chooses the form: true gives a negated token that lists the excluded ranges, false
// gives the complement as an ordinary list, which set operations need because they combine the
// lists themselves.
RangeToken* RegxParser::parseCharacterClass(const bool useNRange)
{
    // Must come before processNext, so that the first character of the class is already read under
    // bracket rules; "[*]" would otherwise start with a star operator.
    setParseContext(S_INBRACKETS);
    processNext();

    RangeToken* base = 0;
    bool negated = false;
    if (fState == REGX_T_CHAR && fCharData == '^') {
        processNext();
        if (useNRange) {
            negated = true;
        } else {
            base = fTokenFactory->createRange();
            base->addRange(0, Token::UTF16_MAX);
        }
    }
    // Named classes are TOK_RANGE, so the list is built as one; a "[^"
    // class takes it over at the end.
    RangeToken* tok = fTokenFactory->createRange();

    bool firstLoop = true;
    while (fState != REGX_T_EOF) {
        // A ']' in first place is a literal, so "[]a]" holds ']' and 'a'; the same goes for
        // "[^]a]", as the caret has been consumed before the loop.
        if (fState == REGX_T_CHAR && fCharData == ']' && !firstLoop)
            break;
        firstLoop = false;

        // Kept aside because the next processNext, needed to see whether a '-' follows, replaces
        // fCharData.
        int ch = fCharData;
        bool end = false;
        if (fState == REGX_T_BACKSOLIDUS) {
            end = processEscapeInClass(tok, ch);
        } else if (fState == REGX_T_POSIX_CHARCLASS_START) {
            int nameEnd = fOffset;
            while (nameEnd < fStringLen && fString[nameEnd] != ':')
                nameEnd++;
            if (nameEnd >= fStringLen)
                ThrowXML(ParseException, XMLExcepts::POSIXCharacterClassMustClosed);

            bool positive = true;
            if (fOffset < nameEnd && fString[fOffset] == '^') {
                fOffset++;
                positive = false;
            }
            XMLBuffer name(kNameUnits, fMemoryManager);
            RangeToken* const named = fTokenFactory->getRange(unitsOf(name, fOffset, nameEnd), !positive);
            if (!named)
                ThrowXML(ParseException, XMLExcepts::UnknownNamePOSIXCharacterClass);
            mergeClass(tok, named);
            end = true;
            if (nameEnd + 1 >= fStringLen || fString[nameEnd + 1] != ']')
                ThrowXML(ParseException, XMLExcepts::POSIXCharacterClassMustClosed);
            // Skips the ":]" that ends the name; the processNext below then reads what follows it.
            fOffset = nameEnd + 2;
        }

        processNext();
        // After a whole class no range can start, so the hyphen in "[\d-x]" is picked up by the
        // next turn of the loop as a character of its own.
        if (!end) {
            if (fState != REGX_T_CHAR || fCharData != '-') {
                tok->addRange(ch, ch);
            } else {
                processNext();
                if (fState == REGX_T_EOF)
                    ThrowXML(ParseException, XMLExcepts::UnexpectedEndPatternCharacterClass);
                // A hyphen right before the closing bracket is a literal: "[a-]" holds 'a' and
                // '-'. The ']' stays current and ends the loop.
                if (fState == REGX_T_CHAR && fCharData == ']') {
                    tok->addRange(ch, ch);
                    tok->addRange('-', '-');
                } else {
                    int rangeEnd = fCharData;
                    if (fState == REGX_T_BACKSOLIDUS)
                        rangeEnd = decodeEscaped();
                    processNext();
                    tok->addRange(ch, rangeEnd);
                }
            }
        }
        // With this option a comma after an item is a separator, so "[a,b]" holds just 'a' and
        // 'b'; one in first place, as in "[,a]", is still a character.
        if (isSet(RegularExpression::SPECIAL_COMMA) && fState == REGX_T_CHAR && fCharData == ',')
            processNext();
    }
    if (fState == REGX_T_EOF)
        ThrowXML(ParseException, XMLExcepts::UnexpectedEndPatternCharacterClass);

    if (base) {
        base->subtractRanges(tok);
        tok = base;
    }
    tok->sortRanges();
    tok->compactRanges();
    if (negated) {
        // The collected ranges are copied into an array of their own, taken from the factory's
        // manager and handed to the negated token, so the two tokens do not share storage. An
        // empty list leaves the new token as it was created.
        RangeToken* const negTok = fTokenFactory->createRange(true);
        const unsigned int count = tok->getElemCount();
        if (count > 0) {
            MemoryManager* const manager = fTokenFactory->getMemoryManager();
            int* const values = static_cast<int*>(manager->allocate(count * sizeof(int)));
            for (unsigned int i = 0; i < count; ++i)
                values[i] = tok->getRangeValues()[i];
            negTok->setRangeValues(values, count);
            negTok->sortRanges();
            negTok->compactRanges();
        }
        tok = negTok;
    }

    // Back to normal before reading on, or the quantifier in "[a]*" would arrive as a plain
    // character.
    setParseContext(S_NORMAL);
    processNext();
    return tok;
}

// Combines classes strictly from left to right with no precedence: "(?[a-z]-[aeiou]&[a-f])" first
// removes the vowels, then intersects, leaving b, c, d and f. The result is accumulated in the
// first operand's list.
RangeToken* RegxParser::parseSetOperations()
{
    // "(?[a-z]-[aeiou])" opens the first class with the "(?["; in
    // "(?[[a-z]-[aeiou]])" the "(?[" brackets the whole expression, which
    // then ends with "])". A first class that is a POSIX name keeps the
    // first form.
    const bool bracketed = fOffset < fStringLen && fString[fOffset] == '['
        && !(fOffset + 1 < fStringLen && fString[fOffset + 1] == ':');
    // Reads the inner '[' as a token; in the other form the bracket was part of "(?[" and
    // parseCharacterClass can start at once.
    if (bracketed)
        processNext();

    RangeToken* const tok = parseCharacterClass(false);
    const auto atEnd = [this, bracketed]() {
        return bracketed ? fState == REGX_T_CHAR && fCharData == ']' : fState == REGX_T_RPAREN;
    };
    while (!atEnd()) {
        const bool isOperator
            = fState == REGX_T_PLUS || (fState == REGX_T_CHAR && (fCharData == '-' || fCharData == '&'));
        // The end of the text lands here too, so an unclosed expression cannot keep the loop
        // running.
        if (!isOperator)
            ThrowXML(ParseException, XMLExcepts::Expected6);
        // The operator is saved before processNext, which overwrites both fState and fCharData
        // with the next bracket.
        const bool isUnion = fState == REGX_T_PLUS;
        const int op = fCharData;
        processNext();
        if (fState != REGX_T_LBRACKET)
            ThrowXML(ParseException, XMLExcepts::Expected5);

        RangeToken* const operand = parseCharacterClass(false);
        if (isUnion)
            mergeClass(tok, operand);
        else if (op == '-')
            tok->subtractRanges(operand);
        else
            tok->intersectRanges(operand);
    }
    if (bracketed) {
        processNext();
        if (fState != REGX_T_RPAREN)
            ThrowXML(ParseException, XMLExcepts::Expected6);
    }
    processNext();
    return tok;
}

int RegxParser::processCInCharacterClass(RangeToken* const, const int)
{
    return decodeEscaped();
}

// The upper-case letter asks for the complement of the same named range, so \D and \d cannot drift
// apart.
RangeToken* RegxParser::getTokenForShorthand(const int ch)
{
    const bool useUnicode = isSet(RegularExpression::USE_UNICODE_CATEGORY);
    switch (ch) {
    case 'd':
    case 'D':
        return fTokenFactory->getRange(useUnicode ? kUniDigit : kAsciiDigit, ch == 'D');
    case 'w':
    case 'W':
        return fTokenFactory->getRange(useUnicode ? kUniWord : kAsciiWord, ch == 'W');
    case 's':
    case 'S':
        return fTokenFactory->getRange(useUnicode ? kUniSpace : kAsciiSpace, ch == 'S');
    default:
        return 0;
    }
}

// Advances first and then tests, so the digit it returns stays the current token. Checking fState
// keeps an escaped digit, or the end of the text, from being accepted.
int RegxParser::hexDigit()
{
    processNext();
    const int value = fState == REGX_T_CHAR ? hexValue(fCharData) : -1;
    if (value < 0)
        ThrowXML(ParseException, XMLExcepts::InvalidUnicodeHexNotation);
    return value;
}

int RegxParser::hexDigits(const int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 16 + hexDigit();
    return value;
}

// Turns the current escape into a code point: \n gives 0x0A, and a character without a meaning of
// its own, as in \-, gives itself. The last unit of the escape is still current on return, so
// callers must call processNext afterwards.
int RegxParser::decodeEscaped()
{
    if (fState != REGX_T_BACKSOLIDUS)
        ThrowXML(ParseException, XMLExcepts::CharacterRequiredAfter);

    int c = fCharData;
    switch (c) {
    case 'e':
        c = 0x1B;
        break;
    case 'f':
        c = 0x0C;
        break;
    case 'n':
        c = 0x0A;
        break;
    case 'r':
        c = 0x0D;
        break;
    case 't':
        c = 0x09;
        break;
    case 'x':
        processNext();
        if (fState != REGX_T_CHAR)
            ThrowXML(ParseException, XMLExcepts::InvalidUnicodeHexNotation);
        if (fCharData == '{') {
            int value = 0;
            for (;;) {
                processNext();
                if (fState != REGX_T_CHAR)
                    ThrowXML(ParseException, XMLExcepts::InvalidUnicodeHexNotation);
                const int digit = hexValue(fCharData);
                if (digit < 0)
                    break;
                value = value * 16 + digit;
                // Tested at each digit, so value is at most UTF16_MAX before the next
                // multiplication by 16 and cannot overflow, however many digits or leading zeros
                // stand in the braces.
                if (value > Token::UTF16_MAX)
                    ThrowXML(ParseException, XMLExcepts::InvalidUnicodeCodePoint);
            }
            if (fCharData != '}')
                ThrowXML(ParseException, XMLExcepts::XMustClosed);
            c = value;
        } else {
            const int first = hexValue(fCharData);
            if (first < 0)
                ThrowXML(ParseException, XMLExcepts::InvalidUnicodeHexNotation);
            // Without braces exactly two digits are taken: \x41 is 4 * 16 + 1 = 0x41, and a third
            // digit would be a separate character.
            c = first * 16 + hexDigit();
        }
        break;
    case 'u':
        c = hexDigits(4);
        break;
    case 'v':
        c = hexDigits(6);
        if (c > Token::UTF16_MAX)
            ThrowXML(ParseException, XMLExcepts::InvalidUnicodeHexNotation);
        break;
    // Outside brackets parseFactor has already taken these as anchors, so they arrive here from
    // within a character class, where a position has no meaning.
    case 'A':
    case 'Z':
    case 'z':
        ThrowXML(ParseException, XMLExcepts::AnchorMustNotHere);
    default:
        break;
    }
    return c;
}

} // namespace tolvar
