// A sub-program with two numbers: a repetition (its closure id, or -1) or a
// modifier group (the options it switches on, and off).
#ifndef TOLVAR_UTIL_REGX_MODIFIEROP_HPP
#define TOLVAR_UTIL_REGX_MODIFIEROP_HPP

#include <tolvar/util/regx/ChildOp.hpp>

namespace tolvar {

class ModifierOp final : public ChildOp {
public:
    ModifierOp(const short type, const int v1, const int v2);
    ~ModifierOp() override;

    int getData() const override;
    int getData2() const override;

private:
    int fVal1;
    int fVal2;
};

} // namespace tolvar

#endif
