// What the library and the C library hold for the whole process: whether
// the library is started (and so its nesting count), the installed memory
// manager and panic handlers, XMLString's manager, the NEL switch and the
// XML 1.0 character table it changes, strict IANA mode, the message
// locale, home and language, and the C locale. A guard takes them when it
// is made and puts them back when it is destroyed (or asked to earlier),
// so a test leaves the process as it found it however it ends.
#ifndef TOLVAR_TESTS_SUPPORT_PROCESSSTATE_HPP
#define TOLVAR_TESTS_SUPPORT_PROCESSSTATE_HPP

#include <tolvar/util/TolvarDefs.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar {
class DefaultPanicHandler;
class MemoryManager;
class PanicHandler;
class XMLNetAccessor;
} // namespace tolvar

namespace tolvar::test {

class ProcessStateGuard {
public:
    ProcessStateGuard();
    ~ProcessStateGuard();

    // Puts everything back now; the destructor then has nothing left to do
    // unless something changed again.
    //
    // Taken with the library stopped, the guard stops it again however
    // often a test started it. Taken with it started, the guard cannot see
    // how deep the nesting went and leaves the count to the test.
    void restore();

private:
    ProcessStateGuard(const ProcessStateGuard&) = delete;
    ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;

    void restoreMessageLocale();

    bool fStarted;
    MemoryManager* fManager;
    bool fManagerAdopted;
    PanicHandler* fUserPanicHandler;
    DefaultPanicHandler* fDefaultPanicHandler;
    XMLNetAccessor* fNetAccessor;
    MemoryManager* fStringManager;
    bool fNEL;
    std::vector<XMLByte> fCharTable;
    bool fStrictIANA;
    bool fHasMessageLocale;
    std::string fMessageLocale;
    bool fHasNLSHome;
    std::string fNLSHome;
    std::u16string fLanguage;
    std::string fCLocale;
};

// For tests that start and stop the library themselves or flip process-wide
// switches: each test finds the process as the one before it left it, and
// leaves it so.
class ProcessStateFixture : public ::testing::Test {
protected:
    void TearDown() override { fProcessState.restore(); }

private:
    ProcessStateGuard fProcessState;
};

// True when this test is the only one the program runs (as CTest runs each
// test in a process of its own). A test that must start from a process no
// other test has touched, or that takes too long to repeat, asks this.
bool runsAlone();

} // namespace tolvar::test

// Skips the calling test unless it runs alone in its program.
#define TOLVAR_SKIP_UNLESS_ALONE()                                                                      \
    do {                                                                                                \
        if (!::tolvar::test::runsAlone())                                                               \
            GTEST_SKIP() << "needs a process of its own: run it alone, as CTest does, with "            \
                            "--gtest_filter="                                                           \
                         << ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()  \
                         << "." << ::testing::UnitTest::GetInstance()->current_test_info()->name();    \
    } while (0)

#endif
