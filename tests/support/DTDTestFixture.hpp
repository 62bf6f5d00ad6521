// The fixture of the DTD tests: the library initialised, a DTD test scanner,
// the grammar it last read and its element declarations by name, and the
// settings the tests use most.
#ifndef TOLVAR_TESTS_SUPPORT_DTDTESTFIXTURE_HPP
#define TOLVAR_TESTS_SUPPORT_DTDTESTFIXTURE_HPP

#include "support/DTDTestScanner.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <tolvar/validators/DTD/DTDElementDecl.hpp>
#include <tolvar/validators/DTD/DTDGrammar.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {

// Scans that go on after fatal errors, so a table row shows the recovery.
inline DTDSettings goOn(DTDSettings settings = {})
{
    settings.exitOnFatal = false;
    return settings;
}

inline DTDSettings validating()
{
    DTDSettings settings = goOn();
    settings.validate = true;
    return settings;
}

class DTDTestFixture : public LibraryFixture {
protected:
    using Events = std::vector<std::string>;

    void SetUp() override
    {
        LibraryFixture::SetUp();
        fScanner = std::make_unique<DTDTestScanner>();
    }
    void TearDown() override
    {
        fScanner.reset();
        LibraryFixture::TearDown();
    }

    DTDTestScanner& scanner() { return *fScanner; }
    DTDGrammar& grammar() { return fScanner->grammar(); }

    DTDElementDecl* element(const char* name)
    {
        return static_cast<DTDElementDecl*>(grammar().getElemDecl(0, 0, XStr(name), ~0u));
    }

private:
    std::unique_ptr<DTDTestScanner> fScanner;
};

} // namespace tolvar::test

#endif
