// An operation with one number: a character, an anchor letter, a capture
// mark (+n opens group n, -n closes it) or a back-reference's group.
#ifndef TOLVAR_UTIL_REGX_CHAROP_HPP
#define TOLVAR_UTIL_REGX_CHAROP_HPP

#include <tolvar/util/regx/Op.hpp>

namespace tolvar {

class CharOp final : public Op {
public:
    CharOp(const short type, const int charData);
    ~CharOp() override;

    int getData() const override;

private:
    int fCharData;
};

} // namespace tolvar

#endif
