// A character-class test (OP_RANGE) against a class of the token tree,
// which the operation does not own.
#ifndef TOLVAR_UTIL_REGX_RANGEOP_HPP
#define TOLVAR_UTIL_REGX_RANGEOP_HPP

#include <tolvar/util/regx/Op.hpp>

namespace tolvar {

class RangeOp final : public Op {
public:
    RangeOp(const short type, const Token* const token);
    ~RangeOp() override;

    const Token* getToken() const override;

private:
    const Token* fToken;
};

} // namespace tolvar

#endif
