/*
 * Hands back the class given at construction, which must outlive the operation.
 */
#include <tolvar/util/regx/RangeOp.hpp>

namespace tolvar {

RangeOp::RangeOp(const short type, const Token* const token)
    : Op(type)
    , fToken(token)
{
}

RangeOp::~RangeOp() { }

const Token* RangeOp::getToken() const
{
    return fToken;
}

} // namespace tolvar
