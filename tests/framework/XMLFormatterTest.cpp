#include <tolvar/framework/XMLFormatter.hpp>

#include <tolvar/framework/MemBufFormatTarget.hpp>
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/XMLChar1_1.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingFormatTarget.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar::test {
namespace {

typedef XMLFormatter F;

class XMLFormatterTest : public LibraryFixture {
protected:
    // The bytes that one formatBuf over the text gives.
    std::string format(const char16_t* encoding, const std::u16string& text, const F::EscapeFlags escapes,
        const F::UnRepFlags unrep, const char16_t* version = u"1.0")
    {
        RecordingFormatTarget target(true);
        XMLFormatter formatter(XStr(encoding).get(), XStr(version).get(), &target, F::EscapeNone, F::UnRepFail,
            &mm);
        formatter.formatBuf(units(text), static_cast<unsigned int>(text.size()), escapes, unrep);
        for (const RecordingFormatTarget::Write& write : target.writes()) {
            EXPECT_EQ(write.formatter, &formatter);
            EXPECT_TRUE(write.zeroTerminated);
        }
        return target.bytes();
    }

    static const XMLCh* units(const std::u16string& text) { return reinterpret_cast<const XMLCh*>(text.data()); }

    CountingMemoryManager mm;
};

struct FormatCase {
    const char* what;
    const char16_t* encoding;
    const char16_t* version;
    F::EscapeFlags escapes;
    F::UnRepFlags unrep;
    std::u16string text;
    std::string expected;
};

TEST_F(XMLFormatterTest, EscapesAndReferencesByModeAndEncoding)
{
    const std::u16string markup = u"\"'&<>";
    const FormatCase cases[] = {
        { "char data", u"US-ASCII", u"1.0", F::EscapeCharData, F::UnRepFail, markup, "\"'&amp;&lt;>" },
        { "attribute", u"US-ASCII", u"1.0", F::EscapeAttribute, F::UnRepFail, markup, "&quot;'&amp;&lt;>" },
        { "standard", u"US-ASCII", u"1.0", F::EscapeStandard, F::UnRepFail, markup, "&quot;&apos;&amp;&lt;&gt;" },
        { "none", u"US-ASCII", u"1.0", F::EscapeNone, F::UnRepFail, markup, "\"'&<>" },
        { "outside the lists escapes as standard", u"US-ASCII", u"1.0", F::EscapeFlagsCount, F::UnRepFail, markup,
            "&quot;&apos;&amp;&lt;&gt;" },
        { "references for what ASCII lacks", u"US-ASCII", u"1.0", F::EscapeCharData, F::UnRepCharRef,
            u"\u00E9<", "&#xE9;&lt;" },
        { "substitute for what ASCII lacks", u"US-ASCII", u"1.0", F::EscapeCharData, F::UnRepReplace, u"\u00E9<",
            "\x1A&lt;" },
        { "one reference per code point", u"US-ASCII", u"1.0", F::EscapeCharData, F::UnRepCharRef,
            u"a\U0001F600\u00E9\U0010FFFFb", "a&#x1F600;&#xE9;&#x10FFFF;b" },
        { "references under no escapes", u"US-ASCII", u"1.0", F::EscapeNone, F::UnRepCharRef, u"<\u4E2D>",
            "<&#x4E2D;>" },
        { "Latin-1 holds U+00E9 but not U+20AC", u"ISO-8859-1", u"1.0", F::EscapeCharData, F::UnRepCharRef,
            u"\u00E9\u20AC&", byteString({ 0xE9 }) + "&#x20AC;&amp;" },
        { "Windows-1252 holds U+20AC", u"windows-1252", u"1.0", F::EscapeCharData, F::UnRepCharRef,
            u"\u20AC\u0100", byteString({ 0x80 }) + "&#x100;" },
        { "entities in EBCDIC", u"IBM037", u"1.0", F::EscapeCharData, F::UnRepCharRef, u"a<",
            byteString({ 0x81, 0x50, 0x93, 0xA3, 0x5E }) },
        { "UTF-8 holds everything", u"UTF-8", u"1.0", F::EscapeCharData, F::UnRepCharRef, u"\u00E9\U0001F600<",
            byteString({ 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80 }) + "&lt;" },
        { "UTF-16 big-endian", u"UTF-16BE", u"1.0", F::EscapeCharData, F::UnRepCharRef, u"\U0001F600&",
            byteString({ 0xD8, 0x3D, 0xDE, 0x00, 0, '&', 0, 'a', 0, 'm', 0, 'p', 0, ';' }) },
        { "UTF-16 in the host's order", u"UTF-16", u"1.0", F::EscapeCharData, F::UnRepCharRef, u"a<",
            byteString({ 'a', 0, '&', 0, 'l', 0, 't', 0, ';', 0 }) },
        { "UCS-4 pair", u"UCS-4BE", u"1.0", F::EscapeNone, F::UnRepFail, u"\U0001F600",
            byteString({ 0, 1, 0xF6, 0 }) },
        { "1.1 controls in char data", u"UTF-8", u"1.1", F::EscapeCharData, F::UnRepCharRef,
            u"\u0001\u0009\u0085\u007F\u009F\u000A", "&#x1;\t" + byteString({ 0xC2, 0x85 }) + "&#x7F;&#x9F;\n" },
        { "1.1 controls in attributes", u"UTF-8", u"1.1", F::EscapeAttribute, F::UnRepFail, u"\u001F\"",
            "&#x1F;&quot;" },
        { "1.1 controls under no escapes", u"UTF-8", u"1.1", F::EscapeNone, F::UnRepCharRef, u"\u0001\u0085",
            "\x01" + byteString({ 0xC2, 0x85 }) },
        { "1.0 leaves controls alone", u"UTF-8", u"1.0", F::EscapeCharData, F::UnRepCharRef, u"\u0001", "\x01" },
        { "1.1 controls ASCII lacks", u"US-ASCII", u"1.1", F::EscapeCharData, F::UnRepCharRef, u"\u0080\u0086",
            "&#x80;&#x86;" },
        { "empty", u"UTF-8", u"1.0", F::EscapeStandard, F::UnRepCharRef, u"", "" },
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(format(c.encoding, c.text, c.escapes, c.unrep, c.version), c.expected);
    }
}

// The 1.1 escapes are the control characters of the 1.1 table that are not
// white space, and only those.
TEST_F(XMLFormatterTest, VersionOneOneEscapesExactlyTheNonSpaceControls)
{
    std::u16string all;
    std::string expected;
    for (char16_t ch = 1; ch < 0x100; ++ch) {
        if (ch == '&' || ch == '<')
            continue;
        all.push_back(ch);
        const bool control = (ch >= 0x01 && ch <= 0x08) || ch == 0x0B || ch == 0x0C || (ch >= 0x0E && ch <= 0x1F)
            || (ch >= 0x7F && ch <= 0x84) || (ch >= 0x86 && ch <= 0x9F);
        if (control) {
            char ref[16];
            std::snprintf(ref, sizeof(ref), "&#x%X;", static_cast<unsigned>(ch));
            expected += ref;
        } else {
            expected.push_back(static_cast<char>(ch));
        }
    }
    EXPECT_EQ(format(u"ISO-8859-1", all, F::EscapeCharData, F::UnRepFail, u"1.1"), expected);
}

TEST_F(XMLFormatterTest, UnrepresentableUnderFailThrowsAndWritesNothingOfItsRun)
{
    RecordingFormatTarget target;
    XMLFormatter formatter(XStr(u"US-ASCII"), XStr(u"1.0"), &target, F::EscapeCharData, F::UnRepFail, &mm);
    const XStr text(u"ab<c\u00E9d");
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<TranscodingException>([&] { formatter.formatBuf(text, 6); },
        XMLExcepts::UnicodeChar0xNotRepresentableEncoding, &info));
    EXPECT_EQ(info.message, u"Unicode char 0xE9 is not representable in encoding US-ASCII");
    // The runs before the failing one reached the target; "c" did not.
    EXPECT_EQ(target.bytes(), "ab&lt;");

    target.clear();
    EXPECT_TRUE(throwsCode<TranscodingException>([&] { formatter << XStr(u"\u00E9<").get(); },
        XMLExcepts::UnicodeChar0xNotRepresentableEncoding));
    EXPECT_EQ(target.bytes(), "");
}

// A surrogate without its partner has no legal form in any encoding, nor as
// a reference; UTF-8 and UCS-4 would otherwise leave a trailing high
// surrogate unconsumed forever.
TEST_F(XMLFormatterTest, LoneSurrogatesAreRefusedInEveryMode)
{
    const std::u16string texts[] = { u"ab\xD83D", u"\xD83D" u"x", u"a\xDE00", u"\xDE00\xD83D" };
    const char16_t* const encodings[] = { u"UTF-8", u"UTF-16LE", u"UCS-4", u"US-ASCII", u"ISO-8859-1" };
    const F::UnRepFlags modes[] = { F::UnRepFail, F::UnRepCharRef, F::UnRepReplace };
    for (const char16_t* encoding : encodings) {
        for (const F::UnRepFlags mode : modes) {
            for (const std::u16string& text : texts) {
                SCOPED_TRACE(narrow(XStr(encoding)) + " mode " + std::to_string(mode) + " " + narrow(XStr(text.c_str())));
                const bool substitutes = mode == F::UnRepReplace
                    && (std::u16string(encoding) == u"US-ASCII" || std::u16string(encoding) == u"ISO-8859-1");
                if (substitutes) {
                    const std::string out = format(encoding, text, F::EscapeCharData, mode);
                    EXPECT_EQ(out.size(), text.size());
                    EXPECT_NE(out.find('\x1A'), std::string::npos);
                    continue;
                }
                EXPECT_TRUE(throwsCode<TranscodingException>(
                    [&] { format(encoding, text, F::EscapeCharData, mode); },
                    XMLExcepts::UnicodeChar0xNotRepresentableEncoding));
            }
        }
    }

    RecordingFormatTarget target;
    XMLFormatter formatter(XStr(u"UTF-8"), XStr(u"1.0"), &target, F::EscapeNone, F::UnRepCharRef, &mm);
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<TranscodingException>([&] { formatter << static_cast<XMLCh>(0xD83D); },
        XMLExcepts::UnicodeChar0xNotRepresentableEncoding, &info));
    EXPECT_EQ(info.message, u"Unicode char 0xD83D is not representable in encoding UTF-8");
    // A pair handed over in one piece is fine.
    formatter << XStr(u"\U0001F600").get();
    EXPECT_EQ(target.bytes(), byteString({ 0xF0, 0x9F, 0x98, 0x80 }));
}

