// A test fixture that initialises the library for each test and terminates
// it afterwards. Whatever else the test changes of the process-wide state
// (a nested Initialize left open, the installed manager or panic handler,
// the NEL switch, strict IANA mode, the message locale, the C locale) is
// put back after it, so the next test finds the process as this one did.
#ifndef TOLVAR_TESTS_SUPPORT_LIBRARYFIXTURE_HPP
#define TOLVAR_TESTS_SUPPORT_LIBRARYFIXTURE_HPP

#include <tolvar/util/PlatformUtils.hpp>

#include "support/ProcessState.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {

class LibraryFixture : public ProcessStateFixture {
protected:
    void SetUp() override { XMLPlatformUtils::Initialize(); }
    void TearDown() override
    {
        XMLPlatformUtils::Terminate();
        ProcessStateFixture::TearDown();
    }
};

} // namespace tolvar::test

#endif
