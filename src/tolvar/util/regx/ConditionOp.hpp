// A conditional group (OP_CONDITION): a group number or a condition
// program, and the programs to run when it holds and when it does not.
#ifndef TOLVAR_UTIL_REGX_CONDITIONOP_HPP
#define TOLVAR_UTIL_REGX_CONDITIONOP_HPP

#include <tolvar/util/regx/Op.hpp>

namespace tolvar {

class ConditionOp final : public Op {
public:
    ConditionOp(const short type, const int refNo, const Op* const condFlow, const Op* const yesFlow,
        const Op* const noFlow);
    ~ConditionOp() override;

    int getRefNo() const override;
    const Op* getConditionFlow() const override;
    const Op* getYesFlow() const override;
    const Op* getNoFlow() const override;

private:
    int fRefNo;
    const Op* fConditionOp;
    const Op* fYesOp;
    const Op* fNoOp;
};

} // namespace tolvar

#endif
