/*
 * Drives XMLUri from text to components and back: parsing, resolving against a base, setters,
 * copying, static checks and rebuilding. URIs take their memory from a counting manager, so a test
 * can see whether a failed constructor or an assignment gave its blocks back. Calls expected to
 * fail are wrapped in lambdas, which the exception helper runs to compare code, message and source
 * file. The later tests hold the library against itself: rebuilt text must parse into the same
 * components, and isValidURI must agree with construction, on fixed texts and on random ones from
 * fixed seeds.
 */
#include <tolvar/util/MalformedURLException.hpp>
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUri.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RandomURIs.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

using namespace tolvar;
using tolvar::test::throwsCode;
using tolvar::test::CountingMemoryManager;
using tolvar::test::narrow;
using tolvar::test::randomAbsoluteURI;
using tolvar::test::randomRelativeURI;
using tolvar::test::ThrownInfo;
using tolvar::test::u16;
using tolvar::test::XStr;

namespace {

// GoogleTest makes a new fixture object for each test, so the block count of one test never
// carries over into the next.
class XMLUriTest : public tolvar::test::LibraryFixture {
protected:
    // A call that makes the URI, for the exception checks.
    auto parse(const char16_t* text, const XMLUri* base = 0)
    {
        // Nothing is parsed until the returned lambda is called, so the exception leaves that call
        // and not parse itself. The lambda keeps only the pointers text and base, and what they
        // point to must still exist when it runs.
        return [this, text, base] { XMLUri uri(base, XStr(text), &fManager); };
    }

    std::u16string resolve(const XMLUri& base, const char16_t* text)
    {
        // The URI lives only for this call; the result is a string of its own, so it stays usable
        // after the URI has gone.
        XMLUri uri(&base, XStr(text), &fManager);
        return u16(uri.getFullText());
    }