TEST_F(XMLFormatterTest, LongRunsGoOutInSeveralWritesThatJoinToTheWhole)
{
    struct LongCase {
        const char16_t* encoding;
        std::u16string text;
        std::string expected;
        std::size_t minWrites;
    };
    std::u16string straddling(XMLFormatter::kFormatBufSize - 1, u'a');
    straddling += u"\U0001F600";
    straddling += std::u16string(100, u'b');
    const std::string straddlingUtf8 = std::string(XMLFormatter::kFormatBufSize - 1, 'a')
        + byteString({ 0xF0, 0x9F, 0x98, 0x80 }) + std::string(100, 'b');
    std::string straddlingUcs4;
    for (std::size_t i = 0; i < XMLFormatter::kFormatBufSize - 1; ++i)
        straddlingUcs4 += byteString({ 0, 0, 0, 'a' });
    straddlingUcs4 += byteString({ 0, 1, 0xF6, 0 });
    for (int i = 0; i < 100; ++i)
        straddlingUcs4 += byteString({ 0, 0, 0, 'b' });
    std::string utf16(80000, '\0');
    for (std::size_t i = 0; i < utf16.size(); i += 2)
        utf16[i] = 'x';
    std::string refs;
    for (int i = 0; i < 40000; ++i)
        refs += "&#xE9;";

    const LongCase cases[] = {
        { u"UTF-8", std::u16string(40000, u'x'), std::string(40000, 'x'), 3 },
        { u"UTF-16LE", std::u16string(40000, u'x'), utf16, 5 },
        { u"UTF-8", straddling, straddlingUtf8, 2 },
        { u"UCS-4BE", straddling, straddlingUcs4, 5 },
        { u"US-ASCII", std::u16string(40000, u'\u00E9'), refs, 2 },
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(narrow(XStr(c.encoding)));
        RecordingFormatTarget target(true);
        XMLFormatter formatter(XStr(c.encoding), XStr(u"1.0"), &target, F::EscapeCharData, F::UnRepCharRef, &mm);
        formatter.formatBuf(units(c.text), static_cast<unsigned int>(c.text.size()));
        EXPECT_GE(target.writes().size(), c.minWrites);
        for (const RecordingFormatTarget::Write& write : target.writes()) {
            EXPECT_LE(write.bytes.size(), XMLFormatter::kFormatBufSize);
            EXPECT_TRUE(write.zeroTerminated);
        }
        EXPECT_EQ(target.bytes(), c.expected);
    }
}

