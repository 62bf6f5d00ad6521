/*
 * Drives a validator's emitError through a scanner that has stopped partway into a small in-memory
 * document, and checks what reaches the reporter, what the scanner counts and when the parse is
 * ended by a throw. Each test starts from the same fixture: the scanner is built around the shared
 * reporter and validator, then reset onto the source and advanced to a known position. The
 * scanner's flags and its running error count carry over between calls within a test, so the order
 * of steps matters.
 */
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLValidator.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingErrorReporter.hpp"
#include "support/StandInValidator.hpp"
#include "support/TestScanner.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

class XMLValidatorTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        // The scanner gets plain pointers to the reporter and validator, which are fixture members
        // and so outlive it.
        fScanner = std::make_unique<TestScanner>(nullptr, nullptr, nullptr, &fErrors, &fValidator);
        // The 5 is the byte length of the text, without its terminating null.
        fSource = std::make_unique<MemBufInputSource>(reinterpret_cast<const XMLByte*>("ab\ncd"), 5, "mem");
        fScanner->scanReset(*fSource);
        ReaderMgr& mgr = *fScanner->getReaderMgr();
        for (int i = 0; i < 4; ++i)
            mgr.getNextChar();
    }

    void TearDown() override
    {
        // The scanner goes before the source it was reading, and both go before the base fixture's
        // TearDown.
        fScanner.reset();
        fSource.reset();
        LibraryFixture::TearDown();
    }

    RecordingErrorReporter fErrors;
    StandInValidator fValidator;
    std::unique_ptr<MemBufInputSource> fSource;
    std::unique_ptr<TestScanner> fScanner;
};

TEST_F(XMLValidatorTest, ValidityErrorIsReportedWithItsTextAndPosition)
{
    fValidator.emitError(XMLValid::IDAttributeReferencedButNeverDeclared, XStr("x"));
    ASSERT_EQ(fErrors.reports().size(), 1u);
    const ErrorReport& report = fErrors.reports()[0];
    EXPECT_EQ(report.brief(), "error 13 2:2");
    EXPECT_EQ(report.text, u"ID attribute 'x' was referenced but never declared");
    EXPECT_EQ(report.domain, u16(XMLUni::fgValidityDomain));
    EXPECT_EQ(report.systemId, u"mem");
    EXPECT_EQ(fScanner->getErrorCount(), 1);

    fValidator.emitError(XMLValid::IDAttributeReferencedButNeverDeclared, "y");
    EXPECT_EQ(fErrors.reports()[1].text, u"ID attribute 'y' was referenced but never declared");
    // With no replacement text the {0} placeholder stays in the message as it is.
    fValidator.emitError(XMLValid::IDAttributeReferencedButNeverDeclared);
    EXPECT_EQ(fErrors.reports()[2].text, u"ID attribute '{0}' was referenced but never declared");
    EXPECT_EQ(fScanner->getErrorCount(), 3);
}

TEST_F(XMLValidatorTest, ValidityErrorsEndTheParseOnlyWithBothFlags)
{
    struct Case {
        bool constraintFatal;
        bool exitOnFirstFatal;
        bool ends;
    };
    const Case cases[] = {
        { false, true, false },
        { true, false, false },
        { false, false, false },
        { true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.constraintFatal) + std::to_string(c.exitOnFirstFatal));
        fScanner->setValidationConstraintFatal(c.constraintFatal);
        fScanner->setExitOnFirstFatal(c.exitOnFirstFatal);
        fErrors.clear();
        bool ended = false;
        try {
            fValidator.emitError(XMLValid::IDAttributeReferencedButNeverDeclared, XStr("x"));
        } catch (const XMLValid::Codes code) {
            ended = true;
            EXPECT_EQ(code, XMLValid::IDAttributeReferencedButNeverDeclared);
        }
        EXPECT_EQ(ended, c.ends);
        // Exactly one report in every case, also when the call throws: reporting comes before the
        // throw.
        EXPECT_EQ(fErrors.briefs(), (std::vector<std::string> { "error 13 2:2" }));
    }
}

TEST_F(XMLValidatorTest, SeverityFollowsTheRanges)
{
    // Keeps the fatal codes 111 and 112 from throwing inside the loop.
    fScanner->setExitOnFirstFatal(false);
    struct Case {
        unsigned int code;
        XMLErrorReporter::ErrTypes severity;
        bool counted;
    };
    // Both ends of each range, plus the values just outside: 0 and 113 have unknown severity yet
    // still count as errors, while warnings do not.
    const Case cases[] = {
        { 1, XMLErrorReporter::ErrType_Error, true },
        { 108, XMLErrorReporter::ErrType_Error, true },
        { 109, XMLErrorReporter::ErrType_Warning, false },
        { 110, XMLErrorReporter::ErrType_Warning, false },
        { 111, XMLErrorReporter::ErrType_Fatal, true },
        { 112, XMLErrorReporter::ErrType_Fatal, true },
        { 0, XMLErrorReporter::ErrTypes_Unknown, true },
        { 113, XMLErrorReporter::ErrTypes_Unknown, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        fErrors.clear();
        // Clearing the reporter leaves the scanner's count running, so each case compares the
        // difference.
        const int before = fScanner->getErrorCount();
        fValidator.emitError(static_cast<XMLValid::Codes>(c.code));
        ASSERT_EQ(fErrors.reports().size(), 1u);
        EXPECT_EQ(fErrors.reports()[0].severity, c.severity);
        EXPECT_EQ(fScanner->getErrorCount() - before, c.counted ? 1 : 0);
    }

    // A fatal validity code ends the parse without validation-constraint-
    // fatal, but not while an exception is being reported.
    fScanner->setExitOnFirstFatal(true);
    EXPECT_THROW(fValidator.emitError(static_cast<XMLValid::Codes>(111)), XMLValid::Codes);
    fScanner->setStandardUriConformant(true);
    // The relative system id is refused under strict URI rules, and reporting that exception
    // leaves the scanner's flag set after the call returns.
    fScanner->scanDocument("relative.xml");
    EXPECT_TRUE(fScanner->getReportingException());
    EXPECT_NO_THROW(fValidator.emitError(static_cast<XMLValid::Codes>(111)));
}

TEST_F(XMLValidatorTest, WithoutAReporterErrorsAreOnlyCounted)
{
    fValidator.setErrorReporter(0);
    fValidator.emitError(XMLValid::IDAttributeReferencedButNeverDeclared, XStr("x"));
    EXPECT_EQ(fErrors.reports().size(), 0u);
    EXPECT_EQ(fScanner->getErrorCount(), 1);
}

} // namespace
} // namespace tolvar::test