    // As a fixture member it outlives the local URIs of a test body, which return their blocks to
    // it when they are destroyed.
    CountingMemoryManager fManager;
};

TEST_F(XMLUriTest, ParsesEveryComponent)
{
    XMLUri uri(XStr(u"HTTP://user@host:80/a/b?q#f"), &fManager);
    // The scheme is stored in lower case, "HTTP" as "http", and the full text below is rebuilt
    // from that stored form.
    EXPECT_EQ(u16(uri.getScheme()), u"http");
    EXPECT_EQ(u16(uri.getUserInfo()), u"user");
    EXPECT_EQ(u16(uri.getHost()), u"host");
    EXPECT_EQ(uri.getPort(), 80);
    EXPECT_EQ(u16(uri.getPath()), u"/a/b");
    EXPECT_EQ(u16(uri.getQueryString()), u"q");
    EXPECT_EQ(u16(uri.getFragment()), u"f");
    EXPECT_TRUE(uri.isGenericURI());
    // Port 80 is written out again although it is the default for http: a port that was given is
    // kept.
    EXPECT_EQ(u16(uri.getFullText()), u"http://user@host:80/a/b?q#f");
}

TEST_F(XMLUriTest, EmptyAuthorityLeavesNoHost)
{
    // The authority lies between the second and third slash and is empty here. The host is
    // therefore null, the port is -1, and the path starts at the third slash.
    XMLUri file(XStr(u"file:///c/d.xml"), &fManager);
    EXPECT_EQ(u16(file.getScheme()), u"file");
    EXPECT_EQ(file.getHost(), nullptr);
    EXPECT_EQ(file.getPort(), -1);
    EXPECT_EQ(u16(file.getPath()), u"/c/d.xml");
    EXPECT_FALSE(file.isGenericURI());

    // The same rule holds for http, so it does not depend on the file scheme.
    XMLUri http(XStr(u"http:///x"), &fManager);
    EXPECT_EQ(http.getHost(), nullptr);
    EXPECT_EQ(u16(http.getPath()), u"/x");
}

TEST_F(XMLUriTest, FragmentAloneNeedsNoScheme)
{
    XMLUri uri(XStr(u"#f"), &fManager);
    EXPECT_EQ(uri.getScheme(), nullptr);
    EXPECT_EQ(u16(uri.getPath()), u"");
    EXPECT_NE(uri.getPath(), nullptr);
    EXPECT_EQ(u16(uri.getFragment()), u"f");
}

// "//" comes back only with an authority: a host, or a file path from the
// root whose empty authority left no host.
TEST_F(XMLUriTest, RebuildsTheTextItWasGiven)
{
    const char16_t* texts[] = {
        u"urn:a:b",
        u"mailto:x@y",
        u"file:a.xml",
        u"file:///a.xml",
        u"file://host/a.xml",
        u"http://h:8080/p;x?q=1&r#frag",
        u"http://h",
        u"ftp://u:p@h/",
        u"news:comp.text.xml",
        u"http://h/a%20b?%41",
    };
    for (const char16_t* text : texts) {
        XMLUri uri(XStr(text), &fManager);
        EXPECT_EQ(u16(uri.getFullText()), text) << narrow(XStr(text));
    }
    // Blanks and tabs around the text are dropped before parsing, so they don't reach the rebuilt
    // text.
    XMLUri trimmed(XStr(u"  urn:x \t"), &fManager);
    EXPECT_EQ(u16(trimmed.getFullText()), u"urn:x");
}

TEST_F(XMLUriTest, AcceptedAddresses)
{
    // A numeric address is judged by its shape, four groups of digits, and not by range, so
    // 999.0.1234.5 passes. One final dot is accepted, a label may end in a hyphen, and a label
    // other than the last may start with a digit.
    const char16_t* texts[] = {
        u"http://1.2.3.4/",
        u"http://999.0.1234.5/",
        u"http://h.com./",
        u"http://a.b-c-/",
        u"http://x1.y-2.z3/",
        u"http://3com.h/",
    };
    for (const char16_t* text : texts)
        EXPECT_NO_THROW(parse(text)()) << narrow(XStr(text));
}

TEST_F(XMLUriTest, MalformedReferences)
{
    // The text in shown need only occur somewhere in the message. An empty one matches any
    // message, so such a row checks just the exception, its code and the source file.
    struct Case {
        const char16_t* text;
        XMLExcepts::Codes code;
        // Text of the message that shows the substituted texts.
        const char16_t* shown;
    };
    // The code tells near cases apart. "c:/dir/x.xml" has no scheme, because one letter before the
    // colon doesn't count as one, while "1http:x" has a scheme that is malformed. Messages quote
    // an escape as far as it goes, '%' or '%4' when the text ends early. A bad character in the
    // path is quoted alone, but in the user info the whole part is quoted, as 'us er'.
    const Case cases[] = {
        { u"", XMLExcepts::CannotConstructURINullEmpty, u"'Parameters'" },
        { u" \t ", XMLExcepts::CannotConstructURINullEmpty, u"'Parameters'" },
        { u"c:/dir/x.xml", XMLExcepts::NoSchemeFoundURI, u"No scheme found in URI" },
        { u"rel/x.xml", XMLExcepts::NoSchemeFoundURI, u"" },
        { u"http:", XMLExcepts::CannotConstructURINullEmpty, u"'Path'" },
        { u"1http:x", XMLExcepts::NOTConformance, u"'Scheme' is NOT conformance '1http'" },
        { u"http://h:99999/", XMLExcepts::PortNoShall065535, u"'99999'" },
        { u"http://:80/", XMLExcepts::MayNotSpecifiedIfHostNot, u"'Userinfo', ''" },
        { u"http://a b/", XMLExcepts::NOTConformance, u"'Host' is NOT conformance 'a b'" },
        { u"http://-h/", XMLExcepts::NOTConformance, u"'Host'" },
        { u"http://h..x/", XMLExcepts::NOTConformance, u"'Host'" },
        { u"http://h.-x/", XMLExcepts::NOTConformance, u"'Host'" },
        { u"http://.h/", XMLExcepts::NOTConformance, u"'Host'" },
        { u"http://1.2.3/", XMLExcepts::NOTConformance, u"'1.2.3'" },
        { u"http://1.2.3.4.5/", XMLExcepts::NOTConformance, u"'Host'" },
        { u"http://1.2.3.4./", XMLExcepts::NOTConformance, u"'Host'" },
        { u"http://h.3com/", XMLExcepts::NOTConformance, u"'h.3com'" },
        { u"http://h_x/", XMLExcepts::NOTConformance, u"'Host'" },
        { u"http://h\u00E9/", XMLExcepts::NOTConformance, u"'Host'" },
        { u"http://h/a%2g", XMLExcepts::ContainsInvalidEscapeSequence,
            u"'Path' contains invalid escape sequence '%2g'" },
        { u"http://h/a%", XMLExcepts::ContainsInvalidEscapeSequence, u"sequence '%'" },
        { u"http://h/a%4", XMLExcepts::ContainsInvalidEscapeSequence, u"sequence '%4'" },
        { u"http://h/a b", XMLExcepts::ContainsInvalidChar, u"'Path' contains invalid char ' '" },
        { u"http://h/a\u00E9", XMLExcepts::ContainsInvalidChar, u"char '\u00E9'" },
        { u"http://h/a?b c", XMLExcepts::ContainsInvalidChar, u"'Query' contains invalid char ' '" },
        { u"http://h/a?%zz", XMLExcepts::ContainsInvalidEscapeSequence, u"'Query'" },
        { u"http://h/a#b#c", XMLExcepts::ContainsInvalidChar, u"'Fragment' contains invalid char '#'" },
        { u"http://h/a#%1", XMLExcepts::ContainsInvalidEscapeSequence, u"'Fragment'" },
        { u"http://us er@h/", XMLExcepts::ContainsInvalidChar, u"'Userinfo' contains invalid char 'us er'" },
        { u"http://u%zz@h/", XMLExcepts::ContainsInvalidEscapeSequence,
            u"'Userinfo' contains invalid escape sequence '%zz'" },
    };
    for (const Case& c : cases) {
        // A new record for each case, so that the message of an earlier case can't satisfy this
        // one.
        ThrownInfo thrown;
        EXPECT_TRUE(throwsCode<MalformedURLException>(parse(c.text), c.code, &thrown))
            << narrow(XStr(c.text));
        EXPECT_NE(thrown.message.find(c.shown), std::u16string::npos)
            << narrow(XStr(c.text)) << ": " << narrow(XStr(thrown.message.c_str()));
        EXPECT_EQ(thrown.srcFile, "util/XMLUri") << narrow(XStr(c.text));
    }
    // No URI is alive at this point, so a block still counted would come from a constructor that
    // threw.
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

TEST_F(XMLUriTest, PortThatIsNoNumberFailsAsANumber)
{
    // A port that can't be read as a number raises a different exception type from one that is out
    // of range, such as 99999, which gives MalformedURLException.
    EXPECT_THROW(XMLUri(XStr(u"http://h:x/"), &fManager), NumberFormatException);
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

// RFC 2396 appendix C against "http://a/b/c/d;p?q". Three answers follow
// this library's rules instead: a one-letter scheme is a drive letter, so
// "g:h" is a path; and "?y" and "#s" keep the base document's path.
TEST_F(XMLUriTest, ResolvesTheRfcExamples)
{
    // The base path is "/b/c/d;p", and a relative path replaces what follows its last slash. So
    // "../g" becomes "/b/c/../g", where "c/.." drops out and leaves "/b/g".
    const XMLUri base(XStr(u"http://a/b/c/d;p?q"), &fManager);
    struct Case {
        const char16_t* reference;
        const char16_t* resolved;
    };
    // A ".." with no segment left before it stays: "../../../g" uses up "c" and "b" and ends as
    // "/../g". A reference path that starts with a slash is taken as written, so "/./g" keeps its
    // dot. Dots after '?' or '#' are plain text. Parameters belong to their segment, so in
    // "g;x=1/../y" the whole of "g;x=1" goes.
    const Case cases[] = {
        { u"g:h", u"http://a/b/c/g:h" },
        { u"gg:h", u"gg:h" },
        { u"g", u"http://a/b/c/g" },
        { u"./g", u"http://a/b/c/g" },
        { u"g/", u"http://a/b/c/g/" },
        { u"/g", u"http://a/g" },
        { u"//g", u"http://g" },
        { u"?y", u"http://a/b/c/d;p?y" },
        { u"g?y", u"http://a/b/c/g?y" },
        { u"#s", u"http://a/b/c/d;p?q#s" },
        { u"g#s", u"http://a/b/c/g#s" },
        { u"g?y#s", u"http://a/b/c/g?y#s" },
        { u";x", u"http://a/b/c/;x" },
        { u"g;x", u"http://a/b/c/g;x" },
        { u"g;x?y#s", u"http://a/b/c/g;x?y#s" },
        { u".", u"http://a/b/c/" },
        { u"./", u"http://a/b/c/" },
        { u"..", u"http://a/b/" },
        { u"../", u"http://a/b/" },
        { u"../g", u"http://a/b/g" },
        { u"../..", u"http://a/" },
        { u"../../", u"http://a/" },
        { u"../../g", u"http://a/g" },
        { u"", u"http://a/b/c/d;p?q" },
        // Abnormal examples
        { u"../../../g", u"http://a/../g" },
        { u"../../../../g", u"http://a/../../g" },
        { u"/./g", u"http://a/./g" },
        { u"/../g", u"http://a/../g" },
        { u"g.", u"http://a/b/c/g." },
        { u".g", u"http://a/b/c/.g" },
        { u"g..", u"http://a/b/c/g.." },
        { u"..g", u"http://a/b/c/..g" },
        { u"./../g", u"http://a/b/g" },
        { u"./g/.", u"http://a/b/c/g/" },
        { u"g/./h", u"http://a/b/c/g/h" },
        { u"g/../h", u"http://a/b/c/h" },
        { u"g;x=1/./y", u"http://a/b/c/g;x=1/y" },
        { u"g;x=1/../y", u"http://a/b/c/y" },
        { u"g?y/./x", u"http://a/b/c/g?y/./x" },
        { u"g?y/../x", u"http://a/b/c/g?y/../x" },
        { u"g#s/./x", u"http://a/b/c/g#s/./x" },
        { u"g#s/../x", u"http://a/b/c/g#s/../x" },
        { u"http:g", u"http:g" },
        // A colon after '?' or '#' does not end a scheme.
        { u"a.html?t=1:2", u"http://a/b/c/a.html?t=1:2" },
        { u"#x:y", u"http://a/b/c/d;p?q#x:y" },
        { u"././g/./././h/.", u"http://a/b/c/g/h/" },
        { u"x/y/z/../../../../g", u"http://a/b/g" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve(base, c.reference), c.resolved) << narrow(XStr(c.reference));
}

TEST_F(XMLUriTest, ResolutionTakesTheBaseParts)
{
    const XMLUri base(XStr(u"http://u@a:81/b/c?q#f"), &fManager);
    XMLUri relative(&base, XStr(u"d"), &fManager);
    EXPECT_EQ(u16(relative.getScheme()), u"http");
    EXPECT_EQ(u16(relative.getUserInfo()), u"u");
    EXPECT_EQ(u16(relative.getHost()), u"a");
    EXPECT_EQ(relative.getPort(), 81);
    EXPECT_EQ(u16(relative.getPath()), u"/b/d");
    // Query and fragment are not inherited once the reference has a path of its own.
    EXPECT_EQ(relative.getQueryString(), nullptr);
    EXPECT_EQ(relative.getFragment(), nullptr);

    // A fragment alone keeps the base's path and query, and only "f" gives way to "g".
    XMLUri fragment(&base, XStr(u"#g"), &fManager);
    EXPECT_EQ(u16(fragment.getFullText()), u"http://u@a:81/b/c?q#g");

    // A relative reference resolves against a base without a scheme.
    EXPECT_EQ(resolve(base, u"c:/dir/x.xml"), u"http://u@a:81/b/c:/dir/x.xml");
}

TEST_F(XMLUriTest, DotSegmentsAtTheTopStay)
{
    const XMLUri base(XStr(u"http://a/b"), &fManager);
    XMLUri up(&base, XStr(u".."), &fManager);
    // The base directory is "/", so the joined path is "/..", with no segment in front for the
    // dots to remove.
    EXPECT_EQ(u16(up.getPath()), u"/..");

    // Under a base with a host but no path, the directory is the root.
    const XMLUri bare(XStr(u"http://a"), &fManager);
    EXPECT_EQ(resolve(bare, u"g"), u"http://a/g");
    // A query alone takes over the base's path, which is missing here, so no slash is put in,
    // unlike for "g" above.
    EXPECT_EQ(resolve(bare, u"?y"), u"http://a?y");

    const XMLUri opaque(XStr(u"urn:x"), &fManager);
    // The base path "x" holds no slash, so nothing of it is kept, and the leading "y/.." stays in
    // the result.
    EXPECT_EQ(resolve(opaque, u"y/../z"), u"urn:y/../z");
}

// Many segments resolve in one pass; a thousand "x/.." pairs vanish.
TEST_F(XMLUriTest, LongDotChainsResolve)
{
    std::u16string reference;
    // Each turn adds two names and the two ".." that cancel them: "y/.." goes first, then "x/..".
    // After 1000 turns, 10,000 units reduce to nothing and only "g" is left under "/b/".
    for (unsigned int i = 0; i < 1000; ++i)
        reference += u"x/y/../../";
    reference += u"g";
    const XMLUri base(XStr(u"http://a/b/c"), &fManager);
    EXPECT_EQ(resolve(base, reference.c_str()), u"http://a/b/g");
}

TEST_F(XMLUriTest, SettersCheckBeforeReplacing)
{
    XMLUri uri(XStr(u"http://h/p"), &fManager);

    ThrownInfo thrown;
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { uri.setFragment(XStr(u"a#b")); }, XMLExcepts::ContainsInvalidChar, &thrown));
    // The setter quotes the whole text it was given, 'a#b', where the parser quotes just the '#'.
    EXPECT_NE(thrown.message.find(u"'Fragment' contains invalid char 'a#b'"), std::u16string::npos);
    EXPECT_EQ(uri.getFragment(), nullptr);

    uri.setFragment(XStr(u"top"));
    uri.setQueryString(XStr(u"k=v"));
    // The fragment was set before the query, yet the query is written first: the order of the
    // setter calls doesn't matter.
    EXPECT_EQ(u16(uri.getFullText()), u"http://h/p?k=v#top");

    EXPECT_TRUE(throwsCode<MalformedURLException>([&] { uri.setScheme(0); }, XMLExcepts::NotSetNull));
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { uri.setScheme(XStr(u"9p")); }, XMLExcepts::NOTConformance));
    // 65536 is one above the highest port. The -2 tried next lies just below -1, the value getPort
    // gives when there is no port.
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { uri.setPort(65536); }, XMLExcepts::PortNoShall065535));
    EXPECT_TRUE(throwsCode<MalformedURLException>([&] { uri.setPort(-2); }, XMLExcepts::PortNoShall065535));
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { uri.setHost(XStr(u"a..b")); }, XMLExcepts::NOTConformance));
    // After all the refused calls the old values are still in place, so a setter must check its
    // argument before it lets go of what it holds.
    EXPECT_EQ(u16(uri.getHost()), u"h");
    EXPECT_EQ(u16(uri.getScheme()), u"http");
    EXPECT_EQ(uri.getPort(), -1);

    uri.setScheme(XStr(u"HTTPS"));
    uri.setPort(443);
    uri.setUserInfo(XStr(u"me"));
    EXPECT_EQ(u16(uri.getScheme()), u"https");
    EXPECT_EQ(uri.getPort(), 443);
    EXPECT_EQ(u16(uri.getUserInfo()), u"me");
    // The text was already asked for once above. Setters called since then must show in it, so a
    // text kept from that call would fail here.
    EXPECT_EQ(u16(uri.getFullText()), u"https://me@h:443/p?k=v#top");
}

