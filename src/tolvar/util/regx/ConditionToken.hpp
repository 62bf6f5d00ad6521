// A conditional group (TOK_CONDITION): the yes part when the condition holds,
// else the no part. The condition is a group number (refNo above 0) or a
// look-around or anchor token; it is not one of the children.
#ifndef TOLVAR_UTIL_REGX_CONDITIONTOKEN_HPP
#define TOLVAR_UTIL_REGX_CONDITIONTOKEN_HPP

#include <tolvar/util/regx/Token.hpp>

namespace tolvar {

class ConditionToken : public Token {
public:
    ConditionToken(const unsigned int refNo, Token* const condTok, Token* const yesTok, Token* const noTok);
    ~ConditionToken() override;

    // Index 0 is the yes part, 1 the no part; any other index throws
    // RuntimeException InvalidChildIndex.
    Token* getChildAt(const int index) const override;
    // 2 with a no part, else 1.
    int getChildCount() const override;
    int getBackRefNo() const override;

    Token* getCondition() const { return fCondition; }

private:
    unsigned int fRefNo;
    Token* fCondition;
    Token* fYesToken;
    Token* fNoToken;
};

} // namespace tolvar

#endif
