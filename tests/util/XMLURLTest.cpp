/*
 * Parses URL texts, rebuilds them, resolves references against bases and opens file URLs, checking
 * the parts, the texts and the errors that come out. Most tests walk a table of cases: a URL is
 * built from a row's text and its getters are compared with the other columns. The URLs take
 * memory from a counting manager held by the fixture, which lets tests ask whether anything stayed
 * allocated, also after a constructor threw. A second fixture adds a temporary directory, so that
 * the last tests can write real files and read them back through escaped URL paths.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/BinInputStream.hpp>
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/XMLURL.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RandomURIs.hpp"
#include "support/ScopedLocale.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

using namespace tolvar;
using tolvar::test::throwsCode;
using tolvar::test::CountingMemoryManager;
using tolvar::test::narrow;
using tolvar::test::ThrownInfo;
using tolvar::test::u16;
using tolvar::test::XStr;

namespace {

class XMLURLTest : public tolvar::test::LibraryFixture {
protected:
    // A call that makes the URL, for the exception checks.
    auto parse(const char16_t* text)
    {
        // The lambda keeps the text pointer, not a copy, so the text must live until the call. The
        // URL it builds is destroyed at once if the constructor does not throw.
        return [this, text] { XMLURL url(XStr(text), &fManager); };
    }

    std::u16string resolve(const char16_t* base, const char16_t* relative)
    {
        XMLURL url(XStr(base), XStr(relative), &fManager);
        return u16(url.getFullText());
    }

    // Being a fixture member, it outlives the URLs that are local to a test body and release their
    // parts through it.
    CountingMemoryManager fManager;
};

TEST_F(XMLURLTest, SplitsAtTheDelimiters)
{
    // A 0 pointer stands for a component that must be absent, and port 0 for "none given", in
    // which case the protocol's default is expected.
    struct Case {
        const char16_t* text;
        XMLURL::Protocol protocol;
        const char16_t* user;
        const char16_t* password;
        const char16_t* host;
        unsigned int port;
        const char16_t* path;
        const char16_t* query;
        const char16_t* fragment;
    };
    const Case cases[] = {
        { u"http://user@host:8080/a/b.xml?x=1#top", XMLURL::HTTP, u"user", 0, u"host", 8080, u"/a/b.xml",
            u"x=1", u"top" },
        { u"ftp://u:p:q@h/x", XMLURL::FTP, u"u", u"p:q", u"h", 0, u"/x", 0, 0 },
        { u"dir/a.xml", XMLURL::Unknown, 0, 0, 0, 0, u"dir/a.xml", 0, 0 },
        { u"/dir/a.xml", XMLURL::Unknown, 0, 0, 0, 0, u"/dir/a.xml", 0, 0 },
        { u"file:a.xml", XMLURL::File, 0, 0, 0, 0, u"a.xml", 0, 0 },
        { u"FILE:///a.xml", XMLURL::File, 0, 0, 0, 0, u"/a.xml", 0, 0 },
        { u"ftp:/a.xml", XMLURL::FTP, 0, 0, 0, 0, u"/a.xml", 0, 0 },
        // Only '/' ends the host.
        { u"http://h?x=1", XMLURL::HTTP, 0, 0, u"h?x=1", 0, 0, 0, 0 },
        { u"http://:8080/x", XMLURL::HTTP, 0, 0, 0, 8080, u"/x", 0, 0 },
        { u"http://h/p#f?g#h", XMLURL::HTTP, 0, 0, u"h", 0, u"/p", 0, u"f?g#h" },
        { u"http://h/?q", XMLURL::HTTP, 0, 0, u"h", 0, u"/", u"q", 0 },
        { u"#frag", XMLURL::Unknown, 0, 0, 0, 0, 0, 0, u"frag" },
        { u"  http://h/x", XMLURL::HTTP, 0, 0, u"h", 0, u"/x", 0, 0 },
        { u"http://h/a%20b", XMLURL::HTTP, 0, 0, u"h", 0, u"/a%20b", 0, 0 },
    };
    for (const Case& c : cases) {
        const std::string name = narrow(XStr(c.text));
        XMLURL url(XStr(c.text), &fManager);
        EXPECT_EQ(url.getProtocol(), c.protocol) << name;
        EXPECT_EQ(u16(url.getUser()), c.user ? c.user : u"") << name;
        // The text comparison treats a null and an empty component alike, so nullness is checked
        // separately.
        EXPECT_EQ(url.getUser() == 0, c.user == 0) << name;
        EXPECT_EQ(u16(url.getPassword()), c.password ? c.password : u"") << name;
        EXPECT_EQ(u16(url.getHost()), c.host ? c.host : u"") << name;
        EXPECT_EQ(url.getHost() == 0, c.host == 0) << name;
        // The default depends on the protocol alone, not on a host: "ftp:/a.xml" has no host and
        // still reports 21, while "dir/a.xml" and file URLs report 0.
        const unsigned int defaultPort = c.protocol == XMLURL::HTTP ? 80 : c.protocol == XMLURL::FTP ? 21 : 0;
        EXPECT_EQ(url.getPortNum(), c.port ? c.port : defaultPort) << name;
        EXPECT_EQ(u16(url.getPath()), c.path ? c.path : u"") << name;
        EXPECT_EQ(url.getPath() == 0, c.path == 0) << name;
        EXPECT_EQ(u16(url.getQuery()), c.query ? c.query : u"") << name;
        EXPECT_EQ(url.getQuery() == 0, c.query == 0) << name;
        EXPECT_EQ(u16(url.getFragment()), c.fragment ? c.fragment : u"") << name;
    }
}

TEST_F(XMLURLTest, Malformed)
{
    // The shown text is searched for inside the message. An empty one is found in any message, so
    // those rows check the code and the source file only.
    struct Case {
        const char16_t* text;
        XMLExcepts::Codes code;
        const char16_t* shown;
    };
    // A single letter before the colon, as in "c:/dir/a.xml", counts as no protocol at all, while
    // "mailto" and even an empty name count as unsupported ones. For ports, 65536 is one past the
    // 16-bit range and 99999999999 does not fit in 32 bits either, so a parser that let the sum
    // wrap could take it for a valid port.
    const Case cases[] = {
        { u"", XMLExcepts::NoProtocolPrefixPresent, u"No protocol prefix present" },
        { u" \t", XMLExcepts::NoProtocolPrefixPresent, u"" },
        { u"c:/dir/a.xml", XMLExcepts::NoProtocolPrefixPresent, u"" },
        { u"C:\\dir\\a.xml", XMLExcepts::NoProtocolPrefixPresent, u"" },
        { u"mailto:x", XMLExcepts::UnsupportedURLProtocol, u"Unsupported URL protocol: 'mailto'" },
        { u":x", XMLExcepts::UnsupportedURLProtocol, u"protocol: ''" },
        { u"http:/a.xml", XMLExcepts::ExpectedAfterProtocol, u"Expected // after protocol" },
        { u"http:a.xml", XMLExcepts::ExpectedAfterProtocol, u"" },
        { u"http://h:65536/", XMLExcepts::PortFieldMust16BitDecimal, u"16 bit decimal" },
        { u"http://h:-1/", XMLExcepts::PortFieldMust16BitDecimal, u"" },
        { u"http://h:/", XMLExcepts::PortFieldMust16BitDecimal, u"" },
        { u"http://h:8x/", XMLExcepts::PortFieldMust16BitDecimal, u"" },
        { u"http://h:99999999999/", XMLExcepts::PortFieldMust16BitDecimal, u"" },
    };
    for (const Case& c : cases) {
        ThrownInfo thrown;
        EXPECT_TRUE(throwsCode<MalformedURLException>(parse(c.text), c.code, &thrown))
            << narrow(XStr(c.text));
        EXPECT_NE(thrown.message.find(c.shown), std::u16string::npos) << narrow(XStr(c.text));
        EXPECT_EQ(thrown.srcFile, "util/XMLURL") << narrow(XStr(c.text));
    }
    // A constructor that throws gets no destructor call for its object, so a count of zero shows
    // that the parts taken before the throw were given back.
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

TEST_F(XMLURLTest, PortsUpTo65535)
{
    XMLURL top(XStr(u"http://h:65535/"), &fManager);
    EXPECT_EQ(top.getPortNum(), 65535u);

    // Port 0 reads as no port: the number falls back to 80 and the rebuilt text drops ":0".
    XMLURL zero(XStr(u"http://h:0/x"), &fManager);
    EXPECT_EQ(zero.getPortNum(), 80u);
    EXPECT_EQ(u16(zero.getFullText()), u"http://h/x");
}

TEST_F(XMLURLTest, InvalidCharactersAreOnlyNoted)
{
    struct Case {
        const char16_t* text;
        bool invalid;
    };
    // Each row still builds a URL, flagged or not. A '#' sets the flag although it is a working
    // delimiter, as do a leading space, which parsing skips, and a '%' without two hex digits
    // after it, as in "%4g".
    const Case cases[] = {
        { u"http://h/a", false },
        { u"file:///a%20b.xml", false },
        { u" http://h/a", true },
        { u"http://h/a#f", true },
        { u"http://h/[x]", true },
        { u"http://h/a%4g", true },
        { u"http://h/a b", true },
    };
    for (const Case& c : cases) {
        XMLURL url(XStr(c.text), &fManager);
        EXPECT_EQ(url.hasInvalidChar(), c.invalid) << narrow(XStr(c.text));
    }
}

// "//" comes back only with an authority, so "file:a.xml" stays a
// relative path and never turns into the host "a.xml"; a path that begins
// with "//" gets an empty one before it, so it never turns into a host
// either.
TEST_F(XMLURLTest, RebuildsTheText)
{
    struct Case {
        const char16_t* text;
        const char16_t* rebuilt;
    };
    const Case cases[] = {
        { u"HTTP://h/x", u"http://h/x" },
        { u"file:a.xml", u"file:a.xml" },
        { u"file:///a.xml", u"file:///a.xml" },
        { u"file:/a.xml", u"file:///a.xml" },
        { u"file://host/a.xml", u"file://host/a.xml" },
        { u"ftp:/a.xml", u"ftp:/a.xml" },
        { u"http:///x", u"http:///x" },
        { u"http://u:p@h:81/p?q#f", u"http://u:p@h:81/p?q#f" },
        { u"dir/a.xml?q", u"dir/a.xml?q" },
        { u"#f", u"#f" },
        { u"ftp:////x/y", u"ftp:////x/y" },
        { u"////x/y", u"////x/y" },
        { u"file:////x", u"file:////x" },
        { u"http:////x/y", u"http:////x/y" },
        { u"file:///a#", u"file:///a#" },
        { u"ftp://h/a?", u"ftp://h/a?" },
        { u"//", u"//" },
    };
    for (const Case& c : cases) {
        XMLURL url(XStr(c.text), &fManager);
        EXPECT_EQ(u16(url.getFullText()), c.rebuilt) << narrow(XStr(c.text));
        // The rebuilt text may differ from the input, but parsing it must give an equal URL.
        XMLURL again(url.getFullText(), &fManager);
        EXPECT_TRUE(again == url) << narrow(XStr(c.text));
    }
}

// The components as text, a null one shown as "(null)". The port counts
// only with a host: without one the text has no place for it.
std::string parts(const XMLURL& url)
{
    return std::to_string(url.getProtocol()) + " | " + narrow(url.getUser()) + " | " + narrow(url.getPassword())
        + " | " + narrow(url.getHost()) + " | " + (url.getHost() ? std::to_string(url.getPortNum()) : "") + " | "
        + narrow(url.getPath()) + " | " + narrow(url.getQuery()) + " | " + narrow(url.getFragment());
}

// Parse, rebuild, parse again: the same components, also for references
// resolved against bases.
TEST_F(XMLURLTest, EveryRebuiltTextReadsBackAsTheSameParts)
{
    // The fixed seed gives the same sequence of numbers on each run, so a failing round can be
    // repeated.
    std::mt19937 random(105);
    unsigned int parsed = 0;
    unsigned int resolved = 0;
    auto readsBack = [](const XMLURL& url) { return tolvar::test::readsBack(url, parts); };
    for (int round = 0; round < 20000; ++round) {
        const std::u16string text = tolvar::test::randomAbsoluteURI(random);
        std::unique_ptr<XMLURL> url;
        try {
            url.reset(new XMLURL(XStr(text.c_str()), &fManager));
        } catch (const XMLException&) {
            continue;
        }
        ++parsed;
        ASSERT_TRUE(readsBack(*url)) << "from " << narrow(XStr(text.c_str()));
        // A relative URL cannot serve as a base: resolving against it throws, so such a round ends
        // after the first check.
        if (url->isRelative())
            continue;

        const std::u16string reference = tolvar::test::randomRelativeURI(random);
        try {
            const XMLURL result(*url, XStr(reference.c_str()));
            ++resolved;
            ASSERT_TRUE(readsBack(result)) << narrow(XStr(reference.c_str())) << " against "
                                           << narrow(XStr(text.c_str()));
        } catch (const XMLException&) {
        }
    }
    // Malformed texts and failed resolutions are skipped silently. These lower bounds keep the
    // test from passing when nearly all of the 20000 rounds were skipped.
    EXPECT_GT(parsed, 5000u);
    EXPECT_GT(resolved, 2000u);
}

TEST_F(XMLURLTest, RelativeAndProtocolNames)
{
    // A URL is absolute only with both a protocol and a rooted path here: "/dir/a.xml" lacks the
    // first and "file:a.xml" the second.
    EXPECT_TRUE(XMLURL(XStr(u"/dir/a.xml"), &fManager).isRelative());
    EXPECT_TRUE(XMLURL(XStr(u"file:a.xml"), &fManager).isRelative());
    EXPECT_FALSE(XMLURL(XStr(u"file:///a.xml"), &fManager).isRelative());

    EXPECT_EQ(XMLURL::lookupByName(XStr(u"FtP")), XMLURL::FTP);
    EXPECT_EQ(XMLURL::lookupByName(XStr(u"https")), XMLURL::Unknown);
    EXPECT_EQ(u16(XMLURL(XStr(u"FILE:a"), &fManager).getProtocolName()), u"file");

    // A URL without a protocol parses well, but asking for the protocol's name throws, since there
    // is no name to return.
    XMLURL relative(XStr(u"a.xml"), &fManager);
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { relative.getProtocolName(); }, XMLExcepts::NoProtocolPrefixPresent));
}

TEST_F(XMLURLTest, ResolvesAgainstAFileBase)
{
    // The last segment of the base is dropped before the reference is joined on. For
    // "../other.xml" that gives "/dir/sub/../other.xml", and the ".." then removes "sub".
    const char16_t* base = u"file:///dir/sub/doc.xml";
    EXPECT_EQ(resolve(base, u"../other.xml"), u"file:///dir/other.xml");
    EXPECT_EQ(resolve(base, u"./x/../y.xml"), u"file:///dir/sub/y.xml");
    EXPECT_EQ(resolve(base, u"/abs.xml"), u"file:///abs.xml");
    // A reference that names a protocol itself takes nothing from the base and so remains
    // relative.
    EXPECT_EQ(resolve(base, u"file:a.xml"), u"file:a.xml");

    XMLURL fragment(XStr(base), XStr(u"#frag"), &fManager);
    EXPECT_EQ(u16(fragment.getPath()), u"/dir/sub/doc.xml");
    EXPECT_EQ(u16(fragment.getFragment()), u"frag");
    EXPECT_EQ(fragment.getProtocol(), XMLURL::File);

    // A query alone still drops the base's last segment, leaving "/dir/sub/", whereas the fragment
    // alone above kept the whole path.
    XMLURL query(XStr(base), XStr(u"?q"), &fManager);
    EXPECT_EQ(u16(query.getPath()), u"/dir/sub/");
    EXPECT_EQ(u16(query.getQuery()), u"q");

    EXPECT_EQ(resolve(u"file://localhost/d/e.xml", u"f.xml"), u"file://localhost/d/f.xml");
}

TEST_F(XMLURLTest, ResolvesAgainstAnHttpBase)
{
    // User, password, host and port pass from the base to the result, but the base's query "bq"
    // does not.
    XMLURL url(XStr(u"http://u:pw@h:81/a/b.xml?bq"), XStr(u"c.xml"), &fManager);
    EXPECT_EQ(u16(url.getFullText()), u"http://u:pw@h:81/a/c.xml");
    EXPECT_EQ(u16(url.getUser()), u"u");

    XMLURL plain(XStr(u"http://h/a/b.xml"), XStr(u"c.xml"), &fManager);
    EXPECT_EQ(u16(plain.getFullText()), u"http://h/a/c.xml");
    EXPECT_EQ(plain.getPortNum(), 80u);

    // A host of the reference's own stays under a non-file protocol.
    XMLURL network(XStr(u"http://h/a/b.xml"), XStr(u"//g/x"), &fManager);
    EXPECT_EQ(u16(network.getFullText()), u"http://g/x");

    // Under a base without a host the reference's path is woven, so that
    // no segment of it can read back as a host.
    EXPECT_EQ(resolve(u"http:///a/b", u"./x"), u"http:///a/x");
    // With no host, an ftp text can leave out the "//" altogether, while http needs it after the
    // protocol and keeps an empty authority.
    EXPECT_EQ(resolve(u"ftp:///a/b", u"c?q"), u"ftp:/a/c?q");

    // A backslash counts as a separator when paths are woven; the result
    // stays rooted at '/' and keeps the host where it was.
    EXPECT_EQ(resolve(u"http://h/x", u".\\evil.com/y"), u"http://h/evil.com/y");

    // A dot segment that leaves "//" does not make a host.
    XMLURL escaped(XStr(u"file:///a/b"), XStr(u"..//evil/x"), &fManager);
    // The base directory is "/a/"; the ".." removes "a" and leaves "//evil/x" as a path. The empty
    // authority written before it makes four slashes, which keeps "evil" from being read as a
    // host.
    EXPECT_EQ(escaped.getHost(), nullptr);
    EXPECT_EQ(u16(escaped.getPath()), u"//evil/x");
    EXPECT_EQ(u16(escaped.getFullText()), u"file:////evil/x");

    const XMLURL base(XStr(u"ftp://h/pub/"), &fManager);
    XMLURL fromObject(base, XStr(u"f.txt"));
    EXPECT_EQ(u16(fromObject.getFullText()), u"ftp://h/pub/f.txt");
    XMLURL fromNarrow(base, "g.txt");
    EXPECT_EQ(u16(fromNarrow.getFullText()), u"ftp://h/pub/g.txt");
}

TEST_F(XMLURLTest, RelativeBaseText)
{
    XMLURL url(&fManager);
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { url.setURL(XStr(u"rel/base.xml"), XStr(u"x.xml")); }, XMLExcepts::BasePartURLCannotRelative));
    // The refused call must not leave parts of the base or of the reference behind in the object.
    EXPECT_EQ(url.getProtocol(), XMLURL::Unknown);
    EXPECT_EQ(url.getPath(), nullptr);

    // An empty or null base text counts as no base, so the reference simply stays relative. Only a
    // base that has text of its own and is relative is refused.
    XMLURL noBase(XStr(u""), XStr(u"x.xml"), &fManager);
    EXPECT_TRUE(noBase.isRelative());
    EXPECT_EQ(u16(noBase.getPath()), u"x.xml");
    XMLURL nullBase(static_cast<const XMLCh*>(0), XStr(u"x.xml"), &fManager);
    EXPECT_TRUE(nullBase.isRelative());

    const XMLURL relativeBase(XStr(u"rel/base.xml"), &fManager);
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { XMLURL url(relativeBase, XStr(u"x.xml")); }, XMLExcepts::BasePartURLCannotRelative));
    XMLURL later(XStr(u"x.xml"), &fManager);
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { later.makeRelativeTo(relativeBase); }, XMLExcepts::BasePartURLCannotRelative));
    // The refused attempt left the URL usable: it still holds "x.xml" and can be resolved against
    // a proper base.
    later.makeRelativeTo(XStr(u"file:///d/"));
    EXPECT_EQ(u16(later.getFullText()), u"file:///d/x.xml");
}

TEST_F(XMLURLTest, AssignmentCopiesEverything)
{
    // Declared before the URLs that allocate from it, so it is destroyed after them.
    CountingMemoryManager other;
    // The leading space sets the invalid-character flag, which the assignment must carry over too.
    const XMLURL source(XStr(u" http://u@h:99/p?q#f"), &other);
    XMLURL target(XStr(u"file:///old"), &fManager);
    target.getFullText();
    target = source;
    EXPECT_EQ(target.getPortNum(), 99u);
    EXPECT_EQ(target.getProtocol(), XMLURL::HTTP);
    EXPECT_TRUE(target.hasInvalidChar());
    EXPECT_TRUE(target == source);
    EXPECT_EQ(u16(target.getFullText()), u"http://u@h:99/p?q#f");
    // Assignment allocates the new parts from the target's own manager, whereas the copy
    // constructor below takes over the source's manager.
    EXPECT_TRUE(fManager.owns(target.getHost()));

    const XMLURL copy(source);
    EXPECT_TRUE(copy == source);
    EXPECT_TRUE(other.owns(copy.getPath()));

    // Self-assignment must not release the parts before they have been copied.
    target = target;
    EXPECT_EQ(u16(target.getPath()), u"/p");
}

TEST_F(XMLURLTest, NarrowTextConstructors)
{
    {
        // The inner block destroys these URLs before the live blocks are counted.
        XMLURL url("file:///a/b.xml", &fManager);
        EXPECT_EQ(u16(url.getPath()), u"/a/b.xml");
        XMLURL relative(XStr(u"file:///a/b.xml"), "c.xml", &fManager);
        EXPECT_EQ(u16(relative.getFullText()), u"file:///a/c.xml");
        EXPECT_THROW(XMLURL("mailto:x", &fManager), MalformedURLException);
    }
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

TEST_F(XMLURLTest, OnlyLocalFileURLsOpen)
{
    // A file URL is refused when it names another host. The delete in the lambda only matters if a
    // stream comes back after all, so that a failing check does not leak it.
    const char16_t* remote[] = { u"http://h/x", u"file://server/x", u"ftp://h/x", u"dir/a.xml", u"#f" };
    for (const char16_t* text : remote) {
        XMLURL url(XStr(text), &fManager);
        EXPECT_TRUE(throwsCode<MalformedURLException>(
            [&] { delete url.makeNewStream(); }, XMLExcepts::URLUsedUnsupportedProtocol))
            << narrow(XStr(text));
    }

    // No path is an index error of the string search past the end of an
    // empty text.
    const char16_t* pathless[] = { u"file://localhost", u"file:", u"file:?q" };
    for (const char16_t* text : pathless) {
        XMLURL url(XStr(text), &fManager);
        ThrownInfo thrown;
        EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
            [&] { delete url.makeNewStream(); }, XMLExcepts::StartIndexPastEndString, &thrown))
            << narrow(XStr(text));
        EXPECT_EQ(thrown.srcFile, "util/XMLString") << narrow(XStr(text));
    }
}

// Files in a fresh directory, opened through file URLs.
class XMLURLOpenTest : public XMLURLTest {
protected:
    void SetUp() override
    {
        XMLURLTest::SetUp();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/tolvar-url-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        fDir = pattern;
    }

    void TearDown() override
    {
        std::filesystem::remove_all(fDir);
        XMLURLTest::TearDown();
    }

    void write(const std::string& name, const std::string& content)
    {
        // The temporary stream is closed at the end of the statement, so the content is in the
        // file before a URL opens it.
        std::ofstream(fDir + "/" + name, std::ios::binary) << content;
    }

    // What the URL's stream yields, or "(none)" when it gives no stream.
    std::string read(const std::string& urlText)
    {
        XMLURL url(urlText.c_str(), &fManager);
        std::unique_ptr<BinInputStream> stream(url.makeNewStream());
        if (!stream)
            return "(none)";
        std::string content;
        XMLByte chunk[16];
        // A count of zero marks the end of the stream. Longer content arrives in pieces of at most
        // 16 bytes.
        while (unsigned int count = stream->readBytes(chunk, sizeof(chunk)))
            content.append(reinterpret_cast<const char*>(chunk), count);
        return content;
    }

    // The message of the refusal (code 261) to open the URL.
    std::u16string refusal(const std::string& urlText)
    {
        // Parsing accepts a bad escape and only notes it; the refusal comes on opening. The
        // construction therefore stands outside the checked call.
        XMLURL url(urlText.c_str(), &fManager);
        ThrownInfo thrown;
        EXPECT_TRUE(throwsCode<MalformedURLException>(
            [&] { delete url.makeNewStream(); }, XMLExcepts::ContainsInvalidEscapeSequence, &thrown))
            << urlText;
        return thrown.message;
    }

    std::string fDir;
};

TEST_F(XMLURLOpenTest, OpensLocalFiles)
{
    write("a b.xml", "spaced");
    // This name holds a literal "%41". The path "a%2541.xml" reaches it after one decoding; a
    // second one would ask for "aA.xml", which is not written, and give "(none)".
    write("a%41.xml", "percent");
    write("plain.xml", "plain");
    // fDir begins with '/', so the prefixes used here give the host "localhost", an empty
    // authority or no authority at all, and all of them must lead to the same directory.
    EXPECT_EQ(read("file://localhost" + fDir + "/a%20b.xml"), "spaced");
    EXPECT_EQ(read("file://LOCALHOST" + fDir + "/a%20b.xml"), "spaced");
    EXPECT_EQ(read("file://" + fDir + "/plain.xml"), "plain");
    EXPECT_EQ(read("file:" + fDir + "/plain.xml"), "plain");
    // One decoding only: "%25" gives a '%' that starts no escape.
    EXPECT_EQ(read("file://" + fDir + "/a%2541.xml"), "percent");
    // A file that cannot be found gives a null stream, not an exception.
    EXPECT_EQ(read("file://" + fDir + "/missing.xml"), "(none)");
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

TEST_F(XMLURLOpenTest, BadEscapesAreRefused)
{
    struct Case {
        const char* tail;
        const char16_t* sequence;
    };
    // The message quotes the '%' with up to two characters after it, fewer where the path ends:
    // "/a%4" shows '%4' and "/a%" shows '%'. A good escape before it, as in "/a%20%zz", is passed
    // over.
    const Case cases[] = {
        { "/a%4g.xml", u"'%4g'" },
        { "/a%G1.xml", u"'%G1'" },
        { "/a%4", u"'%4'" },
        { "/a%", u"'%'" },
        { "/a%20%zz", u"'%zz'" },
    };
    for (const Case& c : cases) {
        EXPECT_NE(refusal("file://" + fDir + c.tail).find(c.sequence), std::u16string::npos) << c.tail;
    }

    // The path in the message has the escapes before the bad one decoded.
    EXPECT_NE(refusal("file:///x%20y/%2").find(u"'/x y/%2'"), std::u16string::npos);
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

// An escaped zero byte would cut the name short at the platform and open
// another file.
TEST_F(XMLURLOpenTest, EscapedZeroByteIsRefused)
{
    // The file must exist under the short name: if the name were cut at the zero byte, it would
    // open and no refusal would come.
    write("secret", "secret");
    EXPECT_NE(refusal("file://" + fDir + "/secret%00.xml").find(u"'%00'"), std::u16string::npos);
    EXPECT_NE(refusal("file:///etc/passwd%00.xml").find(u"'%00'"), std::u16string::npos);
}

// Escapes are bytes: a run of them that is UTF-8 reads as UTF-8, any other
// run as Latin-1. The decoded path shows in the message of a later bad
// escape.
TEST_F(XMLURLOpenTest, EscapeRunsDecodeAsUtf8OrLatin1)
{
    struct Case {
        const char* path;
        const char16_t* decoded;
    };
    // A run is judged as a whole. In "%C3%A9%E9" the first two bytes alone would be UTF-8, but the
    // third spoils the run, so all three read as Latin-1. A '/' ends a run, so "%C3/%A9" gives two
    // characters, not one.
    const Case cases[] = {
        { "/caf%C3%A9", u"/caf\u00E9" },
        { "/caf%E9", u"/caf\u00E9" },
        { "/%E2%82%AC%20", u"/\u20AC " },
        { "/%F0%9F%98%80", u"/\U0001F600" },
        { "/%C3%A9%E9", u"/\u00C3\u00A9\u00E9" },  // not UTF-8 as a whole
        { "/%C0%AF", u"/\u00C0\u00AF" },            // overlong
        { "/%ED%A0%80", u"/\u00ED\u00A0\u0080" },  // encoded surrogate
        { "/%F4%90%80%80", u"/\u00F4\u0090\u0080\u0080" }, // above U+10FFFF
        { "/%C3/%A9", u"/\u00C3/\u00A9" },          // two runs
        { "/x%41%42", u"/xAB" },
    };
    for (const Case& c : cases) {
        // The bad "%zz" forces the refusal that shows the decoded path. The '/' before it keeps
        // the tail out of the run under test.
        const std::u16string expected = u"'" + std::u16string(c.decoded) + u"/%zz'";
        const std::u16string message = refusal(std::string("file://") + c.path + "/%zz");
        EXPECT_NE(message.find(expected), std::u16string::npos)
            << c.path << ": " << narrow(XStr(message.c_str()));
    }
}

// So both spellings of "café.xml" name the same file.
TEST_F(XMLURLOpenTest, EscapedBytesNameFilesInUtf8)
{
    // The files are written under UTF-8 byte names, so the decoded path must be turned back into
    // UTF-8 to match them, which needs a locale with that encoding.
    const tolvar::test::ScopedLocale utf8("C.UTF-8");
    if (!utf8.active())
        GTEST_SKIP() << "no UTF-8 locale";
    write("caf\xC3\xA9.xml", "accent");
    write("\xE2\x82\xAC.xml", "euro");
    write("\xF0\x9F\x98\x80.xml", "smile");
    EXPECT_EQ(read("file://" + fDir + "/caf%C3%A9.xml"), "accent");
    EXPECT_EQ(read("file://" + fDir + "/caf%c3%a9.xml"), "accent");
    // E9 alone is not UTF-8, so it reads as Latin-1 "é", and that character is then written as the
    // bytes C3 A9 of the file's name.
    EXPECT_EQ(read("file://" + fDir + "/caf%E9.xml"), "accent");
    EXPECT_EQ(read("file://" + fDir + "/%E2%82%AC.xml"), "euro");
    EXPECT_EQ(read("file://" + fDir + "/%F0%9F%98%80.xml"), "smile");
}

} // namespace
