// A repetition of one child, greedy (TOK_CLOSURE) or lazy
// (TOK_NONGREEDY_CLOSURE). A bound of -1 is unset; a maximum of -1 is
// unbounded.
#ifndef TOLVAR_UTIL_REGX_CLOSURETOKEN_HPP
#define TOLVAR_UTIL_REGX_CLOSURETOKEN_HPP

#include <tolvar/util/regx/Token.hpp>

namespace tolvar {

class ClosureToken : public Token {
public:
    ClosureToken(const unsigned short tkType, Token* const tok);
    ~ClosureToken() override;

    // The child, whatever the index.
    Token* getChildAt(const int index) const override;
    int getChildCount() const override;
    int getMinOccurs() const override;
    int getMaxOccurs() const override;
    void setMinOccurs(const int minVal) override;
    void setMaxOccurs(const int maxVal) override;

private:
    int fMin;
    int fMax;
    Token* fChild;
};

} // namespace tolvar

#endif
