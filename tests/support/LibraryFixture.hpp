// A test fixture that initialises the library for each test and terminates
// it afterwards.
#ifndef TOLVAR_TESTS_SUPPORT_LIBRARYFIXTURE_HPP
#define TOLVAR_TESTS_SUPPORT_LIBRARYFIXTURE_HPP

#include <tolvar/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

namespace tolvar::test {

class LibraryFixture : public ::testing::Test {
protected:
    void SetUp() override { XMLPlatformUtils::Initialize(); }
    void TearDown() override { XMLPlatformUtils::Terminate(); }
};

} // namespace tolvar::test

#endif
