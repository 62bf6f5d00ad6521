// A number as decimal XMLCh text, for the substitutions of datatype
// messages.
#ifndef TOLVAR_VALIDATORS_DATATYPE_DECIMALTEXT_HPP
#define TOLVAR_VALIDATORS_DATATYPE_DECIMALTEXT_HPP

#include <tolvar/util/XMLString.hpp>

namespace tolvar::detail {

class DecimalText {
public:
    explicit DecimalText(const int value) { XMLString::binToText(value, fText, kSize - 1, 10); }
    explicit DecimalText(const unsigned int value) { XMLString::binToText(value, fText, kSize - 1, 10); }
    const XMLCh* get() const { return fText; }

private:
    static constexpr unsigned int kSize = 16;
    XMLCh fText[kSize];
};

} // namespace tolvar::detail

#endif
