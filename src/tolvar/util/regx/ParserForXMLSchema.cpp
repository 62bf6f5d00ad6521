/*
 * Supplies the steps that the base parser calls for each construct, turning the current token into
 * a piece of the token tree. A step that accepts its construct also moves on to the token after
 * it, so the next step starts there; decodeEscaped is an exception and leaves the move to its
 * caller. Steps for constructs outside the dialect throw. Character classes are parsed here in
 * full and end up as one sorted, compacted list of ranges, with negation and subtraction already
 * worked out.
 */
#include <tolvar/util/regx/ParserForXMLSchema.hpp>

#include <tolvar/util/ParseException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/regx/CharToken.hpp>
#include <tolvar/util/regx/ClosureToken.hpp>
#include <tolvar/util/regx/ConcatToken.hpp>
#include <tolvar/util/regx/ParenToken.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RangeTokenMap.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>
#include <tolvar/util/regx/UnionToken.hpp>

namespace tolvar {

namespace {

// These names are looked up in the class registry by getTokenForShorthand, so they must match the
// registered keywords exactly, final zero included.
const XMLCh kUniDigit[] = { 'N', 'd', 0 };
const XMLCh kXMLSpace[] = { 'x', 'm', 'l', ':', 'i', 's', 'S', 'p', 'a', 'c', 'e', 0 };
const XMLCh kXMLNameChar[] = { 'x', 'm', 'l', ':', 'i', 's', 'N', 'a', 'm', 'e', 'C', 'h', 'a', 'r', 0 };
const XMLCh kXMLInitialNameChar[] = { 'x', 'm', 'l', ':', 'i', 's', 'I', 'n', 'i', 't', 'i', 'a', 'l', 'N',
    'a', 'm', 'e', 'C', 'h', 'a', 'r', 0 };

// A code point as the text of a message: one unit, or its surrogate pair.
struct CharText {
    // For 0x1F600, 0xF600 >> 10 is 0x3D, giving 0xD83D, and the low ten bits 0x200 give 0xDE00.
    // The low half needs no subtraction because 0x10000 has no bits among the lowest ten.
    explicit CharText(const int ch)
    {
        if (ch >= 0x10000) {
            fUnits[0] = static_cast<XMLCh>(((ch - 0x10000) >> 10) + 0xD800);
            fUnits[1] = static_cast<XMLCh>((ch & 0x3FF) | 0xDC00);
            fUnits[2] = 0;
        } else {
            fUnits[0] = static_cast<XMLCh>(ch);
            fUnits[1] = 0;
        }
    }

