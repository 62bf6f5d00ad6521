// A fixture that initialises the library and gives each test a token
// factory of its own, deleted before the library terminates.
#ifndef TOLVAR_TESTS_SUPPORT_TOKENFACTORYFIXTURE_HPP
#define TOLVAR_TESTS_SUPPORT_TOKENFACTORYFIXTURE_HPP

#include <tolvar/util/regx/TokenFactory.hpp>

#include "support/LibraryFixture.hpp"

namespace tolvar::test {

class TokenFactoryFixture : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        fFactory = new TokenFactory();
    }
    void TearDown() override
    {
        delete fFactory;
        fFactory = nullptr;
        LibraryFixture::TearDown();
    }

    TokenFactory* fFactory = nullptr;
};

} // namespace tolvar::test

#endif
