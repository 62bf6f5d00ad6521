/*
 * Keeps one number, fixed at construction, which getData returns unchanged.
 */
#include <tolvar/util/regx/CharOp.hpp>

namespace tolvar {

CharOp::CharOp(const short type, const int charData)
    : Op(type)
    , fCharData(charData)
{
}

CharOp::~CharOp() { }

int CharOp::getData() const
{
    return fCharData;
}

} // namespace tolvar
