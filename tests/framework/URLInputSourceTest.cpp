/*
 * Checks how a URL input source forms its system id and when problems show up. The constructors
 * parse the URL and resolve it against a base, so a malformed one throws there. Opening happens in
 * makeStream, which gives null for a missing file and throws for a protocol it cannot open.
 */
#include <tolvar/framework/URLInputSource.hpp>
#include <tolvar/util/BinInputStream.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/MalformedURLException.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ScopedTempDirectory.hpp"
#include "support/StreamBytes.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

using URLInputSourceTest = LibraryFixture;

TEST_F(URLInputSourceTest, TheResolvedURLIsTheSystemIdInEveryForm)
{
    // Resolving drops f.xml and leaves /d/e/, so ../g.xml becomes /d/g.xml and g.xml becomes
    // /d/e/g.xml.
    const XStr base(u"file:///d/e/f.xml");
    const URLInputSource wide(base, XStr(u"../g.xml").get());
    EXPECT_EQ(u16(wide.getSystemId()), u"file:///d/g.xml");
    EXPECT_EQ(wide.getPublicId(), nullptr);

    const URLInputSource widePub(base, XStr(u"g.xml").get(), XStr(u"-//G//EN").get());
    EXPECT_EQ(u16(widePub.getSystemId()), u"file:///d/e/g.xml");
    EXPECT_EQ(u16(widePub.getPublicId()), u"-//G//EN");

    const URLInputSource narrowForm(base, "h/i.xml");
    EXPECT_EQ(u16(narrowForm.getSystemId()), u"file:///d/e/h/i.xml");
    // A leading slash replaces the whole path of the base and keeps its protocol.
    const URLInputSource narrowPub(base, "/j.xml", "-//J//EN");
    EXPECT_EQ(u16(narrowPub.getSystemId()), u"file:///j.xml");
    EXPECT_EQ(u16(narrowPub.getPublicId()), u"-//J//EN");

    const XMLURL url(XStr(u"file:///k/l.xml"));
    const URLInputSource fromURL(url);
    EXPECT_EQ(u16(fromURL.getSystemId()), u"file:///k/l.xml");
    EXPECT_TRUE(fromURL.getIssueFatalErrorIfNotFound());
}

TEST_F(URLInputSourceTest, AFileURLOpensTheFile)
{
    ScopedTempDirectory dir;
    dir.writeFile("doc.xml", "<doc/>");
    // The closing slash matters: without it the directory's own name would be the last part of the
    // path, and doc.xml would replace it.
    const std::string fileURL = "file://" + dir.path() + "/";
    const URLInputSource source(XStr(fileURL.c_str()), "doc.xml");
    BinInputStream* const stream = source.makeStream();
    ASSERT_NE(stream, nullptr);
    Janitor<BinInputStream> janStream(stream);
    EXPECT_EQ(readAll(*stream), "<doc/>");

    const URLInputSource missing(XStr(fileURL.c_str()), "absent.xml");
    EXPECT_EQ(missing.makeStream(), nullptr);
}

TEST_F(URLInputSourceTest, OnlyLocalFilesCanBeOpened)
{
    // Without a base the URL must be complete by itself. Constructing the source just parses it,
    // so the unsupported protocol does no harm yet and the id can be read.
    const URLInputSource remote(nullptr, XStr(u"http://example.org/a.xml").get());
    EXPECT_EQ(u16(remote.getSystemId()), u"http://example.org/a.xml");
    // The delete frees the stream should one come back instead of the exception.
    EXPECT_TRUE(throwsCode<MalformedURLException>([&] { delete remote.makeStream(); },
        XMLExcepts::URLUsedUnsupportedProtocol));

    // The port 99x is not a number, so the constructor itself throws and no stream is asked for.
    EXPECT_THROW(URLInputSource(nullptr, XStr(u"http://h:99x/").get()), MalformedURLException);
}

} // namespace
} // namespace tolvar::test
