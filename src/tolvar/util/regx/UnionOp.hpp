// Alternatives tried in order (OP_UNION). Each alternative carries the
// union's continuation itself; the list does not own them.
#ifndef TOLVAR_UTIL_REGX_UNIONOP_HPP
#define TOLVAR_UTIL_REGX_UNIONOP_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/regx/Op.hpp>

namespace tolvar {

class UnionOp final : public Op {
public:
    UnionOp(const short type, const int size, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~UnionOp() override;

    int getSize() const override;
    // An index at or past the size throws ArrayIndexOutOfBoundsException.
    const Op* elementAt(const int index) const override;

    void addElement(Op* const op);

private:
    RefVectorOf<Op>* fBranches;
};

} // namespace tolvar

#endif
