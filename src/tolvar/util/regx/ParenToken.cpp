/*
 * Holds the type, group number and child it is given; the child is not deleted here and must
 * outlive the token.
 */
#include <tolvar/util/regx/ParenToken.hpp>

namespace tolvar {

ParenToken::ParenToken(const unsigned short tkType, Token* const tok, const int noGroups)
    : Token(tkType)
    , fGroupNo(noGroups)
    , fChild(tok)
{
}

ParenToken::~ParenToken() { }

Token* ParenToken::getChildAt(const int) const
{
    return fChild;
}

int ParenToken::getChildCount() const
{
    return 1;
}

int ParenToken::getGroupNo() const
{
    return fGroupNo;
}

} // namespace tolvar
