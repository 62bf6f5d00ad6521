/*
 * Feeds error codes through XSDErrorReporter into a recording reporter and checks what arrives:
 * severity, message text, domain and position. The code and its domain together decide severity
 * and text, so the same number is tried under both domains. Later tests switch on the exit flag,
 * under which a fatal report is delivered first and then thrown as its code. The last test runs
 * several reporters in parallel, each with its own recorder, and reads the results after the
 * threads are joined.
 */
#include <tolvar/validators/schema/XSDErrorReporter.hpp>

#include <tolvar/util/XMLErrs.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/XMLValid.hpp>
#include <tolvar/validators/schema/XSDLocator.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingErrorReporter.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tolvar::test {
namespace {

typedef XMLErrorReporter R;

class XSDErrorReporterTest : public LibraryFixture {};

TEST_F(XSDErrorReporterTest, SeverityAndTextByDomain)
{
    // The rows store only pointers, so this text needs a name to stay alive until the last
    // comparison.
    const XStr otherDomain(u"urn:other");
    // The rows probe both ends of each range. In the errors domain 1 to 8 are warnings, 9 to 170
    // errors and 171 to 307 fatal. In the validity domain 1 to 108 are errors, 109 and 110
    // warnings, 111 and 112 fatal. Codes just outside, such as 0, 308 and 113, come out as
    // unknown.
    const struct Row {
        unsigned int code;
        const XMLCh* domain;
        R::ErrTypes severity;
    } rows[] = {
        { 1, XMLUni::fgXMLErrDomain, R::ErrType_Warning },
        { 8, XMLUni::fgXMLErrDomain, R::ErrType_Warning },
        { 9, XMLUni::fgXMLErrDomain, R::ErrType_Error },
        { 170, XMLUni::fgXMLErrDomain, R::ErrType_Error },
        { 171, XMLUni::fgXMLErrDomain, R::ErrType_Fatal },
        { 307, XMLUni::fgXMLErrDomain, R::ErrType_Fatal },
        { 0, XMLUni::fgXMLErrDomain, R::ErrTypes_Unknown },
        { 308, XMLUni::fgXMLErrDomain, R::ErrTypes_Unknown },
        { 1, XMLUni::fgValidityDomain, R::ErrType_Error },
        { 5, XMLUni::fgValidityDomain, R::ErrType_Error },
        { 108, XMLUni::fgValidityDomain, R::ErrType_Error },
        { 109, XMLUni::fgValidityDomain, R::ErrType_Warning },
        { 110, XMLUni::fgValidityDomain, R::ErrType_Warning },
        { 111, XMLUni::fgValidityDomain, R::ErrType_Fatal },
        { 112, XMLUni::fgValidityDomain, R::ErrType_Fatal },
        { 0, XMLUni::fgValidityDomain, R::ErrTypes_Unknown },
        { 113, XMLUni::fgValidityDomain, R::ErrTypes_Unknown },
        // Any other domain text counts as the errors domain.
        { 172, otherDomain, R::ErrType_Fatal },
    };
    RecordingErrorReporter recorder;
    XSDErrorReporter reporter(&recorder);
    // The flag has to be off here, or the first fatal row, 171, would throw and end the loop.
    EXPECT_FALSE(reporter.getExitOnFirstFatal());
    for (const Row& row : rows)
        reporter.emitError(row.code, row.domain, 0);
    // Codes of unknown severity are delivered as well, so there is one report per row. The loop
    // below depends on this, since it uses one index for both lists.
    ASSERT_EQ(recorder.reports().size(), sizeof(rows) / sizeof(rows[0]));
    for (std::size_t index = 0; index < recorder.reports().size(); ++index) {
        const ErrorReport& report = recorder.reports()[index];
        EXPECT_EQ(report.code, rows[index].code) << index;
        EXPECT_EQ(report.severity, rows[index].severity) << index;
        // The domain is passed on as given: the last row is classified like the errors domain but
        // still reports urn:other.
        EXPECT_EQ(report.domain, u16(rows[index].domain)) << index;
    }

    // XMLValid 5 given with the errors domain is XMLErrs 5: a warning with
    // that text.
    recorder.clear();
    reporter.emitError(XMLValid::RootElementDifferentFromDOCTYPE, XMLUni::fgXMLErrDomain, 0, XStr(u"r"));
    reporter.emitError(XMLValid::RootElementDifferentFromDOCTYPE, XMLUni::fgValidityDomain, 0, XStr(u"r"), XStr(u"d"));
    ASSERT_EQ(recorder.reports().size(), 2u);
    EXPECT_EQ(recorder.reports()[0].severity, R::ErrType_Warning);
    EXPECT_EQ(recorder.reports()[0].text, u"Element 'r' was referenced in a content model but never declared");
    EXPECT_EQ(recorder.reports()[1].severity, R::ErrType_Error);
    EXPECT_NE(recorder.reports()[1].text, recorder.reports()[0].text);
}

TEST_F(XSDErrorReporterTest, TextsAndPositions)
{
    RecordingErrorReporter recorder;
    XSDErrorReporter reporter(&recorder);
    XSDLocator locator;
    XStr system(u"file:///s.xsd");
    // The zero is the public ID, which is why the report must say it has none.
    locator.setValues(system, 0, 12, 34);
    reporter.emitError(XMLErrs::PrefixNotResolvedURI, XMLUni::fgXMLErrDomain, &locator, XStr(u"p"));
    reporter.emitError(XMLValid::ElementNotValidContentModel, XMLUni::fgValidityDomain, &locator, XStr(u"a"), XStr(u"(b)"));
    reporter.emitError(5, XMLUni::fgXMLErrDomain, &locator);
    ASSERT_EQ(recorder.reports().size(), 3u);
    EXPECT_EQ(recorder.reports()[0].text, u"Prefix: 'p' can not be resolved to a URI");
    EXPECT_EQ(recorder.reports()[0].systemId, u"file:///s.xsd");
    EXPECT_FALSE(recorder.reports()[0].hasPublicId);
    EXPECT_EQ(recorder.reports()[0].line, 12);
    EXPECT_EQ(recorder.reports()[0].column, 34);
    EXPECT_EQ(recorder.reports()[1].severity, R::ErrType_Error);
    EXPECT_NE(recorder.reports()[1].text.find(u"'a'"), std::u16string::npos);
    // Without texts the placeholders stay.
    EXPECT_EQ(recorder.reports()[2].text, u"Element '{0}' was referenced in a content model but never declared");
    // Without a locator there is no position.
    reporter.emitError(5, XMLUni::fgXMLErrDomain, 0, XStr(u"e"));
    EXPECT_EQ(recorder.reports().back().line, 0);
    EXPECT_FALSE(recorder.reports().back().hasSystemId);
}

TEST_F(XSDErrorReporterTest, AFatalReportThrowsItsCodeAfterDelivery)
{
    RecordingErrorReporter recorder;
    XSDErrorReporter reporter(&recorder);
    reporter.emitError(XMLErrs::ParserEncounteredMoreEntityExpansionsDocument, XMLUni::fgXMLErrDomain, 0);
    EXPECT_EQ(recorder.reports().size(), 1u) << "no exit flag: no throw";

    reporter.setExitOnFirstFatal(true);
    // Without this flag the test would pass when nothing is thrown, because the check on the code
    // sits inside the handler.
    bool thrown = false;
    try {
        reporter.emitError(XMLErrs::ParserEncounteredMoreEntityExpansionsDocument, XMLUni::fgXMLErrDomain, 0, XStr(u"x"));
    } catch (const XMLErrs::Codes code) {
        thrown = true;
        EXPECT_EQ(code, XMLErrs::ParserEncounteredMoreEntityExpansionsDocument);
    }
    EXPECT_TRUE(thrown);
    // The second report proves that the recorder was called before the throw.
    ASSERT_EQ(recorder.reports().size(), 2u);
    EXPECT_EQ(recorder.reports()[1].severity, R::ErrType_Fatal);

    // Validity fatals throw too; unclassified codes and errors never do.
    EXPECT_THROW(reporter.emitError(111, XMLUni::fgValidityDomain, 0), XMLErrs::Codes);
    EXPECT_NO_THROW(reporter.emitError(0, XMLUni::fgXMLErrDomain, 0));
    EXPECT_NO_THROW(reporter.emitError(308, XMLUni::fgXMLErrDomain, 0));
    EXPECT_NO_THROW(reporter.emitError(156, XMLUni::fgXMLErrDomain, 0, XStr(u"m")));

    // Without a user reporter the message goes nowhere, and a fatal one
    // still throws.
    XSDErrorReporter silent;
    EXPECT_NO_THROW(silent.emitError(172, XMLUni::fgXMLErrDomain, 0));
    silent.setExitOnFirstFatal(true);
    EXPECT_THROW(silent.emitError(172, XMLUni::fgXMLErrDomain, 0), XMLErrs::Codes);
}

// Threads that report at once all make the process's loaders on first
// use: one loader wins each domain, and every thread gets its messages.
TEST_F(XSDErrorReporterTest, ThreadsReportingAtOnceAllGetTheirMessages)
{
    const int kThreads = 8;
    const int kReports = 50;
    // Sized once before the threads start, so the addresses they take stay valid. Each thread
    // writes to its own recorder, which therefore needs no lock.
    std::vector<RecordingErrorReporter> recorders(kThreads);
    std::atomic<int> ready { 0 };
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs.
        threads.emplace_back([&, thread] {
            XSDErrorReporter reporter(&recorders[thread]);
            ++ready;
            // Spins until all eight threads have counted themselves in, so that their first
            // reports fall as close together as possible.
            while (ready.load() < kThreads) {
            }
            for (int report = 0; report < kReports; ++report) {
                // Even reports use the errors domain and odd ones the validity domain, so every
                // thread starts with the errors domain and needs both. With 50 reports the last
                // index is 49, an odd one.
                if (report % 2)
                    reporter.emitError(XMLValid::ElementMoreOneIDAttribute, XMLUni::fgValidityDomain, 0, XStr(u"e"));
                else
                    reporter.emitError(XMLErrs::PrefixNotResolvedURI, XMLUni::fgXMLErrDomain, 0, XStr(u"p"));
            }
        });
    }
    // All threads must be joined before the recorders are read.
    for (std::thread& thread : threads)
        thread.join();
    for (const RecordingErrorReporter& recorder : recorders) {
        ASSERT_EQ(recorder.reports().size(), static_cast<std::size_t>(kReports));
        EXPECT_EQ(recorder.reports()[0].text, u"Prefix: 'p' can not be resolved to a URI");
        EXPECT_EQ(recorder.reports()[1].text, u"Element 'e' has more than one ID attribute");
        EXPECT_EQ(recorder.reports()[kReports - 1].text, u"Element 'e' has more than one ID attribute");
    }
}

} // namespace
} // namespace tolvar::test