TEST_F(XMLUriTest, GenericPartsNeedAHost)
{
    // Without a host the URI is not generic. Query and fragment are then refused with one code,
    // port and user info with another.
    XMLUri urn(XStr(u"urn:x"), &fManager);
    ThrownInfo thrown;
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { urn.setFragment(XStr(u"f")); }, XMLExcepts::OnlySetGenericURI, &thrown));
    EXPECT_NE(thrown.message.find(u"'Fragment', 'f'"), std::u16string::npos);
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { urn.setQueryString(XStr(u"q")); }, XMLExcepts::OnlySetGenericURI));
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { urn.setPort(80); }, XMLExcepts::MayNotSpecifiedIfHostNot));
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { urn.setUserInfo(XStr(u"u")); }, XMLExcepts::MayNotSpecifiedIfHostNot));

    // Here a host is present but the path is null, so the query is refused for the missing path
    // instead.
    XMLUri noPath(XStr(u"http://h"), &fManager);
    EXPECT_EQ(noPath.getPath(), nullptr);
    EXPECT_TRUE(throwsCode<MalformedURLException>(
        [&] { noPath.setQueryString(XStr(u"q")); }, XMLExcepts::MayNotSpecifiedIfPathNot));
}

TEST_F(XMLUriTest, ClearingHostOrUserInfoLeavesAUsableURI)
{
    XMLUri uri(XStr(u"http://u@h:8/p"), &fManager);
    uri.setUserInfo(0);
    EXPECT_EQ(uri.getUserInfo(), nullptr);
    EXPECT_EQ(u16(uri.getFullText()), u"http://h:8/p");

    XMLUri hostless(XStr(u"http://u@h:8/p"), &fManager);
    // Removing the host takes the user info and the port with it, in keeping with their setters,
    // which refuse a value while there is no host.
    hostless.setHost(0);
    EXPECT_EQ(hostless.getHost(), nullptr);
    EXPECT_EQ(hostless.getUserInfo(), nullptr);
    EXPECT_EQ(hostless.getPort(), -1);
    // The source of this copy has several null components, so copying has to cope with them. With
    // no host, "//" is left out and the text is "http:/p".
    XMLUri copy(hostless);
    EXPECT_EQ(u16(copy.getFullText()), u"http:/p");

    uri.setPath(0);
    EXPECT_EQ(uri.getPath(), nullptr);
    // The text given to setPath may carry a query and a fragment, and both appear in the rebuilt
    // text.
    uri.setPath(XStr(u"/new?x#y"));
    EXPECT_EQ(u16(uri.getFullText()), u"http://h:8/new?x#y");
}

