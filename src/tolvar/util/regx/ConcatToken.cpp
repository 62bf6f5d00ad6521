/*
 * Joins two tokens in a fixed order; the pair never changes and the destructor frees neither
 * child.
 */
#include <tolvar/util/regx/ConcatToken.hpp>

namespace tolvar {

ConcatToken::ConcatToken(Token* const tok1, Token* const tok2)
    : Token(TOK_CONCAT)
    , fChild1(tok1)
    , fChild2(tok2)
{
}

ConcatToken::~ConcatToken() { }

Token* ConcatToken::getChildAt(const int index) const
{
    return index == 0 ? fChild1 : fChild2;
}

int ConcatToken::getChildCount() const
{
    return 2;
}

} // namespace tolvar
