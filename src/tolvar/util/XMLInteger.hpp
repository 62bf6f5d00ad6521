// A boxed int, for the hash tables that hold numbers as values.
#ifndef TOLVAR_UTIL_XMLINTEGER_HPP
#define TOLVAR_UTIL_XMLINTEGER_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLInteger : public XMemory {
public:
    explicit XMLInteger(const int value)
        : fData(value)
    {
    }

    int intValue() const { return fData; }

private:
    int fData;
};

} // namespace tolvar

#endif
