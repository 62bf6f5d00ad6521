// One node of a parsed regular expression. The type says what the node
// stands for; subclasses carry the data of their types. Parents point to
// their children without owning them: every token belongs to the
// TokenFactory that made it.
#ifndef TOLVAR_UTIL_REGX_TOKEN_HPP
#define TOLVAR_UTIL_REGX_TOKEN_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class RangeToken;
class TokenFactory;

class Token : public XMemory {
public:
    enum tokType : unsigned short {
        TOK_CHAR = 0,
        TOK_CONCAT = 1,
        TOK_UNION = 2,
        TOK_CLOSURE = 3,
        TOK_RANGE = 4,
        TOK_NRANGE = 5,
        TOK_PAREN = 6,
        TOK_EMPTY = 7,
        TOK_ANCHOR = 8,
        TOK_NONGREEDY_CLOSURE = 9,
        TOK_STRING = 10,
        TOK_DOT = 11,
        TOK_BACKREFERENCE = 12,
        TOK_LOOKAHEAD = 20,
        TOK_NEGATIVE_LOOKAHEAD = 21,
        TOK_LOOKBEHIND = 22,
        TOK_NEGATIVE_LOOKBEHIND = 23,
        TOK_INDEPENDENT = 24,
        TOK_MODIFIER = 25,
        TOK_CONDITION = 26
    };

    // The largest code point.
    static constexpr int UTF16_MAX = 0x10FFFF;

    // Results of the first-character analysis.
    static constexpr short FC_CONTINUE = 0;
    static constexpr short FC_TERMINAL = 1;
    static constexpr short FC_ANY = 2;

    explicit Token(const unsigned short tkType);
    virtual ~Token();

    unsigned short getTokenType() const { return fTokenType; }

    virtual Token* getChildAt(const int index) const;
    virtual int getChildCount() const;
    virtual int getMinOccurs() const;
    virtual int getMaxOccurs() const;
    virtual int getGroupNo() const;
    virtual int getBackRefNo() const;
    virtual const XMLCh* getText() const;
    virtual int getCharValue() const;
    virtual void setMinOccurs(const int minVal);
    virtual void setMaxOccurs(const int maxVal);

    // Class operations; only RangeToken has them, every other token throws
    // RuntimeException NotSupported.
    virtual void addRange(const int rangeStart, const int rangeEnd);
    virtual void mergeRanges(const Token* const tok);
    virtual void sortRanges();
    virtual void compactRanges();
    virtual void subtractRanges(RangeToken* const tok);
    virtual void intersectRanges(RangeToken* const tok);

    // Only a list takes children; every other token throws NotSupported.
    virtual void addChild(Token* const child, TokenFactory* const tokFactory);

    // Analyses of the tree under this token, reckoned in 64 bits: the fewest
    // units a match spans (at most INT_MAX), and the most (-1 when unbounded
    // or past INT_MAX).
    int getMinLength() const;
    int getMaxLength() const;
    // The longest string token every match contains, or null; outOptions
    // receives the options in force where it stands.
    Token* findFixedString(const int options, int& outOptions);
    // Both are strings and this one's text is the shorter.
    bool isShorterThan(const Token* const tok) const;
    // Adds to rangeTok the characters a match can begin with; FC_TERMINAL
    // when the set is complete, FC_CONTINUE when a match can be empty here,
    // FC_ANY when any character can come first.
    int analyzeFirstCharacter(RangeToken* const rangeTok, const int options, TokenFactory* const tokFactory);

private:
    long long minLength() const;
    long long maxLength() const;

    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

    unsigned short fTokenType;
};

} // namespace tolvar

#endif
