// A sequence of exactly two children (TOK_CONCAT), as the '+' form makes
// it: the atom, then its repetition.
#ifndef TOLVAR_UTIL_REGX_CONCATTOKEN_HPP
#define TOLVAR_UTIL_REGX_CONCATTOKEN_HPP

#include <tolvar/util/regx/Token.hpp>

namespace tolvar {

class ConcatToken : public Token {
public:
    ConcatToken(Token* const tok1, Token* const tok2);
    ~ConcatToken() override;

    // Index 0 is the first child; any other index the second.
    Token* getChildAt(const int index) const override;
    int getChildCount() const override;

private:
    Token* fChild1;
    Token* fChild2;
};

} // namespace tolvar

#endif