TEST_F(XMLFormatterTest, FlagsDefaultToTheCurrentOnes)
{
    RecordingFormatTarget target;
    XMLFormatter formatter(XStr(u"US-ASCII"), XStr(u"1.0"), &target, F::EscapeAttribute, F::UnRepCharRef, &mm);
    const XStr text(u"\"<\u00E9'");
    formatter << text.get();
    EXPECT_EQ(target.bytes(), "&quot;&lt;&#xE9;'");

    target.clear();
    formatter << F::EscapeStandard << F::UnRepReplace << text.get();
    EXPECT_EQ(target.bytes(), "&quot;&lt;\x1A&apos;");

    target.clear();
    formatter.setEscapeFlags(F::EscapeNone);
    formatter.setUnRepFlags(F::UnRepCharRef);
    formatter << text.get() << static_cast<XMLCh>('&');
    formatter.formatBuf(text, 4, F::EscapeCharData, F::UnRepDefault);
    formatter.formatBuf(text, 4, F::EscapeDefault, F::UnRepReplace);
    EXPECT_EQ(target.bytes(), "\"<&#xE9;'&\"&lt;&#xE9;'\"<\x1A'");

    target.clear();
    formatter << static_cast<const XMLCh*>(nullptr);
    formatter.formatBuf(text, 0);
    EXPECT_TRUE(target.writes().empty());
}

