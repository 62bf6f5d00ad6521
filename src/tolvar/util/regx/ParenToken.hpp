// A group around one child: a capturing or plain group (TOK_PAREN; group
// number 0 does not capture), a look-around or an independent group.
#ifndef TOLVAR_UTIL_REGX_PARENTOKEN_HPP
#define TOLVAR_UTIL_REGX_PARENTOKEN_HPP

#include <tolvar/util/regx/Token.hpp>

namespace tolvar {

class ParenToken : public Token {
public:
    ParenToken(const unsigned short tkType, Token* const tok, const int noGroups);
    ~ParenToken() override;

    // The child, whatever the index.
    Token* getChildAt(const int index) const override;
    int getChildCount() const override;
    int getGroupNo() const override;

private:
    int fGroupNo;
    Token* fChild;
};

} // namespace tolvar

#endif
