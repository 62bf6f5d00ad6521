// A literal string (OP_STRING), held as the operation's own copy from the
// global array allocator.
#ifndef TOLVAR_UTIL_REGX_STRINGOP_HPP
#define TOLVAR_UTIL_REGX_STRINGOP_HPP

#include <tolvar/util/regx/Op.hpp>

namespace tolvar {

class StringOp final : public Op {
public:
    // Null is taken as the empty string.
    StringOp(const short type, const XMLCh* const literal);
    ~StringOp() override;

    const XMLCh* getLiteral() const override;
    // The literal's length in units.
    int getLength() const { return fLength; }

private:
    XMLCh* fLiteral;
    int fLength;
};

} // namespace tolvar

#endif
