// A group that switches options on and off for its child (TOK_MODIFIER).
#ifndef TOLVAR_UTIL_REGX_MODIFIERTOKEN_HPP
#define TOLVAR_UTIL_REGX_MODIFIERTOKEN_HPP

#include <tolvar/util/regx/Token.hpp>

namespace tolvar {

class ModifierToken : public Token {
public:
    ModifierToken(Token* const child, const int options, const int mask);
    ~ModifierToken() override;

    // The child, whatever the index.
    Token* getChildAt(const int index) const override;
    int getChildCount() const override;

    // Option bits switched on, and switched off.
    int getOptions() const { return fOptions; }
    int getOptionsMask() const { return fOptionsMask; }

private:
    int fOptions;
    int fOptionsMask;
    Token* fChild;
};

} // namespace tolvar

#endif
