/*
 * Renders a token tree as one line of text by recursion. tokenText picks a notation from the token
 * type and comes back to itself for children, directly or through childrenText, while rangeText
 * and charText write classes and single characters. Nothing is kept between calls. The static
 * casts rely on the token type matching the class of the object.
 */
#include "support/TokenText.hpp"

#include <tolvar/util/regx/ConcatToken.hpp>
#include <tolvar/util/regx/ConditionToken.hpp>
#include <tolvar/util/regx/ModifierToken.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/UnionToken.hpp>

#include <cstdio>

namespace tolvar::test {

namespace {

std::string charText(const int ch)
{
    // Comma and hyphen take the U+ form because they separate the pairs and bounds of a class: the
    // range from comma to hyphen reads U+002C-U+002D. Space and control characters take it too.
    if (ch > 0x20 && ch < 0x7F && ch != ',' && ch != '-')
        return std::string(1, static_cast<char>(ch));
    char buf[16];
    std::snprintf(buf, sizeof(buf), "U+%04X", static_cast<unsigned int>(ch));
    return buf;
}

std::string childrenText(const Token* tok)
{
    std::string out;
    for (int i = 0; i < tok->getChildCount(); ++i) {
        if (i)
            out += ",";
        out += tokenText(tok->getChildAt(i));
    }
    return out;
}

std::string bounds(const Token* tok)
{
    return "{" + std::to_string(tok->getMinOccurs()) + "," + std::to_string(tok->getMaxOccurs()) + "}";
}

} // namespace

std::string rangeText(const RangeToken* tok, const unsigned int maxPairs)
{
    // The values are a flat list of first and last bounds, so six elements make three pairs.
    const unsigned int pairs = tok->getElemCount() / 2;
    if (pairs > maxPairs)
        return "#" + std::to_string(pairs);
    std::string out;
    for (unsigned int i = 0; i < pairs; ++i) {
        const int first = tok->getRangeValues()[2 * i];
        const int last = tok->getRangeValues()[2 * i + 1];
        if (i)
            out += ",";
        out += charText(first);
        // A pair with equal bounds stands for one character and is written once, as x and not x-x.
        if (last != first)
            out += "-" + charText(last);
    }
    return out;
}

std::string tokenText(const Token* tok)
{
    // The recursion passes through here, so a null child prints as "null" within its parent's
    // text.
    if (!tok)
        return "null";
    switch (tok->getTokenType()) {
    case Token::TOK_CHAR:
        return "c(" + charText(tok->getCharValue()) + ")";
    case Token::TOK_STRING: {
        std::string out = "s(";
        // A null text gives s(). Units are written one at a time, so a surrogate pair shows as two
        // U+ values.
        for (const XMLCh* p = tok->getText(); p && *p; ++p)
            out += charText(*p);
        return out + ")";
    }
    case Token::TOK_CONCAT:
        // Two shapes share this token type, so the dynamic cast is what tells the pair from the
        // list.
        if (dynamic_cast<const ConcatToken*>(tok))
            return "cat(" + childrenText(tok) + ")";
        return "cat[" + childrenText(tok) + "]";
    case Token::TOK_UNION:
        return "alt[" + childrenText(tok) + "]";
    case Token::TOK_CLOSURE:
        return "star" + bounds(tok) + "(" + tokenText(tok->getChildAt(0)) + ")";
    case Token::TOK_NONGREEDY_CLOSURE:
        return "lazy" + bounds(tok) + "(" + tokenText(tok->getChildAt(0)) + ")";
    case Token::TOK_RANGE:
        // The default limit applies here: a class of eight pairs is written out, one of nine
        // becomes [#9].
        return "[" + rangeText(static_cast<const RangeToken*>(tok)) + "]";
    case Token::TOK_NRANGE:
        return "[^" + rangeText(static_cast<const RangeToken*>(tok)) + "]";
    case Token::TOK_PAREN:
        return "(" + std::to_string(tok->getGroupNo()) + ":" + tokenText(tok->getChildAt(0)) + ")";
    case Token::TOK_EMPTY:
        return "e";
    case Token::TOK_ANCHOR:
        return "@" + std::string(1, static_cast<char>(tok->getCharValue()));
    case Token::TOK_DOT:
        return ".";
    case Token::TOK_BACKREFERENCE:
        return "\\" + std::to_string(tok->getBackRefNo());
    case Token::TOK_LOOKAHEAD:
        return "(?=" + tokenText(tok->getChildAt(0)) + ")";
    case Token::TOK_NEGATIVE_LOOKAHEAD:
        return "(?!" + tokenText(tok->getChildAt(0)) + ")";
    case Token::TOK_LOOKBEHIND:
        return "(?<=" + tokenText(tok->getChildAt(0)) + ")";
    case Token::TOK_NEGATIVE_LOOKBEHIND:
        return "(?<!" + tokenText(tok->getChildAt(0)) + ")";
    case Token::TOK_INDEPENDENT:
        return "(?>" + tokenText(tok->getChildAt(0)) + ")";
    case Token::TOK_MODIFIER: {
        const ModifierToken* const mod = static_cast<const ModifierToken*>(tok);
        return "(?" + std::to_string(mod->getOptions()) + "-" + std::to_string(mod->getOptionsMask()) + ":"
            + tokenText(tok->getChildAt(0)) + ")";
    }
    case Token::TOK_CONDITION: {
        const ConditionToken* const cond = static_cast<const ConditionToken*>(tok);
        std::string out = "(?(";
        // Without a condition token the test is a group number, as in (?(1)c(y)|c(n)).
        out += cond->getCondition() ? tokenText(cond->getCondition()) : std::to_string(cond->getBackRefNo());
        out += ")" + tokenText(tok->getChildAt(0));
        // The second child is the branch for a failed condition; with one child no bar is written.
        if (tok->getChildCount() == 2)
            out += "|" + tokenText(tok->getChildAt(1));
        return out + ")";
    }
    default:
        // An unlisted type prints its number, so a failed comparison shows which token turned up.
        return "?" + std::to_string(tok->getTokenType());
    }
}

} // namespace tolvar::test
