// Checks that a call throws a library exception of one type and code, and
// hands back its message and source file for further checks.
#ifndef TOLVAR_TESTS_SUPPORT_EXCEPTIONCAPTURE_HPP
#define TOLVAR_TESTS_SUPPORT_EXCEPTIONCAPTURE_HPP

#include <tolvar/util/XMLException.hpp>

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {

struct ThrownInfo {
    std::u16string message;
    std::string srcFile;
};

template <class TException, class TCall>
::testing::AssertionResult throwsCode(TCall&& call, const XMLExcepts::Codes code, ThrownInfo* info = 0)
{
    try {
        call();
    } catch (const TException& e) {
        if (info) {
            info->message.clear();
            for (const XMLCh* p = e.getMessage(); p && *p; ++p)
                info->message.push_back(static_cast<char16_t>(*p));
            info->srcFile = e.getSrcFile() ? e.getSrcFile() : "";
        }
        if (e.getCode() == code)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "threw code " << e.getCode() << ", expected " << code;
    } catch (const XMLException& e) {
        return ::testing::AssertionFailure() << "threw another exception type, code " << e.getCode();
    }
    return ::testing::AssertionFailure() << "did not throw";
}

} // namespace tolvar::test

#endif
