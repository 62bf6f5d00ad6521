/*
 * Drives a DocTypeHandler reference through one internal and one external subset and compares the
 * text lines that the recorder behind it kept. The calls go in document order, and the final check
 * covers both the wording and the order of the records.
 */
#include <tolvar/framework/DocTypeHandler.hpp>
#include <tolvar/framework/XMLNotationDecl.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingDocTypeHandler.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using DocTypeHandlerTest = LibraryFixture;

// The events that carry no DTD declaration; those that do are exercised
// with the DTD classes.
TEST_F(DocTypeHandlerTest, EventsWithoutDeclarationsAreRecorded)
{
    RecordingDocTypeHandler recorder;
    DocTypeHandler& handler = recorder;
    // One notation has just a public id and the other just a system id; a null id is left out of
    // the record.
    const XMLNotationDecl gif(XStr(u"gif"), XStr(u"-//G//EN"), 0);
    const XMLNotationDecl png(XStr(u"png"), 0, XStr(u"viewer"));

    handler.resetDocType();
    handler.startIntSubset();
    // The length cuts the text: of newline, space, space and x, the first three characters are
    // recorded.
    handler.doctypeWhitespace(XStr(u"\n  x"), 3);
    handler.doctypeComment(XStr(u" note "));
    handler.doctypePI(XStr(u"pi"), XStr(u"data"));
    handler.notationDecl(gif, false);
    handler.notationDecl(png, true);
    handler.endIntSubset();
    handler.startExtSubset();
    handler.TextDecl(XStr(u""), XStr(u"UTF-8"));
    handler.endExtSubset();

    // The expected lines are raw strings, so the \n in the whitespace record is a backslash and an
    // n: the recorder escapes the line break.
    EXPECT_EQ(recorder.records(), std::vector<std::string>({
                                      "resetDocType",
                                      "startIntSubset",
                                      R"(doctypeWhitespace "\n  ")",
                                      R"(doctypeComment " note ")",
                                      R"(doctypePI pi "data")",
                                      R"(notationDecl gif public="-//G//EN")",
                                      R"(notationDecl png system="viewer" ignored)",
                                      "endIntSubset",
                                      "startExtSubset",
                                      R"(TextDecl version="" encoding="UTF-8")",
                                      "endExtSubset",
                                  }));
}

} // namespace
} // namespace tolvar::test
