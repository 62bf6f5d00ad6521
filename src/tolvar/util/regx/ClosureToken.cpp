/*
 * Holds a child and two repetition bounds, which start at -1 and are filled in later through the
 * setters.
 */
#include <tolvar/util/regx/ClosureToken.hpp>

namespace tolvar {

ClosureToken::ClosureToken(const unsigned short tkType, Token* const tok)
    : Token(tkType)
    , fMin(-1)
    , fMax(-1)
    , fChild(tok)
{
}

ClosureToken::~ClosureToken() { }

Token* ClosureToken::getChildAt(const int) const
{
    return fChild;
}

int ClosureToken::getChildCount() const
{
    return 1;
}

int ClosureToken::getMinOccurs() const
{
    return fMin;
}

int ClosureToken::getMaxOccurs() const
{
    return fMax;
}

// Stored without a check, so the caller must keep the minimum and maximum consistent.
void ClosureToken::setMinOccurs(const int minVal)
{
    fMin = minVal;
}

void ClosureToken::setMaxOccurs(const int maxVal)
{
    fMax = maxVal;
}

} // namespace tolvar
