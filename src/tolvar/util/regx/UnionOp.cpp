/*
 * Keeps the alternatives of a union in a vector, in the order addElement receives them, so that
 * index order is trial order.
 */
#include <tolvar/util/regx/UnionOp.hpp>

namespace tolvar {

UnionOp::UnionOp(const short type, const int size, MemoryManager* const manager)
    : Op(type)
    , fBranches(0)
{
    // A size of zero or less becomes 1; the false leaves the branches unowned.
    fBranches = new (manager) RefVectorOf<Op>(size > 0 ? static_cast<unsigned int>(size) : 1, false, manager);
}

UnionOp::~UnionOp()
{
    delete fBranches;
}

int UnionOp::getSize() const
{
    return static_cast<int>(fBranches->size());
}

const Op* UnionOp::elementAt(const int index) const
{
    return fBranches->elementAt(static_cast<unsigned int>(index));
}

void UnionOp::addElement(Op* const op)
{
    fBranches->addElement(op);
}

} // namespace tolvar
