// The recording document handler that the scanner tests rely on, driven
// through the interface as a scanner drives it.
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/framework/XMLEntityDecl.hpp>
#include <tolvar/util/RefVectorOf.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingHandlers.hpp"
#include "support/StandInDecls.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using XMLDocumentHandlerTest = LibraryFixture;

// Sends one small document through the handler and compares the whole log at the end. Arguments
// are chosen to show what a record leaves out, escapes or shortens.
TEST_F(XMLDocumentHandlerTest, EveryEventBecomesOneRecord)
{
    RecordingDocumentHandler recorder;
    // The calls go through the base interface, so the recorder's overrides are reached by virtual
    // dispatch.
    XMLDocumentHandler& handler = recorder;
    const StandInElementDecl root("p:root");
    const StandInElementDecl child("child");
    // The temporary XStr is gone after this line, so the declaration must keep its own copy of the
    // name.
    const StandInEntityDecl ent(XStr(u"ent").get());

    // Only the first attrCount entries belong to the tag.
    RefVectorOf<XMLAttr> attrs(4, true);
    // The vector was built with true and owns its entries, so nothing here deletes them. The
    // quotes inside the value check that the record escapes them.
    attrs.addElement(new XMLAttr(5, XStr(u"p:a"), XStr(u"1 \"2\""), XMLAttDef::CDATA, true));
    attrs.addElement(new XMLAttr(0, XStr(u"id"), XStr(u"x"), XMLAttDef::ID, false));
    // This third entry lies beyond the count of 2 passed below, as a left-over from an earlier tag
    // would, and must not appear in the log.
    attrs.addElement(new XMLAttr(0, XStr(u"stale"), XStr(u"old"), XMLAttDef::CDATA, true));

    handler.resetDocument();
    handler.startDocument();
    handler.XMLDecl(XStr(u"1.0"), XStr(u""), XStr(u"yes"), XStr(u"UTF-8"));
    handler.docComment(XStr(u" c\n"));
    handler.docPI(XStr(u"target"), XStr(u""));
    // The length is 2, so "more" must be ignored: a handler has to go by the length and not look
    // for a terminator.
    handler.ignorableWhitespace(XStr(u"\n\tmore"), 2, false);
    handler.startElement(root, 5, XStr(u"p"), attrs, 2, false, true);
    handler.docCharacters(XStr(u"a<b\u00E9"), 4, false);
    handler.docCharacters(XStr(u"]]"), 2, true);
    handler.startEntityReference(ent);
    // The count is 0 although the vector holds three entries, so no attribute is recorded. The
    // element is flagged empty and still gets its own endElement.
    handler.startElement(child, 1, XStr(u""), attrs, 0, true, false);
    // A null prefix here and an empty one at the start tag are treated alike: neither shows up in
    // the record.
    handler.endElement(child, 1, false, 0);
    handler.endEntityReference(ent);
    handler.ignorableWhitespace(XStr(u" "), 1, true);
    handler.endElement(root, 5, true, XStr(u"p"));
    handler.endDocument();

    // Each attribute shows its URI id in braces. Type and origin are added only when they differ
    // from the usual, so "id" ends in /ID/default while "p:a", specified and CDATA, has no suffix.
    EXPECT_EQ(recorder.records(), std::vector<std::string>({
                                      "resetDocument",
                                      "startDocument",
                                      R"(XMLDecl version="1.0" encoding="" standalone="yes" actual="UTF-8")",
                                      R"(docComment " c\n")",
                                      R"(docPI target "")",
                                      R"(ignorableWhitespace "\n\t")",
                                      R"(startElement p:root uri=5 prefix=p root p:a{5}="1 \"2\"" id{0}="x"/ID/default)",
                                      R"(docCharacters "a<b\u00E9")",
                                      R"(docCharacters cdata "]]")",
                                      "startEntityReference ent",
                                      "startElement child uri=1 empty",
                                      "endElement child uri=1",
                                      "endEntityReference ent",
                                      R"(ignorableWhitespace cdata " ")",
                                      "endElement p:root uri=5 prefix=p root",
                                      "endDocument",
                                  }));
}

// Three handlers write to one log, so calls made to different interfaces can be checked for their
// order relative to each other.
TEST_F(XMLDocumentHandlerTest, HandlersSharingALogShowTheirOrder)
{
    RecordingHandlers handlers;
    XMLDocumentHandler& doc = handlers.document;
    XMLEntityHandler& entities = handlers.entities;
    XMLErrorReporter& errors = handlers.errors;
    doc.resetDocument();
    entities.resetEntities();
    errors.resetErrors();
    doc.startDocument();
    // Of the message domain only the last part, XMLErrors, is recorded, followed by the code 186
    // and the position as line:column, 1:5. The system id "mem" is left out.
    errors.error(186, XStr(u"http://tolvar.org/xml/messages/XMLErrors"), XMLErrorReporter::ErrType_Fatal,
        XStr(u"Invalid document structure"), XStr(u"mem"), 0, 1, 5);
    EXPECT_EQ(handlers.records(), std::vector<std::string>({
                                      "resetDocument",
                                      "resetEntities",
                                      "resetErrors",
                                      "startDocument",
                                      R"(error fatal XMLErrors 186 1:5 "Invalid document structure")",
                                  }));
    // only() picks the named events out of the shared log and keeps their order.
    EXPECT_EQ(handlers.log.only({ "resetDocument", "startDocument" }),
        std::vector<std::string>({ "resetDocument", "startDocument" }));
    // The brief form drops the domain and the message text, leaving severity, code and position.
    EXPECT_EQ(handlers.errors.briefs(), std::vector<std::string>({ "fatal 186 1:5" }));
}

} // namespace
} // namespace tolvar::test
