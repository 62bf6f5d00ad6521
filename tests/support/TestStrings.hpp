// Conversions between XMLCh strings and the string types that tests compare.
#ifndef TOLVAR_TESTS_SUPPORT_TESTSTRINGS_HPP
#define TOLVAR_TESTS_SUPPORT_TESTSTRINGS_HPP

#include <tolvar/util/TolvarDefs.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace tolvar::test {

// The units of a zero-terminated XMLCh string (null gives an empty string).
std::u16string u16(const XMLCh* text);

// A zero-terminated XMLCh copy of a UTF-16 literal, held for the caller.
class XStr {
public:
    XStr(const char16_t* text);
    XStr(const char* ascii);
    const XMLCh* get() const { return fUnits.data(); }
    operator const XMLCh*() const { return get(); }
    XMLCh* data() { return fUnits.data(); }
    std::size_t length() const { return fUnits.size() - 1; }

private:
    std::vector<XMLCh> fUnits;
};

// ASCII text of an XMLCh string for readable failure messages; other units
// appear as \uXXXX.
std::string narrow(const XMLCh* text);

} // namespace tolvar::test

#endif
