// An operation with a sub-program: a question, a look-around or an
// independent group (and, through ModifierOp, a repetition or a modifier
// group).
#ifndef TOLVAR_UTIL_REGX_CHILDOP_HPP
#define TOLVAR_UTIL_REGX_CHILDOP_HPP

#include <tolvar/util/regx/Op.hpp>

namespace tolvar {

class ChildOp : public Op {
public:
    explicit ChildOp(const short type);
    ~ChildOp() override;

    const Op* getChild() const final;
    void setChild(const Op* const child);

private:
    const Op* fChild;
};

} // namespace tolvar

#endif
