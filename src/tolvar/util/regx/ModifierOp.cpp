/*
 * Stores two numbers fixed at construction; for a closure, OpFactory passes its id and -1.
 */
#include <tolvar/util/regx/ModifierOp.hpp>

namespace tolvar {

ModifierOp::ModifierOp(const short type, const int v1, const int v2)
    : ChildOp(type)
    , fVal1(v1)
    , fVal2(v2)
{
}

ModifierOp::~ModifierOp() { }

int ModifierOp::getData() const
{
    return fVal1;
}

int ModifierOp::getData2() const
{
    return fVal2;
}

} // namespace tolvar