TEST_F(XMLUriTest, StaticTests)
{
    // One string covers reserved characters, marks and a complete escape. '#' is refused below, as
    // is "%4", since an escape needs two hex digits. Null and empty text give false and don't
    // throw.
    EXPECT_TRUE(XMLUri::isURIString(XStr(u"a;/?:@&=+$,-_.!~*'()%41")));
    EXPECT_FALSE(XMLUri::isURIString(XStr(u"")));
    EXPECT_FALSE(XMLUri::isURIString(0));
    EXPECT_FALSE(XMLUri::isURIString(XStr(u"a b")));
    EXPECT_FALSE(XMLUri::isURIString(XStr(u"a#b")));
    EXPECT_FALSE(XMLUri::isURIString(XStr(u"%4")));
    EXPECT_FALSE(XMLUri::isURIString(XStr(u"[x]")));

    // A scheme starts with a letter; digits, '+', '-' and '.' may only follow it.
    EXPECT_TRUE(XMLUri::isConformantSchemeName(XStr(u"a+b-c.d9")));
    EXPECT_FALSE(XMLUri::isConformantSchemeName(XStr(u"9a")));
    EXPECT_FALSE(XMLUri::isConformantSchemeName(XStr(u"a_b")));
    EXPECT_FALSE(XMLUri::isConformantSchemeName(XStr(u"")));

    EXPECT_TRUE(XMLUri::isConformantUserInfo(XStr(u"a:b;c%20")));
    EXPECT_FALSE(XMLUri::isConformantUserInfo(0));

    EXPECT_TRUE(XMLUri::isWellFormedAddress(XStr(u"example.org")));
    // The leading blank counts here, although the constructor trims blanks around a whole URI.
    EXPECT_FALSE(XMLUri::isWellFormedAddress(XStr(u" example.org")));
    EXPECT_FALSE(XMLUri::isWellFormedAddress(0));
    // 255 units is the longest address accepted; 256 is refused.
    EXPECT_TRUE(XMLUri::isWellFormedAddress(XStr(std::u16string(255, u'a').c_str())));
    EXPECT_FALSE(XMLUri::isWellFormedAddress(XStr(std::u16string(256, u'a').c_str())));
}

