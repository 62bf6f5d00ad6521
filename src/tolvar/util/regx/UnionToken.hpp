// A list of children: alternatives tried in order (TOK_UNION) or a sequence
// (TOK_CONCAT), in which adjacent characters and strings merge into one
// string as they are added.
#ifndef TOLVAR_UTIL_REGX_UNIONTOKEN_HPP
#define TOLVAR_UTIL_REGX_UNIONTOKEN_HPP

#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/regx/Token.hpp>

namespace tolvar {

class UnionToken : public Token {
public:
    static constexpr unsigned int INITIALSIZE = 8;

    explicit UnionToken(const unsigned short tkType);
    ~UnionToken() override;

    // An index at or past the count throws ArrayIndexOutOfBoundsException.
    Token* getChildAt(const int index) const override;
    int getChildCount() const override;

    // Null is ignored. In a sequence a nested sequence adds its children one
    // by one, and a character or string after a character or string is
    // merged into the last child; tokFactory makes the string that replaces
    // a last character.
    void addChild(Token* const child, TokenFactory* const tokFactory) override;

private:
    void appendMerged(Token* const child, TokenFactory* const tokFactory);

    RefVectorOf<Token>* fChildren;
};

} // namespace tolvar

#endif
