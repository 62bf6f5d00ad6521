/*
 * Feeds one reset and three reports to a recording error reporter through the base interface, then
 * checks the fields it keeps, the short forms it gives and its combined log. The severities are
 * pinned to their numeric values as well.
 */
#include <tolvar/framework/XMLErrorReporter.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingErrorReporter.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using XMLErrorReporterTest = LibraryFixture;

TEST_F(XMLErrorReporterTest, SeveritiesHaveTheirFixedValues)
{
    // Compared as plain integers, so reordering the enumerators fails here even if all code using
    // the names still builds.
    EXPECT_EQ(XMLErrorReporter::ErrType_Warning, 0);
    EXPECT_EQ(XMLErrorReporter::ErrType_Error, 1);
    EXPECT_EQ(XMLErrorReporter::ErrType_Fatal, 2);
    EXPECT_EQ(XMLErrorReporter::ErrTypes_Unknown, 3);
}

TEST_F(XMLErrorReporterTest, EachReportKeepsEveryField)
{
    RecordingErrorReporter recorder;
    XMLErrorReporter& reporter = recorder;
    reporter.resetErrors();
    reporter.error(13, XStr(u"http://tolvar.org/xml/messages/XMLValidity"), XMLErrorReporter::ErrType_Error,
        XStr(u"ID attribute 'x' was referenced but never declared"), XStr(u"file:///d.xml"), XStr(u"-//D//EN"), 4,
        9);
    reporter.error(4, XStr(u"XMLErrors"), XMLErrorReporter::ErrType_Warning, XStr(u"w"), 0, 0, 0, 0);
    // Empty strings and negative positions are passed through: the log shows the empty domain as
    // "-" and the position as -1:-1.
    reporter.error(7, XStr(u""), XMLErrorReporter::ErrTypes_Unknown, XStr(u""), 0, 0, -1, -1);

    // Asserted rather than expected, because the lines below index into the reports.
    ASSERT_EQ(recorder.reports().size(), 3u);
    const ErrorReport& first = recorder.reports()[0];
    EXPECT_EQ(first.code, 13u);
    EXPECT_EQ(first.domain, u"http://tolvar.org/xml/messages/XMLValidity");
    EXPECT_EQ(first.severity, XMLErrorReporter::ErrType_Error);
    EXPECT_EQ(first.systemId, u"file:///d.xml");
    EXPECT_EQ(first.publicId, u"-//D//EN");
    EXPECT_TRUE(first.hasSystemId);
    EXPECT_FALSE(recorder.reports()[1].hasPublicId);
    EXPECT_EQ(recorder.codes(), std::vector<unsigned int>({ 13, 4, 7 }));
    EXPECT_EQ(recorder.briefs(), std::vector<std::string>({ "error 13 4:9", "warning 4 0:0", "unknown 7 -1:-1" }));
    // The log also holds the reset, which reports() leaves out, and shortens a domain to the part
    // after its last slash.
    EXPECT_EQ(recorder.log().records(),
        std::vector<std::string>({ "resetErrors",
            R"(error error XMLValidity 13 4:9 "ID attribute 'x' was referenced but never declared")",
            R"(error warning XMLErrors 4 0:0 "w")", R"(error unknown - 7 -1:-1 "")" }));
    EXPECT_EQ(recorder.resets(), 1u);
}

} // namespace
} // namespace tolvar::test