TEST_F(XMLUriTest, CopiesAndAssignmentsMatchTheirSource)
{
    // Declared before the URIs so that it is destroyed after them: the assignment below leaves
    // target holding blocks from this manager.
    CountingMemoryManager other;
    const XMLUri source(XStr(u"http://u@h:9/p?q#f"), &other);
    XMLUri target(XStr(u"urn:old"), &fManager);
    // Asks for the full text before the assignment, so that the old text, too, must be replaced
    // and its memory returned.
    target.getFullText();
    target = source;
    EXPECT_EQ(u16(target.getFullText()), u"http://u@h:9/p?q#f");
    EXPECT_EQ(target.getPort(), 9);
    EXPECT_TRUE(other.owns(target.getHost()));
    EXPECT_TRUE(other.owns(target.getFullText()));
    // The target now works with the source's manager, and everything it had taken from its former
    // one has been given back.
    EXPECT_EQ(fManager.liveBlocks(), 0u);

    // Self-assignment must not release the components before they are copied, or the path checked
    // next would be lost.
    target = target;
    EXPECT_EQ(u16(target.getPath()), u"/p");

    const XMLUri copy(source);
    EXPECT_EQ(u16(copy.getFullText()), u"http://u@h:9/p?q#f");
    EXPECT_TRUE(other.owns(copy.getFragment()));
}

