/*
 * Holds a child and two sets of option bits fixed at construction; the child is not deleted here,
 * so it must outlive the token.
 */
#include <tolvar/util/regx/ModifierToken.hpp>

namespace tolvar {

ModifierToken::ModifierToken(Token* const child, const int options, const int mask)
    : Token(TOK_MODIFIER)
    , fOptions(options)
    , fOptionsMask(mask)
    , fChild(child)
{
}

ModifierToken::~ModifierToken() { }

Token* ModifierToken::getChildAt(const int) const
{
    return fChild;
}

int ModifierToken::getChildCount() const
{
    return 1;
}

} // namespace tolvar
