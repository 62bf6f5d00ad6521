/*
 * Keeps one value next to the token type, fixed at construction.
 */
#include <tolvar/util/regx/CharToken.hpp>

namespace tolvar {

CharToken::CharToken(const unsigned short tkType, const int ch)
    : Token(tkType)
    , fCharData(ch)
{
}

CharToken::~CharToken() { }

int CharToken::getCharValue() const
{
    return fCharData;
}

} // namespace tolvar
