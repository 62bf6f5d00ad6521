#include <tolvar/util/regx/Token.hpp>

#include <tolvar/util/RuntimeException.hpp>

namespace tolvar {

Token::Token(const unsigned short tkType)
    : fTokenType(tkType)
{
}

Token::~Token() { }

Token* Token::getChildAt(const int) const
{
    return 0;
}

int Token::getChildCount() const
{
    return 0;
}

int Token::getMinOccurs() const
{
    return -1;
}

int Token::getMaxOccurs() const
{
    return -1;
}

int Token::getGroupNo() const
{
    return 0;
}

int Token::getBackRefNo() const
{
    return 0;
}

const XMLCh* Token::getText() const
{
    return 0;
}

int Token::getCharValue() const
{
    return -1;
}

void Token::setMinOccurs(const int) { }

void Token::setMaxOccurs(const int) { }

void Token::addRange(const int, const int)
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void Token::mergeRanges(const Token* const)
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void Token::sortRanges()
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void Token::compactRanges()
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void Token::subtractRanges(RangeToken* const)
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void Token::intersectRanges(RangeToken* const)
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

void Token::addChild(Token* const, TokenFactory* const)
{
    ThrowXML(RuntimeException, XMLExcepts::NotSupported);
}

} // namespace tolvar
