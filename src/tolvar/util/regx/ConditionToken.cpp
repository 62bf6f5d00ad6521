/*
 * Holds a conditional's group number, condition and branches, exposing only the branches as
 * children.
 */
#include <tolvar/util/regx/ConditionToken.hpp>

#include <tolvar/util/RuntimeException.hpp>

namespace tolvar {

ConditionToken::ConditionToken(
    const unsigned int refNo, Token* const condTok, Token* const yesTok, Token* const noTok)
    : Token(TOK_CONDITION)
    , fRefNo(refNo)
    , fCondition(condTok)
    , fYesToken(yesTok)
    , fNoToken(noTok)
{
}

ConditionToken::~ConditionToken() { }

Token* ConditionToken::getChildAt(const int index) const
{
    if (index == 0)
        return fYesToken;
    if (index == 1)
        return fNoToken;
    ThrowXML(RuntimeException, XMLExcepts::InvalidChildIndex);
}

// The count depends on the no part alone. Without one, getChildAt(1) returns null instead of
// throwing, so loops should stop at this count.
int ConditionToken::getChildCount() const
{
    return fNoToken ? 2 : 1;
}

int ConditionToken::getBackRefNo() const
{
    return static_cast<int>(fRefNo);
}

} // namespace tolvar
