/*
 * Drives a recording entity handler through its base interface and compares the log it leaves with
 * the calls made. The first two calls run with no answers installed; then a resolver and an
 * expander are set and both calls are repeated with other arguments. The log is compared once at
 * the end, so the order of the calls above it is part of the expectation.
 */
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLEntityHandler.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingEntityHandler.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using XMLEntityHandlerTest = LibraryFixture;

TEST_F(XMLEntityHandlerTest, CallsAreRecordedAndAnswersCanBeInstalled)
{
    RecordingEntityHandler recorder;
    XMLEntityHandler& handler = recorder;
    XMLBuffer buf;
    EXPECT_EQ(handler.resolveEntity(XStr(u"-//E//EN"), XStr(u"e.ent"), 0), nullptr);
    EXPECT_FALSE(handler.expandSystemId(XStr(u"e.ent"), buf));

    // Static, so the lambda below can name it without a capture and the bytes outlive the source
    // built on them.
    static const XMLByte bytes[] = { 'x' };
    recorder.setResolver([](const XMLCh*, const XMLCh* systemId, const XMLCh*) -> InputSource* {
        return new MemBufInputSource(bytes, 1, systemId);
    });
    recorder.setExpander([](const XMLCh*, XMLBuffer& toFill) {
        toFill.set(XStr(u"file:///expanded.ent"));
        return true;
    });
    // The resolver's source comes from new and this test owns it, so the delete must wait until
    // the start and end calls, which take it by reference, are done.
    InputSource* const source = handler.resolveEntity(0, XStr(u"f.ent"), XStr(u"file:///base/"));
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(handler.expandSystemId(XStr(u"f.ent"), buf));
    EXPECT_EQ(u16(buf.terminatedText()), u"file:///expanded.ent");
    handler.startInputSource(*source);
    handler.endInputSource(*source);
    handler.resetEntities();
    delete source;

    EXPECT_EQ(recorder.records(), std::vector<std::string>({
                                      R"(resolveEntity public="-//E//EN" system="e.ent" base=null)",
                                      R"(expandSystemId "e.ent")",
                                      R"(resolveEntity public=null system="f.ent" base="file:///base/")",
                                      R"(expandSystemId "f.ent")",
                                      R"(startInputSource "f.ent")",
                                      R"(endInputSource "f.ent")",
                                      "resetEntities",
                                  }));
}

} // namespace
} // namespace tolvar::test
