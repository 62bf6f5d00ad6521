/*
 * Carries the group number and the three program pointers of a conditional, all fixed at
 * construction. The getters return them as given, null included, and the destructor frees none of
 * them.
 */
#include <tolvar/util/regx/ConditionOp.hpp>

namespace tolvar {

ConditionOp::ConditionOp(
    const short type, const int refNo, const Op* const condFlow, const Op* const yesFlow, const Op* const noFlow)
    : Op(type)
    , fRefNo(refNo)
    , fConditionOp(condFlow)
    , fYesOp(yesFlow)
    , fNoOp(noFlow)
{
}

ConditionOp::~ConditionOp() { }

int ConditionOp::getRefNo() const
{
    return fRefNo;
}

const Op* ConditionOp::getConditionFlow() const
{
    return fConditionOp;
}

const Op* ConditionOp::getYesFlow() const
{
    return fYesOp;
}

const Op* ConditionOp::getNoFlow() const
{
    return fNoOp;
}

} // namespace tolvar