TEST_F(XMLUriTest, FailedConstructionFreesWhatItMade)
{
    const XMLUri base(XStr(u"http://a/b"), &fManager);
    // The base holds blocks of its own, so the count must return to this figure and not to zero.
    const std::size_t baseBlocks = fManager.liveBlocks();
    // Each text starts out well and fails later: at a blank in the query, at port 70000, and at a
    // second '#'.
    const char16_t* texts[] = { u"http://h/ok?a b", u"http://h:70000/", u"http://h/#a#" };
    for (const char16_t* text : texts) {
        EXPECT_THROW(XMLUri(&base, XStr(text), &fManager), MalformedURLException);
        EXPECT_EQ(fManager.liveBlocks(), baseBlocks) << narrow(XStr(text));
    }
}

// The components as text, a null one shown as "(null)"; a null path and an
// empty one are the same.
std::string parts(const XMLUri& uri)
{
    const XMLCh* const path = uri.getPath();
    return narrow(uri.getScheme()) + " | " + narrow(uri.getUserInfo()) + " | " + narrow(uri.getHost()) + " | "
        + std::to_string(uri.getPort()) + " | " + (path ? narrow(path) : std::string()) + " | "
        + narrow(uri.getQueryString()) + " | " + narrow(uri.getFragment());
}

::testing::AssertionResult readsBack(const XMLUri& uri)
{
    // Hands parts to the shared helper as the means of comparing two URIs, so what parts leaves
    // out or treats as equal is not told apart.
    return tolvar::test::readsBack(uri, parts);
}

