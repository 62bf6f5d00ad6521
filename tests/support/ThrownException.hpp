// Catches the library exception of one type that a call throws and keeps
// its code and message, so a table of cases can compare both.
#ifndef TOLVAR_TESTS_SUPPORT_THROWNEXCEPTION_HPP
#define TOLVAR_TESTS_SUPPORT_THROWNEXCEPTION_HPP

#include <tolvar/util/XMLExcepts.hpp>

#include "support/TestStrings.hpp"

#include <string>

namespace tolvar::test {

struct Thrown {
    // NoError when the call returned normally.
    XMLExcepts::Codes code = XMLExcepts::NoError;
    std::u16string message;
};

// Exceptions of other types pass through to the test.
template <class TException, class TCall>
Thrown catchThrown(TCall&& call)
{
    Thrown result;
    try {
        call();
    } catch (const TException& e) {
        result.code = e.getCode();
        result.message = u16(e.getMessage());
    }
    return result;
}

} // namespace tolvar::test

#endif
