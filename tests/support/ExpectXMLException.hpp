// Checks that a call throws a given XMLException subclass with a given code
// from a given source file of the library ("util/XMLString").
#ifndef TOLVAR_TESTS_SUPPORT_EXPECTXMLEXCEPTION_HPP
#define TOLVAR_TESTS_SUPPORT_EXPECTXMLEXCEPTION_HPP

#include "support/TestStrings.hpp"

#include <tolvar/util/XMLException.hpp>

#include <gtest/gtest.h>

#include <cstring>

namespace tolvar::test {

// Use as EXPECT_TRUE(throwsXML<IllegalArgumentException>([&] { ... }, code, "util/XMLString")).
template <class TException, class TCall>
::testing::AssertionResult throwsXML(TCall&& call, const XMLExcepts::Codes code, const char* const srcFile)
{
    try {
        call();
    } catch (const TException& e) {
        if (e.getCode() != code)
            return ::testing::AssertionFailure() << "code " << e.getCode() << ", expected " << code;
        const char* const thrownFrom = e.getSrcFile() ? e.getSrcFile() : "(none)";
        if (std::strcmp(thrownFrom, srcFile) != 0)
            return ::testing::AssertionFailure() << "thrown from " << thrownFrom << ", expected " << srcFile;
        return ::testing::AssertionSuccess();
    } catch (const XMLException& e) {
        return ::testing::AssertionFailure()
            << "threw " << narrow(e.getType()) << " with code " << e.getCode() << " instead";
    }
    return ::testing::AssertionFailure() << "nothing was thrown";
}

} // namespace tolvar::test

#endif
