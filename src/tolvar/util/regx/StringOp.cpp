/*
 * Keeps an operation's own copy of its literal, freed on destruction.
 */
#include <tolvar/util/regx/StringOp.hpp>

#include <tolvar/util/XMLString.hpp>

namespace tolvar {

namespace {

const XMLCh kEmpty[] = { 0 };

} // namespace

// A null literal becomes an empty string. fLength is measured from fLiteral, which must be
// initialised first.
StringOp::StringOp(const short type, const XMLCh* const literal)
    : Op(type)
    , fLiteral(XMLString::replicate(literal ? literal : kEmpty))
    , fLength(static_cast<int>(XMLString::stringLen(fLiteral)))
{
}

StringOp::~StringOp()
{
    delete[] fLiteral;
}

const XMLCh* StringOp::getLiteral() const
{
    return fLiteral;
}

} // namespace tolvar