// Each reference is made once and then copied from its cache, one write
// apiece; once warm, formatting allocates nothing.
TEST_F(XMLFormatterTest, EntitiesAreCachedAndWarmCallsAllocateNothing)
{
    MemBufFormatTarget target(1 << 16, &mm);
    XMLFormatter formatter(XStr(u"UTF-16LE"), XStr(u"1.0"), &target, F::EscapeStandard, F::UnRepCharRef, &mm);
    const XStr text(u"a&b<c>d\"e'f\u00E9\U0001F600");
    formatter << text.get();
    const std::size_t warm = mm.allocations();
    for (int i = 0; i < 100; ++i) {
        target.reset();
        formatter << text.get();
    }
    EXPECT_EQ(mm.allocations(), warm);

    RecordingFormatTarget recording;
    XMLFormatter second(XStr(u"UTF-8"), XStr(u"1.0"), &recording, F::EscapeCharData, F::UnRepCharRef, &mm);
    const std::size_t before = mm.allocations();
    second << XStr(u"&&&").get();
    EXPECT_EQ(mm.allocations(), before + 1);
    ASSERT_EQ(recording.writes().size(), 3u);
    for (const RecordingFormatTarget::Write& write : recording.writes())
        EXPECT_EQ(write.bytes, "&amp;");
}

TEST_F(XMLFormatterTest, UnknownEncodingThrowsAndLeavesNothingBehind)
{
    RecordingFormatTarget target;
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<TranscodingException>([&] { XMLFormatter f(XStr(u"zz-unknown"), XStr(u"1.0"), &target,
                                                         F::EscapeNone, F::UnRepFail, &mm); },
        XMLExcepts::CouldNotCreateConverterEncoding, &info));
    EXPECT_EQ(info.message, u"Could not create a converter for encoding: zz-unknown");
    EXPECT_TRUE(throwsCode<TranscodingException>([&] { XMLFormatter f("zz-unknown", "1.0", &target,
                                                         F::EscapeNone, F::UnRepFail, &mm); },
        XMLExcepts::CouldNotCreateConverterEncoding, &info));
    EXPECT_EQ(info.message, u"Could not create a converter for encoding: zz-unknown");
    EXPECT_TRUE(target.writes().empty());
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(XMLFormatterTest, NarrowNamesWorkLikeWideOnes)
{
    RecordingFormatTarget target;
    {
        XMLFormatter formatter("ISO-8859-1", "1.1", &target, F::EscapeCharData, F::UnRepCharRef, &mm);
        EXPECT_EQ(u16(formatter.getTranscoder()->getEncodingName()), u"ISO-8859-1");
        formatter << XStr(u"\u0001\u00E9\u0100").get();
    }
    EXPECT_EQ(target.bytes(), "&#x1;" + byteString({ 0xE9 }) + "&#x100;");
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(XMLFormatterTest, ByteOrderMarkGoesOutUnchanged)
{
    RecordingFormatTarget target;
    XMLFormatter formatter(XStr(u"UTF-16LE"), XStr(u"1.0"), &target, F::EscapeNone, F::UnRepFail, &mm);
    const XMLByte mark[] = { 0xFF, 0xFE };
    formatter.writeBOM(mark, 2);
    formatter << static_cast<XMLCh>('r');
    EXPECT_EQ(target.bytes(), byteString({ 0xFF, 0xFE, 'r', 0 }));
    EXPECT_EQ(target.flushes(), 0u);
}

// The formatter's tables agree with the 1.1 character table.
TEST_F(XMLFormatterTest, ControlSetMatchesTheCharacterTable)
{
    unsigned int count = 0;
    for (unsigned int ch = 0; ch < 0x10000; ++ch) {
        const XMLByte bits = XMLChar1_1::fgCharCharsTable1_1[ch];
        if ((bits & XMLChar1_1::fgControlFlag) && !(bits & XMLChar1_1::fgSpaceFlag)) {
            EXPECT_LT(ch, 0xA0u);
            ++count;
        }
    }
    // U+0001-U+0008, U+000B, U+000C, U+000E-U+001F, U+007F-U+0084, U+0086-U+009F.
    EXPECT_EQ(count, 8u + 2u + 18u + 6u + 26u);
}

} // namespace
} // namespace tolvar::test