// A path without an authority that begins with "//" keeps an empty
// authority before it; otherwise its first segment would read back as a
// host.
TEST_F(XMLUriTest, PathsThatBeginWithTwoSlashesKeepAnEmptyAuthority)
{
    // The first two slashes after the colon open an empty authority; the other two belong to the
    // path "//x/y".
    XMLUri hostless(XStr(u"http:////x/y"), &fManager);
    EXPECT_EQ(hostless.getHost(), nullptr);
    EXPECT_EQ(u16(hostless.getPath()), u"//x/y");
    EXPECT_EQ(u16(hostless.getFullText()), u"http:////x/y");
    EXPECT_TRUE(readsBack(hostless));

    const XMLUri base(XStr(u"http:///a/b"), &fManager);
    // The directory "/a/" joined with the reference gives "/a/..//evil/x". Dropping "a/.." leaves
    // "//evil/x", which written straight after "http:" would make "evil" the host.
    XMLUri escaped(&base, XStr(u"..//evil/x"), &fManager);
    EXPECT_EQ(escaped.getHost(), nullptr);
    EXPECT_EQ(u16(escaped.getPath()), u"//evil/x");
    EXPECT_EQ(u16(escaped.getFullText()), u"http:////evil/x");
    EXPECT_TRUE(readsBack(escaped));

    XMLUri set(XStr(u"foo:/a/b"), &fManager);
    // A setter can bring about the same kind of path without parsing a URI, so the rebuilding step
    // itself must add the empty authority.
    set.setPath(XStr(u"//evil.example/c"));
    EXPECT_EQ(u16(set.getFullText()), u"foo:////evil.example/c");
    EXPECT_TRUE(readsBack(set));

    // With a host the path follows it as it is.
    XMLUri hosted(XStr(u"http://h//x"), &fManager);
    EXPECT_EQ(u16(hosted.getFullText()), u"http://h//x");
}

// An empty query or fragment that was written stays in the text, and a
// scheme with nothing after it is written with an empty authority.
TEST_F(XMLUriTest, EmptyQueryAndFragmentAreKept)
{
    struct Case {
        const char16_t* text;
        const char16_t* rebuilt;
    };
    const Case cases[] = {
        { u"lll:#", u"lll:#" },
        { u"lll:?", u"lll:?" },
        { u"lll:?#", u"lll:?#" },
        { u"http://h/p#", u"http://h/p#" },
        { u"#", u"#" },
        { u"foo://", u"foo://" },
    };
    for (const Case& c : cases) {
        // Adds the case's text to each failure in this turn, including those from readsBack.
        SCOPED_TRACE(narrow(XStr(c.text)));
        XMLUri uri(XStr(c.text), &fManager);
        EXPECT_EQ(u16(uri.getFullText()), c.rebuilt);
        EXPECT_TRUE(readsBack(uri));
    }
    XMLUri empty(XStr(u"lll:#"), &fManager);
    // Null means that no '#' was written, and an empty string that one was. The assertion also
    // stops the test before the fragment is converted.
    ASSERT_NE(empty.getFragment(), nullptr);
    EXPECT_EQ(u16(empty.getFragment()), u"");
    EXPECT_EQ(u16(empty.getPath()), u"");

    // "#" against a base names the base document with an empty fragment.
    const XMLUri base(XStr(u"http://a/b?q#f"), &fManager);
    EXPECT_EQ(resolve(base, u"#"), u"http://a/b?q#");

    // A path set to nothing leaves a text that still reads back.
    XMLUri cleared(XStr(u"foo:/a/b"), &fManager);
    cleared.setPath(XStr(u""));
    EXPECT_EQ(u16(cleared.getFullText()), u"foo://");
    EXPECT_TRUE(readsBack(cleared));
}

// Parse, rebuild, parse again: the same components, for texts made of the
// pieces that trip rebuilders, and for references resolved against bases.
TEST_F(XMLUriTest, EveryRebuiltTextReadsBackAsTheSameParts)
{
    // The fixed seed gives the same numbers on each run, so a failing round can be repeated.
    std::mt19937 random(259);
    unsigned int parsed = 0;
    unsigned int resolved = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::u16string text = randomAbsoluteURI(random);
        std::unique_ptr<XMLUri> uri;
        try {
            uri.reset(new XMLUri(XStr(text.c_str()), &fManager));
        } catch (const XMLException&) {
            // A refused text is no failure here; the counters at the end make sure that enough
            // texts get through.
            continue;
        }
        ++parsed;
        ASSERT_TRUE(readsBack(*uri)) << "from " << narrow(XStr(text.c_str()));

        const std::u16string reference = randomRelativeURI(random);
        try {
            // The URI just parsed serves as the base, so bases vary as widely as the random texts
            // do.
            const XMLUri result(uri.get(), XStr(reference.c_str()), &fManager);
            // Only a result with a scheme (or a bare fragment) stands alone.
            if (!result.getScheme())
                continue;
            ++resolved;
            ASSERT_TRUE(readsBack(result)) << narrow(XStr(reference.c_str())) << " against "
                                           << narrow(XStr(text.c_str()));
        } catch (const XMLException&) {
        }
    }
    // Without these floors the test could pass by skipping everything. Of 20000 rounds, more than
    // half must parse and more than a quarter must give a resolved result.
    EXPECT_GT(parsed, 10000u);
    EXPECT_GT(resolved, 5000u);
}

