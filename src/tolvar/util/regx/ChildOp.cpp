/*
 * The child starts null until setChild links it; the destructor does not free it.
 */
#include <tolvar/util/regx/ChildOp.hpp>

namespace tolvar {

ChildOp::ChildOp(const short type)
    : Op(type)
    , fChild(0)
{
}

ChildOp::~ChildOp() { }

const Op* ChildOp::getChild() const
{
    return fChild;
}

void ChildOp::setChild(const Op* const child)
{
    fChild = child;
}

} // namespace tolvar