    XMLCh fUnits[3];
};

[[noreturn]] void invalidRange(const int ch)
{
    const CharText text(ch);
    ThrowXML2(ParseException, XMLExcepts::NotValidCharacterRangeUseInstead, text.fUnits, text.fUnits);
}

} // namespace

ParserForXMLSchema::ParserForXMLSchema(MemoryManager* const manager)
    : RegxParser(manager)
{
}

ParserForXMLSchema::~ParserForXMLSchema() { }

// Being noreturn, it lets the methods that call it end without a return statement.
void ParserForXMLSchema::notSupported()
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

bool ParserForXMLSchema::checkQuestion(const int)
{
    return false;
}

// Expects the current token to be a backslash escape, with the escaped character as its data, and
// does not advance past it. Class letters such as d are not accepted, which is why a range cannot
// end in one: "a-\d" throws here.
int ParserForXMLSchema::decodeEscaped()
{
    if (getState() != REGX_T_BACKSOLIDUS)
        ThrowXML(ParseException, XMLExcepts::CharacterRequiredAfter);

    const int c = getCharData();
    switch (c) {
    case 'n':
        return 0x0A;
    case 'r':
        return 0x0D;
    case 't':
        return 0x09;
    case '(':
    case ')':
    case '*':
    case '+':
    case '-':
    case '.':
    case '?':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '{':
    case '|':
    case '}':
        return c;
    default: {
        const XMLCh escape[] = { '\\', static_cast<XMLCh>(c), 0 };
        ThrowXML1(ParseException, XMLExcepts::NotValidCharacterEscape, escape);
    }
    }
}

// With no anchors in the dialect, '^' outside a class stands for itself, as '$' does below.
Token* ParserForXMLSchema::processCaret()
{
    return nextWith(getTokenFactory()->createChar('^'));
}

Token* ParserForXMLSchema::processDollar()
{
    return nextWith(getTokenFactory()->createChar('$'));
}

Token* ParserForXMLSchema::processLook(const unsigned short)
{
    notSupported();
}

Token* ParserForXMLSchema::processBacksolidus_A()
{
    notSupported();
}

Token* ParserForXMLSchema::processBacksolidus_z()
{
    notSupported();
}

Token* ParserForXMLSchema::processBacksolidus_Z()
{
    notSupported();
}

Token* ParserForXMLSchema::processBacksolidus_b()
{
    notSupported();
}

Token* ParserForXMLSchema::processBacksolidus_B()
{
    notSupported();
}

Token* ParserForXMLSchema::processBacksolidus_lt()
{
    notSupported();
}

Token* ParserForXMLSchema::processBacksolidus_gt()
{
    notSupported();
}

// The argument is evaluated before nextWith runs, so the class is chosen by the letter of the
// current escape and not by the token that follows.
Token* ParserForXMLSchema::shorthandAtom()
{
    return nextWith(getTokenForShorthand(getCharData()));
}

Token* ParserForXMLSchema::processBacksolidus_c()
{
    return shorthandAtom();
}

Token* ParserForXMLSchema::processBacksolidus_C()
{
    return shorthandAtom();
}

Token* ParserForXMLSchema::processBacksolidus_i()
{
    return shorthandAtom();
}

Token* ParserForXMLSchema::processBacksolidus_I()
{
    return shorthandAtom();
}

Token* ParserForXMLSchema::processBacksolidus_g()
{
    notSupported();
}

Token* ParserForXMLSchema::processBacksolidus_X()
{
    notSupported();
}

Token* ParserForXMLSchema::processBackReference()
{
    notSupported();
}

Token* ParserForXMLSchema::processStar(Token* const tok)
{
    return nextWith(getTokenFactory()->createClosure(tok));
}

// X+ becomes X followed by X*. The same token object stands in both places, so the tree shares it
// and a later change to it would affect both.
Token* ParserForXMLSchema::processPlus(Token* const tok)
{
    processNext();
    TokenFactory* const factory = getTokenFactory();
    return factory->createConcat(tok, factory->createClosure(tok));
}

// X? becomes a union of X and the empty token, in that order.
Token* ParserForXMLSchema::processQuestion(Token* const tok)
{
    processNext();
    TokenFactory* const factory = getTokenFactory();
    Token* const parentTok = factory->createUnion();
    parentTok->addChild(tok, factory);
    parentTok->addChild(factory->createToken(Token::TOK_EMPTY), factory);
    return parentTok;
}

// The level guards the recursion through parseRegx and is released when the method leaves, also by
// an exception. Group number 0 marks the group as not capturing.
Token* ParserForXMLSchema::processParen()
{
    NestingLevel level(this);
    processNext();
    Token* const body = parseRegx(true);
    Token* const tok = getTokenFactory()->createParenthesis(body, 0);
    if (getState() != REGX_T_RPAREN)
        ThrowXML(ParseException, XMLExcepts::Expected2);
    processNext();
    return tok;
}

Token* ParserForXMLSchema::processParen2()
{
    notSupported();
}

Token* ParserForXMLSchema::processCondition()
{
    notSupported();
}

Token* ParserForXMLSchema::processModifiers()
{
    notSupported();
}

Token* ParserForXMLSchema::processIndependent()
{
    notSupported();
}

RangeToken* ParserForXMLSchema::parseSetOperations()
{
    notSupported();
}

// The parameter is ignored because negation is computed: "[^a]" becomes the full range minus a, an
// ordinary list. Members gather in tok; base is non-null while a negation is still to be applied.
// On return the closing ']' has been consumed.
RangeToken* ParserForXMLSchema::parseCharacterClass(const bool)
{
    TokenFactory* const factory = getTokenFactory();
    // The context must change before the advance, so that the first token inside the brackets is
    // read by the rules for classes.
    setParseContext(S_INBRACKETS);
    processNext();

    RangeToken* base = 0;
    RangeToken* tok = factory->createRange();
    if (getState() == REGX_T_CHAR && getCharData() == '^') {
        processNext();
        base = factory->createRange();
        base->addRange(0, Token::UTF16_MAX);
    }

    bool firstLoop = true;
    while (getState() != REGX_T_EOF) {
        // A ']' in first place does not close the class; it falls through to invalidRange below,
        // so "[]" and "[^]" are rejected.
        if (getState() == REGX_T_CHAR && getCharData() == ']' && !firstLoop) {
            if (base) {
                base->subtractRanges(tok);
                tok = base;
            }
            break;
        }

        int ch = getCharData();
        bool end = false;
        if (getState() == REGX_T_BACKSOLIDUS) {
            // A true result means that the escape needs no range handling, so the loop goes on
            // after advancing; otherwise ch may still start a range.
            end = processEscapeInClass(tok, ch);
        } else if (getState() == REGX_T_XMLSCHEMA_CC_SUBTRACTION) {
            // A class cannot begin with a subtraction: the '-' would be a
            // character and the '[' an unescaped one.
            if (firstLoop)
                invalidRange('[');
            // The negation applies before the subtraction: "[^a-c-[x]]" is everything but a to c,
            // and then x is removed too.
            if (base) {
                base->subtractRanges(tok);
                tok = base;
                base = 0;
            }
            NestingLevel level(this);
            RangeToken* const subtracted = parseCharacterClass(false);
            tok->subtractRanges(subtracted);
            // The nested call has already consumed its own ']', so the current token must be the
            // outer one. Nothing else may follow a subtraction.
            if (getState() != REGX_T_CHAR || getCharData() != ']')
                ThrowXML(ParseException, XMLExcepts::Expected4);
            break;
        }

        // The token's kind and position are saved because processNext replaces the current token.
        // An escaped bracket or '-' is not a plain character and so passes the checks below.
        const bool plainChar = getState() == REGX_T_CHAR;
        const bool wasFirst = firstLoop;
        firstLoop = false;
        processNext();
        if (end)
            continue;

        if (plainChar && (ch == '[' || ch == ']'))
            invalidRange(ch);
        if (plainChar && ch == '-') {
            // A '-' is a character only first in the class or last before
            // its ']', and it never bounds a range.
            if (!wasFirst && (getState() != REGX_T_CHAR || getCharData() != ']'))
                invalidRange('-');
            tok->addRange('-', '-');
            continue;
        }

        if (getState() != REGX_T_CHAR || getCharData() != '-') {
            tok->addRange(ch, ch);
            continue;
        }

        processNext();
        if (getState() == REGX_T_EOF)
            ThrowXML(ParseException, XMLExcepts::UnexpectedEndPatternCharacterClass);
        if (getState() == REGX_T_CHAR && getCharData() == ']') {
            // "a-]": the '-' stands last, as a character.
            tok->addRange(ch, ch);
            tok->addRange('-', '-');
            continue;
        }
        if (getState() == REGX_T_XMLSCHEMA_CC_SUBTRACTION)
            invalidRange('-');

        // Plain brackets and '-' cannot end a range, but their escaped forms can, through
        // decodeEscaped.
        int rangeEnd = getCharData();
        if (getState() == REGX_T_CHAR) {
            if (rangeEnd == '[' || rangeEnd == ']' || rangeEnd == '-')
                invalidRange(rangeEnd);
        } else if (getState() == REGX_T_BACKSOLIDUS) {
            rangeEnd = decodeEscaped();
        }
        processNext();

        // Equal ends are allowed: "a-a" is just a, while "b-a" throws.
        if (rangeEnd < ch) {
            const CharText endText(rangeEnd);
            const CharText startText(ch);
            ThrowXML2(
                ParseException, XMLExcepts::RangeEndCodePointLessStart, endText.fUnits, startText.fUnits);
        }
        tok->addRange(ch, rangeEnd);
    }

    if (getState() == REGX_T_EOF)
        ThrowXML(ParseException, XMLExcepts::UnexpectedEndPatternCharacterClass);

    // Members may overlap as written: "[a-mk-z]" holds a-m and k-z until compaction joins them
    // into a-z.
    tok->sortRanges();
    tok->compactRanges();
    // The context goes back first, so that the token after ']' is read by the ordinary rules.
    setParseContext(S_NORMAL);
    processNext();
    return tok;
}

int ParserForXMLSchema::processCInCharacterClass(RangeToken* const tok, const int ch)
{
    mergeClass(tok, getTokenForShorthand(ch));
    return -1;
}

// The capital letter asks for the complement of the same class. Any other letter yields null.
RangeToken* ParserForXMLSchema::getTokenForShorthand(const int ch)
{
    TokenFactory* const factory = getTokenFactory();
    switch (ch) {
    case 'd':
    case 'D':
        return factory->getRange(kUniDigit, ch == 'D');
    case 'w':
    case 'W':
        // The word class is fetched straight from the registry, which has to be initialized before
        // instance() is used.
        factory->initializeRegistry();
        return RangeTokenMap::instance()->getSchemaWordRange(ch == 'W');
    case 's':
    case 'S':
        return factory->getRange(kXMLSpace, ch == 'S');
    case 'i':
    case 'I':
        return factory->getRange(kXMLInitialNameChar, ch == 'I');
    case 'c':
    case 'C':
        return factory->getRange(kXMLNameChar, ch == 'C');
    default:
        return 0;
    }
}

} // namespace tolvar