// isValidURI answers what construction would, with and without a base,
// for random texts and for each kind of refusal.
TEST_F(XMLUriTest, ValidityIsFoundWithoutBuilding)
{
    const XMLUri base(XStr(u"http://tolvar.org"), &fManager);
    // Turns construction into a yes or no. An XMLException of whatever kind counts as a refusal;
    // any other exception passes through and fails the test.
    const auto parses = [this](const XMLUri* const against, const XMLCh* const text) {
        try {
            const XMLUri uri(against, text, &fManager);
        } catch (const XMLException&) {
            return false;
        }
        return true;
    };
    const auto agrees = [&](const std::u16string& text) {
        const XStr units(text.c_str());
        // Each text is tried without a base and then with one, as a relative reference may be
        // refused alone and accepted against a base. The cast gives both list elements the same
        // pointer type, which the braced list needs.
        for (const XMLUri* const against : { static_cast<const XMLUri*>(0), &base }) {
            if (XMLUri::isValidURI(against, units) != parses(against, units))
                return ::testing::AssertionFailure() << narrow(units) << (against ? " against a base" : "");
        }
        return ::testing::AssertionSuccess();
    };

    // The rows carry no expected answer: only agreement with the constructor is checked. They
    // include signs and blanks before a port, escapes cut short, empty authorities and a bracketed
    // host.
    const char16_t* const texts[] = { u"", u" \t ", u"c:/dir/x.xml", u"rel/x.xml", u"http:", u"1http:x",
        u"http://h:99999/", u"http://h:-1/", u"http://h:+80/", u"http://h: 80/", u"http://h:8x/", u"http://:80/",
        u"http://@h/", u"http://u@/", u"http://a b/", u"http://-h/", u"http://1.2.3/", u"http://h/a%2g", u"http://h/a%",
        u"http://h/a b", u"http://h/a?b c", u"http://h/a#b#c", u"http://us er@h/", u"http://u%zz@h/", u"http://u%4@h/",
        u"//h/p", u"// /p", u"//", u"#f", u"?q", u"a.xml?t=1:2", u"ab:", u"ab:c", u" http://h/ ", u"http:///x",
        u"http://h/\u00E9", u"file:///c|/x", u"http://h:/x", u"http://[::1]/" };
    for (const char16_t* const text : texts)
        EXPECT_TRUE(agrees(text));
    // A null text has no XStr form, so it is tested directly. It is invalid alone but valid
    // against a base.
    EXPECT_FALSE(XMLUri::isValidURI(0, 0));
    EXPECT_TRUE(XMLUri::isValidURI(&base, 0));
    // Long input: a host of 300 units, above the limit of 255, and then a relative path of 602
    // units.
    EXPECT_TRUE(agrees(u"http://" + std::u16string(300, u'a') + u"/x"));
    EXPECT_TRUE(agrees(u"a/" + std::u16string(600, u'b')));

    std::mt19937 random(4099);
    // Each round tests two texts, each with and without a base, which makes 80,000 comparisons in
    // all.
    for (int round = 0; round < 20000; ++round) {
        ASSERT_TRUE(agrees(randomAbsoluteURI(random)));
        ASSERT_TRUE(agrees(randomRelativeURI(random)));
    }
}

// The class table behind the character tests holds the exported sets.
TEST_F(XMLUriTest, CharacterClassesFollowTheExportedSets)
{
    auto inSet = [](const XMLCh* set, XMLCh ch) { return ch && XMLString::indexOf(set, ch) != -1; };
    // Starts at 1 because a zero unit would end the test string, and runs to 0xFF.
    for (unsigned int unit = 1; unit < 0x100; ++unit) {
        const XMLCh ch = static_cast<XMLCh>(unit);
        const bool unreserved = XMLString::isAlphaNum(ch) || inSet(XMLUri::MARK_CHARACTERS, ch);
        const bool uric = unreserved || inSet(XMLUri::RESERVED_CHARACTERS, ch);
        const XMLCh one[] = { ch, 0 };
        EXPECT_EQ(XMLUri::isURIString(one), uric) << unit;

        // The character under test comes second, after a letter, because the first place has a
        // stricter rule: '9' is fine in "a9" but not in "9a".
        const XMLCh scheme[] = { 'a', ch, 0 };
        const bool schemeChar = XMLString::isAlphaNum(ch) || inSet(XMLUri::SCHEME_CHARACTERS, ch);
        EXPECT_EQ(XMLUri::isConformantSchemeName(scheme), schemeChar) << unit;

        const bool userInfoChar = unreserved || inSet(XMLUri::USERINFO_CHARACTERS, ch);
        // The check may refuse a character by returning false or by throwing, and both count as
        // not accepted.
        bool accepted = true;
        try {
            accepted = XMLUri::isConformantUserInfo(one);
        } catch (const MalformedURLException&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, userInfoChar) << unit;
    }
}

} // namespace
