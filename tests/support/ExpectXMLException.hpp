// Checks that a call throws a given XMLException subclass with a given code,
// optionally from a given source file of the library ("util/XMLString"),
// and hands back its message and source file for further checks.
#ifndef TOLVAR_TESTS_SUPPORT_EXPECTXMLEXCEPTION_HPP
#define TOLVAR_TESTS_SUPPORT_EXPECTXMLEXCEPTION_HPP

#include "support/TestStrings.hpp"

#include <tolvar/util/XMLException.hpp>

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {

struct ThrownInfo {
    std::u16string message;
    std::string srcFile;
};

// Use as EXPECT_TRUE(throwsCode<TranscodingException>([&] { ... }, code, &info)).
template <class TException, class TCall>
::testing::AssertionResult throwsCode(TCall&& call, const XMLExcepts::Codes code, ThrownInfo* info = 0)
{
    try {
        call();
    } catch (const TException& e) {
        if (info) {
            info->message = u16(e.getMessage());
            info->srcFile = e.getSourceFile() ? e.getSourceFile() : "";
        }
        if (e.getCode() != code)
            return ::testing::AssertionFailure() << "code " << e.getCode() << ", expected " << code;
        return ::testing::AssertionSuccess();
    } catch (const XMLException& e) {
        return ::testing::AssertionFailure()
            << "threw " << narrow(e.getType()) << " with code " << e.getCode() << " instead";
    }
    return ::testing::AssertionFailure() << "nothing was thrown";
}

// Use as EXPECT_TRUE(throwsXML<IllegalArgumentException>([&] { ... }, code, "util/XMLString")).
template <class TException, class TCall>
::testing::AssertionResult throwsXML(TCall&& call, const XMLExcepts::Codes code, const char* const srcFile)
{
    ThrownInfo info;
    ::testing::AssertionResult result = throwsCode<TException>(call, code, &info);
    if (result && info.srcFile != srcFile)
        return ::testing::AssertionFailure() << "thrown from " << info.srcFile << ", expected " << srcFile;
    return result;
}

} // namespace tolvar::test

#endif
