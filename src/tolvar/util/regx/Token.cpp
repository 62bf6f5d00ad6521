#include <tolvar/util/regx/Token.hpp>

#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/regx/ModifierToken.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>

#include <climits>

namespace tolvar {

Token::Token(const unsigned short tkType)
    : fTokenType(tkType)
{
}

Token::~Token() { }

Token* Token::getChildAt(const int) const
{
    return 0;
}

int Token::getChildCount() const
{
    return 0;
}

int Token::getMinOccurs() const
{
    return -1;
}

int Token::getMaxOccurs() const
{
    return -1;
}

int Token::getGroupNo() const
{
    return 0;
}

int Token::getBackRefNo() const
{
    return 0;
}

const XMLCh* Token::getText() const
{
    return 0;
}

int Token::getCharValue() const
{
    return -1;
}

void Token::setMinOccurs(const int) { }

void Token::setMaxOccurs(const int) { }

void Token::addRange(const int, const int)
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void Token::mergeRanges(const Token* const)
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void Token::sortRanges()
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void Token::compactRanges()
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void Token::subtractRanges(RangeToken* const)
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void Token::intersectRanges(RangeToken* const)
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void Token::addChild(Token* const, TokenFactory* const)
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

// ---------------------------------------------------------------------------
//  Analyses
// ---------------------------------------------------------------------------
namespace {

// Lengths are summed and multiplied in 64 bits and held just past INT_MAX,
// so no pattern can wrap them.
const long long kLengthCap = static_cast<long long>(INT_MAX) + 1;

long long capped(const long long value)
{
    return value > kLengthCap ? kLengthCap : value;
}

bool isClosure(const Token* const tok)
{
    return tok->getTokenType() == Token::TOK_CLOSURE || tok->getTokenType() == Token::TOK_NONGREEDY_CLOSURE;
}

} // namespace

int Token::getMinLength() const
{
    const long long length = minLength();
    return length > INT_MAX ? INT_MAX : static_cast<int>(length);
}

int Token::getMaxLength() const
{
    const long long length = maxLength();
    return length > INT_MAX ? -1 : static_cast<int>(length);
}

long long Token::minLength() const
{
    switch (fTokenType) {
    case TOK_CHAR:
    case TOK_RANGE:
    case TOK_NRANGE:
    case TOK_DOT:
        return 1;
    case TOK_CONCAT: {
        long long sum = 0;
        const int count = getChildCount();
        for (int i = 0; i < count; ++i)
            sum = capped(sum + getChildAt(i)->minLength());
        return sum;
    }
    case TOK_CONDITION:
        // Without a no part a failed condition goes on with nothing matched.
        if (getChildCount() < 2)
            return 0;
        [[fallthrough]];
    case TOK_UNION: {
        const int count = getChildCount();
        if (count == 0)
            return 0;
        long long least = kLengthCap;
        for (int i = 0; i < count; ++i) {
            const long long length = getChildAt(i)->minLength();
            if (length < least)
                least = length;
        }
        return least;
    }
    case TOK_CLOSURE:
    case TOK_NONGREEDY_CLOSURE:
        if (getMinOccurs() < 0)
            return 0;
        return capped(getChildAt(0)->minLength() * getMinOccurs());
    case TOK_PAREN:
    case TOK_INDEPENDENT:
    case TOK_MODIFIER:
        return getChildAt(0)->minLength();
    case TOK_STRING:
        return XMLString::stringLen(getText());
    case TOK_EMPTY:
    case TOK_ANCHOR:
    case TOK_BACKREFERENCE:
    case TOK_LOOKAHEAD:
    case TOK_NEGATIVE_LOOKAHEAD:
    case TOK_LOOKBEHIND:
    case TOK_NEGATIVE_LOOKBEHIND:
        return 0;
    default:
        return -1;
    }
}

long long Token::maxLength() const
{
    switch (fTokenType) {
    case TOK_CHAR:
        return 1;
    case TOK_RANGE:
    case TOK_NRANGE:
    case TOK_DOT:
        return 2;
    case TOK_CONCAT: {
        long long sum = 0;
        const int count = getChildCount();
        for (int i = 0; i < count; ++i) {
            const long long length = getChildAt(i)->maxLength();
            if (length < 0)
                return -1;
            sum = capped(sum + length);
        }
        return sum;
    }
    case TOK_UNION:
    case TOK_CONDITION: {
        long long most = 0;
        const int count = getChildCount();
        for (int i = 0; i < count; ++i) {
            const long long length = getChildAt(i)->maxLength();
            if (length < 0)
                return -1;
            if (length > most)
                most = length;
        }
        return most;
    }
    case TOK_CLOSURE:
    case TOK_NONGREEDY_CLOSURE: {
        if (getMaxOccurs() < 0)
            return -1;
        const long long length = getChildAt(0)->maxLength();
        return length < 0 ? -1 : capped(length * getMaxOccurs());
    }
    case TOK_PAREN:
    case TOK_INDEPENDENT:
    case TOK_MODIFIER:
        return getChildAt(0)->maxLength();
    case TOK_STRING:
        return XMLString::stringLen(getText());
    case TOK_EMPTY:
    case TOK_ANCHOR:
    case TOK_LOOKAHEAD:
    case TOK_NEGATIVE_LOOKAHEAD:
    case TOK_LOOKBEHIND:
    case TOK_NEGATIVE_LOOKBEHIND:
        return 0;
    default:
        return -1;
    }
}

Token* Token::findFixedString(const int options, int& outOptions)
{
    switch (fTokenType) {
    case TOK_STRING:
        outOptions = options;
        return this;
    case TOK_PAREN:
    case TOK_INDEPENDENT:
        return getChildAt(0)->findFixedString(options, outOptions);
    case TOK_MODIFIER: {
        const ModifierToken* const modifier = static_cast<const ModifierToken*>(this);
        const int inForce = (options | modifier->getOptions()) & ~modifier->getOptionsMask();
        return getChildAt(0)->findFixedString(inForce, outOptions);
    }
    case TOK_CONCAT: {
        Token* best = 0;
        int bestOptions = 0;
        const int count = getChildCount();
        for (int i = 0; i < count; ++i) {
            int childOptions = 0;
            Token* const found = getChildAt(i)->findFixedString(options, childOptions);
            if (found && (!best || best->isShorterThan(found))) {
                best = found;
                bestOptions = childOptions;
            }
        }
        outOptions = bestOptions;
        return best;
    }
    default:
        return 0;
    }
}

bool Token::isShorterThan(const Token* const tok) const
{
    if (!tok || (fTokenType != TOK_STRING && tok->getTokenType() != TOK_STRING))
        return false;
    return XMLString::stringLen(getText()) < XMLString::stringLen(tok->getText());
}

int Token::analyzeFirstCharacter(RangeToken* const rangeTok, const int options, TokenFactory* const tokFactory)
{
    const bool ignoreCase = (options & RegularExpression::IGNORE_CASE) != 0;
    // Every class merged in is compacted at once, so the set never holds
    // more pairs than its characters need however often a class comes in.
    const auto mergeClass = [rangeTok](const Token* const range) {
        rangeTok->mergeRanges(range);
        rangeTok->compactRanges();
    };
    const auto addChars = [rangeTok](const int first, const int last) {
        rangeTok->addRange(first, last);
        rangeTok->compactRanges();
    };

    switch (fTokenType) {
    case TOK_CONCAT: {
        const int count = getChildCount();
        const Token* previous = 0;
        for (int i = 0; i < count; ++i) {
            Token* const child = getChildAt(i);
            if (!child)
                continue;
            // "x+" stands as x followed by a repetition of the same x; when
            // x let the analysis go on, the repetition adds nothing more.
            const bool repeatsPrevious = previous && isClosure(child) && child->getChildAt(0) == previous;
            previous = child;
            if (repeatsPrevious)
                continue;
            const int result = child->analyzeFirstCharacter(rangeTok, options, tokFactory);
            if (result != FC_CONTINUE)
                return result;
        }
        return FC_CONTINUE;
    }
    case TOK_UNION: {
        const int count = getChildCount();
        for (int i = 0; i < count; ++i) {
            if (getChildAt(i)->analyzeFirstCharacter(rangeTok, options, tokFactory) == FC_ANY)
                return i == 0 ? FC_ANY : FC_CONTINUE;
        }
        return FC_CONTINUE;
    }
    case TOK_CONDITION: {
        const int yes = getChildAt(0)->analyzeFirstCharacter(rangeTok, options, tokFactory);
        if (getChildCount() < 2)
            return FC_CONTINUE;
        if (yes == FC_ANY)
            return FC_ANY;
        const int no = getChildAt(1)->analyzeFirstCharacter(rangeTok, options, tokFactory);
        if (no == FC_ANY)
            return FC_ANY;
        return yes == FC_CONTINUE || no == FC_CONTINUE ? FC_CONTINUE : FC_TERMINAL;
    }
    case TOK_CLOSURE:
    case TOK_NONGREEDY_CLOSURE:
        if (getChildAt(0))
            getChildAt(0)->analyzeFirstCharacter(rangeTok, options, tokFactory);
        return FC_CONTINUE;
    case TOK_EMPTY:
    case TOK_ANCHOR:
    case TOK_LOOKAHEAD:
    case TOK_NEGATIVE_LOOKAHEAD:
    case TOK_LOOKBEHIND:
    case TOK_NEGATIVE_LOOKBEHIND:
        return FC_CONTINUE;
    case TOK_CHAR: {
        const int ch = getCharValue();
        addChars(ch, ch);
        return FC_TERMINAL;
    }
    case TOK_STRING: {
        const XMLCh* const text = getText();
        // An empty string lets the match go on; the parser never makes one.
        if (!text || !text[0])
            return FC_CONTINUE;
        int ch = text[0];
        if (ch >= 0xD800 && ch <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF)
            ch = 0x10000 + ((ch - 0xD800) << 10) + (text[1] - 0xDC00);
        addChars(ch, ch);
        return FC_TERMINAL;
    }
    case TOK_RANGE: {
        RangeToken* const range = static_cast<RangeToken*>(this);
        mergeClass(ignoreCase ? range->getCaseInsensitiveToken(tokFactory) : range);
        return FC_TERMINAL;
    }
    case TOK_NRANGE: {
        RangeToken* const range = static_cast<RangeToken*>(this);
        RangeToken* const listed = ignoreCase ? range->getCaseInsensitiveToken(tokFactory) : range;
        mergeClass(RangeToken::complementRanges(listed, tokFactory));
        return FC_TERMINAL;
    }
    case TOK_PAREN:
    case TOK_INDEPENDENT:
        if (getChildAt(0))
            return getChildAt(0)->analyzeFirstCharacter(rangeTok, options, tokFactory);
        addChars(0, UTF16_MAX);
        return FC_ANY;
    case TOK_DOT:
    case TOK_MODIFIER:
    case TOK_BACKREFERENCE:
        addChars(0, UTF16_MAX);
        return FC_ANY;
    default:
        return FC_CONTINUE;
    }
}

} // namespace tolvar
