/*
 * Builds the child list of a union or sequence token, creating the vector when the first non-null
 * child arrives. A union takes each child as it is, while a sequence is flattened and its
 * neighbouring text folded together, so children must be added in pattern order. The vector does
 * not own its tokens, so a child displaced by a merge is not deleted here.
 */
#include <tolvar/util/regx/UnionToken.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/regx/CharToken.hpp>
#include <tolvar/util/regx/StringToken.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>

namespace tolvar {

namespace {

// Tests the dynamic type as well as the type tag, which is what makes the static_cast to
// StringToken in appendMerged valid.
bool isText(Token* const tok)
{
    if (tok->getTokenType() == Token::TOK_CHAR)
        return dynamic_cast<CharToken*>(tok) != 0;
    if (tok->getTokenType() == Token::TOK_STRING)
        return dynamic_cast<StringToken*>(tok) != 0;
    return false;
}

// The UTF-16 units of a character token's code point.
unsigned int unitsOf(const int ch, XMLCh (&units)[2])
{
    // For 0x1F600 the high unit is (0xF600 >> 10) + 0xD800 = 0xD83D and the low unit is 0x200 |
    // 0xDC00 = 0xDE00. The low ten bits need no subtraction, because 0x10000 does not touch them.
    if (ch >= 0x10000) {
        units[0] = static_cast<XMLCh>(((ch - 0x10000) >> 10) + 0xD800);
        units[1] = static_cast<XMLCh>((ch & 0x3FF) | 0xDC00);
        return 2;
    }
    units[0] = static_cast<XMLCh>(ch);
    return 1;
}

void appendTextOf(StringToken* const target, const Token* const tok)
{
    if (tok->getTokenType() == Token::TOK_STRING) {
        const XMLCh* const text = tok->getText();
        target->appendText(text, XMLString::stringLen(text));
    } else {
        XMLCh units[2];
        target->appendText(units, unitsOf(tok->getCharValue(), units));
    }
}

} // namespace

UnionToken::UnionToken(const unsigned short tkType)
    : Token(tkType)
    , fChildren(0)
{
}

UnionToken::~UnionToken()
{
    delete fChildren;
}

Token* UnionToken::getChildAt(const int index) const
{
    if (!fChildren)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::PassedIndexPastEndVector);
    return const_cast<Token*>(fChildren->elementAt(static_cast<unsigned int>(index)));
}

int UnionToken::getChildCount() const
{
    return fChildren ? static_cast<int>(fChildren->size()) : 0;
}

void UnionToken::addChild(Token* const child, TokenFactory* const tokFactory)
{
    if (!child)
        return;
    if (!fChildren)
        fChildren = new (tokFactory->getMemoryManager())
            RefVectorOf<Token>(INITIALSIZE, false, tokFactory->getMemoryManager());

    if (getTokenType() == TOK_UNION) {
        fChildren->addElement(child);
        return;
    }

    // Going back through addChild flattens sequences nested at any depth and lets their first text
    // child merge with the text already at the end.
    if (child->getTokenType() == TOK_CONCAT) {
        const int count = child->getChildCount();
        for (int i = 0; i < count; ++i)
            addChild(child->getChildAt(i), tokFactory);
        return;
    }
    appendMerged(child, tokFactory);
}

void UnionToken::appendMerged(Token* const child, TokenFactory* const tokFactory)
{
    const unsigned int count = fChildren->size();
    if (count == 0 || !isText(child) || !isText(fChildren->elementAt(count - 1))) {
        fChildren->addElement(child);
        return;
    }

    Token* const last = fChildren->elementAt(count - 1);
    // The string already in the list grows in place, so a string token that a caller added earlier
    // changes with it.
    if (last->getTokenType() == TOK_STRING) {
        appendTextOf(static_cast<StringToken*>(last), child);
        return;
    }
    // The last child's text goes in first to keep pattern order: 'a' followed by 'b' becomes "ab"
    // in the same slot, and the child count stays the same.
    StringToken* const merged = tokFactory->createString(0);
    appendTextOf(merged, last);
    appendTextOf(merged, child);
    fChildren->setElementAt(merged, count - 1);
}

} // namespace tolvar
