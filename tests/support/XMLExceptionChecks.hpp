// Checks that a statement throws a given XMLException subclass with a code
// and the source path of its throw site.
#ifndef TOLVAR_TESTS_SUPPORT_XMLEXCEPTIONCHECKS_HPP
#define TOLVAR_TESTS_SUPPORT_XMLEXCEPTIONCHECKS_HPP

#include <tolvar/util/XMLException.hpp>

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {

template <class TException, class TCall>
::testing::AssertionResult throwsXML(TCall&& call, XMLExcepts::Codes code, const char* srcFile)
{
    try {
        call();
    } catch (const TException& e) {
        if (e.getCode() != code)
            return ::testing::AssertionFailure() << "code " << e.getCode() << ", expected " << code;
        if (std::string(e.getSrcFile() ? e.getSrcFile() : "") != srcFile)
            return ::testing::AssertionFailure() << "thrown from " << e.getSrcFile() << ", expected " << srcFile;
        return ::testing::AssertionSuccess();
    } catch (const XMLException& e) {
        return ::testing::AssertionFailure() << "another exception type, code " << e.getCode();
    }
    return ::testing::AssertionFailure() << "nothing thrown";
}

} // namespace tolvar::test

#endif
