// A single character (TOK_CHAR) or a zero-width anchor named by a letter
// (TOK_ANCHOR).
#ifndef TOLVAR_UTIL_REGX_CHARTOKEN_HPP
#define TOLVAR_UTIL_REGX_CHARTOKEN_HPP

#include <tolvar/util/regx/Token.hpp>

namespace tolvar {

class CharToken : public Token {
public:
    CharToken(const unsigned short tkType, const int ch);
    ~CharToken() override;

    int getCharValue() const override;

private:
    int fCharData;
};

} // namespace tolvar

#endif
