/*
 * Checks the exact bytes an XML formatter sends to its target for combinations of encoding, XML
 * version, escape mode and treatment of characters the encoding lacks. Table tests go through the
 * fixture's format helper, which builds a fresh formatter for each text; the others keep one
 * formatter to watch its flags, single writes, exceptions and memory use. The fixture's counting
 * memory manager serves the formatters, so leaks and repeated allocations show up in its counters.
 * Near the end a separate model computes the expected bytes for random texts, and the control
 * ranges written out in these tests are compared with the character table.
 */
#include <tolvar/framework/XMLFormatter.hpp>

#include <tolvar/framework/MemBufFormatTarget.hpp>
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/XMLChar1_1.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/FailEachAllocation.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingFormatTarget.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

typedef XMLFormatter F;

// GoogleTest builds a new fixture object for each test, so the counters of the memory manager
// start afresh every time.
class XMLFormatterTest : public LibraryFixture {
protected:
    // The bytes that one formatBuf over the text gives.
    std::string format(const char16_t* encoding, const std::u16string& text, const F::EscapeFlags escapes,
        const F::UnRepFlags unrep, const char16_t* version = u"1.0")
    {
        RecordingFormatTarget target(true);
        // The formatter starts with EscapeNone and UnRepFail, so a result that shows other modes
        // can only come from the flags handed to formatBuf below.
        XMLFormatter formatter(XStr(encoding).get(), XStr(version).get(), &target, F::EscapeNone, F::UnRepFail,
            &mm);
        // The count is in UTF-16 units, not characters: U+1F600 counts as two.
        formatter.formatBuf(units(text), static_cast<unsigned int>(text.size()), escapes, unrep);
        for (const RecordingFormatTarget::Write& write : target.writes()) {
            EXPECT_EQ(write.formatter, &formatter);
            EXPECT_TRUE(write.zeroTerminated);
        }
        return target.bytes();
    }

    // Views the string's own buffer without copying it, so the string must outlive the call that
    // uses the pointer.
    static const XMLCh* units(const std::u16string& text) { return reinterpret_cast<const XMLCh*>(text.data()); }

    // Declared in the fixture so that it outlives the formatters made inside a test, which return
    // their blocks to it.
    CountingMemoryManager mm;
};

// One row of the table below. The expected value is raw bytes in the target encoding, and as a
// std::string it can hold the zero bytes of UTF-16 and UCS-4.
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
    // All five markup characters in one text, so each of the first rows shows both what its mode
    // escapes and what it leaves alone.
    const std::u16string markup = u"\"'&<>";
    // Escapes go through the encoding like other text, so "&lt;" takes two bytes a character in
    // UTF-16. The 1.1 control references come from the escape mode and not from the
    // unrepresentable mode: U+001F becomes "&#x1F;" even under UnRepFail, while EscapeNone lets
    // U+0001 through as a byte. A surrogate pair gives one reference, never two. The substitute
    // byte depends on the encoding: 0x1A in US-ASCII, 0x3F in IBM037. The plain UTF-16 row expects
    // the low byte first, as on a little-endian host.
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
        // The code-page tables map fullwidth forms one way to ASCII bytes;
        // written so, U+FF1C would come out as a markup "<".
        { "one-way mappings are references", u"windows-1252", u"1.0", F::EscapeCharData, F::UnRepCharRef,
            u"\uFF1C\uFF21\u0081", "&#xFF1C;&#xFF21;" + byteString({ 0x81 }) },
        { "one-way mappings are replaced", u"IBM037", u"1.0", F::EscapeNone, F::UnRepReplace, u"\uFF1C\u203E",
            byteString({ 0x3F, 0x3F }) },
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
        // Names the row in a failure message; without it the rows could not be told apart.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(format(c.encoding, c.text, c.escapes, c.unrep, c.version), c.expected);
    }
}

// The 1.1 escapes are the control characters of the 1.1 table that are not
// white space, and only those.
TEST_F(XMLFormatterTest, VersionOneOneEscapesExactlyTheNonSpaceControls)
{
    // Collects the whole range into one text, so a single formatter call covers it and the escapes
    // are also tested next to each other.
    std::u16string all;
    std::string expected;
    for (char16_t ch = 1; ch < 0x100; ++ch) {
        // Character data turns these two into entities, which would mix with the control
        // references being tested.
        if (ch == '&' || ch == '<')
            continue;
        all.push_back(ch);
        // The gaps are deliberate: 0x09, 0x0A, 0x0D and 0x85 are white space and must come out as
        // they are, whereas 0x7F counts as a control.
        const bool control = (ch >= 0x01 && ch <= 0x08) || ch == 0x0B || ch == 0x0C || (ch >= 0x0E && ch <= 0x1F)
            || (ch >= 0x7F && ch <= 0x84) || (ch >= 0x86 && ch <= 0x9F);
        if (control) {
            // The longest reference here, such as "&#x9F;", has six characters and a terminating
            // zero.
            char ref[16];
            std::snprintf(ref, sizeof(ref), "&#x%X;", static_cast<unsigned>(ch));
            expected += ref;
        } else {
            // ISO-8859-1 encodes each of these characters as the one byte of the same value, so
            // the cast gives the expected output.
            expected.push_back(static_cast<char>(ch));
        }
    }
    // UnRepFail makes sure the references are the work of the escape mode, since a character
    // treated as unrepresentable would throw.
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
    // The same formatter is used again after a throw. Here the first run already fails, so the "<"
    // behind it is not reached.
    EXPECT_TRUE(throwsCode<TranscodingException>([&] { formatter << XStr(u"\u00E9<").get(); },
        XMLExcepts::UnicodeChar0xNotRepresentableEncoding));
    EXPECT_EQ(target.bytes(), "");

    // Also a character the code page maps one way only, and a code point
    // beyond the BMP, named as a whole.
    RecordingFormatTarget ebcdic;
    XMLFormatter strict(XStr(u"IBM037"), XStr(u"1.0"), &ebcdic, F::EscapeNone, F::UnRepFail, &mm);
    // The "a" stands in the same run as the refused character, so it must not be written either.
    EXPECT_TRUE(throwsCode<TranscodingException>([&] { strict << XStr(u"a\uFF1C").get(); },
        XMLExcepts::UnicodeChar0xNotRepresentableEncoding, &info));
    EXPECT_EQ(info.message, u"Unicode char 0xFF1C is not representable in encoding IBM037");
    // The message has to give the code point 0x1F600, not one of the two surrogates that make it
    // up.
    EXPECT_TRUE(throwsCode<TranscodingException>([&] { strict << XStr(u"\U0001F600").get(); },
        XMLExcepts::UnicodeChar0xNotRepresentableEncoding, &info));
    EXPECT_EQ(info.message, u"Unicode char 0x1F600 is not representable in encoding IBM037");
    // A mode outside the table fails like UnRepFail.
    EXPECT_TRUE(throwsCode<TranscodingException>(
        [&] { strict.formatBuf(XStr(u"\u4E2D"), 1, F::EscapeNone, static_cast<F::UnRepFlags>(7)); },
        XMLExcepts::UnicodeChar0xNotRepresentableEncoding));
    // Holds for all three failed calls on this formatter, as the target is not cleared between
    // them.
    EXPECT_EQ(ebcdic.bytes(), "");
}

// A surrogate without its partner has no legal form in any encoding, nor as
// a reference; UTF-8 and UCS-4 would otherwise leave a trailing high
// surrogate unconsumed forever.
TEST_F(XMLFormatterTest, LoneSurrogatesAreRefusedInEveryMode)
{
    // The four ways to lack a partner: a high surrogate at the end, one before an ordinary
    // character, a low surrogate without a high one, and a pair in the wrong order.
    const std::u16string texts[] = { u"ab\xD83D", u"\xD83D" u"x", u"a\xDE00", u"\xDE00\xD83D" };
    // The first three are Unicode forms, the last two are byte encodings. They differ below in
    // what UnRepReplace does.
    const char16_t* const encodings[] = { u"UTF-8", u"UTF-16LE", u"UCS-4", u"US-ASCII", u"ISO-8859-1" };
    const F::UnRepFlags modes[] = { F::UnRepFail, F::UnRepCharRef, F::UnRepReplace };
    for (const char16_t* encoding : encodings) {
        for (const F::UnRepFlags mode : modes) {
            for (const std::u16string& text : texts) {
                SCOPED_TRACE(narrow(XStr(encoding)) + " mode " + std::to_string(mode) + " " + narrow(XStr(text.c_str())));
                // Only a byte encoding has a substitute to write, so UnRepReplace must still throw
                // for the Unicode forms.
                const bool substitutes = mode == F::UnRepReplace
                    && (std::u16string(encoding) == u"US-ASCII" || std::u16string(encoding) == u"ISO-8859-1");
                if (substitutes) {
                    const std::string out = format(encoding, text, F::EscapeCharData, mode);
                    // Each unit gives one byte, as the texts hold no markup that would grow: "ab"
                    // and a lone high surrogate come out as three bytes, the last one 0x1A.
                    EXPECT_EQ(out.size(), text.size());
                    EXPECT_NE(out.find('\x1A'), std::string::npos);
                    continue;
                }
                // Each call builds its own formatter, so a throw in one combination cannot affect
                // the next.
                EXPECT_TRUE(throwsCode<TranscodingException>(
                    [&] { format(encoding, text, F::EscapeCharData, mode); },
                    XMLExcepts::UnicodeChar0xNotRepresentableEncoding));
            }
        }
    }

    RecordingFormatTarget target;
    XMLFormatter formatter(XStr(u"UTF-8"), XStr(u"1.0"), &target, F::EscapeNone, F::UnRepCharRef, &mm);
    ThrownInfo info;
    // A single unit is judged on its own. The formatter does not keep a high surrogate back to
    // wait for its partner in a later call, so callers must pass both halves together.
    EXPECT_TRUE(throwsCode<TranscodingException>([&] { formatter << static_cast<XMLCh>(0xD83D); },
        XMLExcepts::UnicodeChar0xNotRepresentableEncoding, &info));
    EXPECT_EQ(info.message, u"Unicode char 0xD83D is not representable in encoding UTF-8");
    // A pair handed over in one piece is fine.
    formatter << XStr(u"\U0001F600").get();
    EXPECT_EQ(target.bytes(), byteString({ 0xF0, 0x9F, 0x98, 0x80 }));
}

TEST_F(XMLFormatterTest, LongRunsGoOutInSeveralWritesThatJoinToTheWhole)
{
    // The number of writes is given as a lower bound, so the places where a run is split may
    // change without breaking the test.
    struct LongCase {
        const char16_t* encoding;
        std::u16string text;
        std::string expected;
        std::size_t minWrites;
    };
    // One unit short of the buffer size, so the surrogate pair that follows lies across the
    // boundary: its high half is the last unit that fits and its low half the first that does not.
    // A split by units alone would tear the pair apart.
    std::u16string straddling(XMLFormatter::kFormatBufSize - 1, u'a');
    straddling += u"\U0001F600";
    straddling += std::u16string(100, u'b');
    // In UTF-8 this comes to the buffer size plus 103 bytes (one less for the letters, plus 4 and
    // 100), hence at least two writes.
    const std::string straddlingUtf8 = std::string(XMLFormatter::kFormatBufSize - 1, 'a')
        + byteString({ 0xF0, 0x9F, 0x98, 0x80 }) + std::string(100, 'b');
    // Four bytes a character make four times the buffer size plus 400 bytes, which cannot fit into
    // four writes.
    std::string straddlingUcs4;
    for (std::size_t i = 0; i < XMLFormatter::kFormatBufSize - 1; ++i)
        straddlingUcs4 += byteString({ 0, 0, 0, 'a' });
    straddlingUcs4 += byteString({ 0, 1, 0xF6, 0 });
    for (int i = 0; i < 100; ++i)
        straddlingUcs4 += byteString({ 0, 0, 0, 'b' });
    // 40000 units of two bytes each; only the even positions are set, which leaves the high bytes
    // zero in little-endian order.
    std::string utf16(80000, '\0');
    for (std::size_t i = 0; i < utf16.size(); i += 2)
        utf16[i] = 'x';
    // Each input unit grows to six bytes, 240000 in all, so the output must be split even where
    // the input would fit.
    std::string refs;
    for (int i = 0; i < 40000; ++i)
        refs += "&#xE9;";

    // The bounds of three and five hold for any buffer below 20000 bytes: 40000 bytes then
    // overflow two buffers, and 80000 overflow four.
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
        // Passes no flags, so the modes given to the constructor apply.
        formatter.formatBuf(units(c.text), static_cast<unsigned int>(c.text.size()));
        EXPECT_GE(target.writes().size(), c.minWrites);
        for (const RecordingFormatTarget::Write& write : target.writes()) {
            EXPECT_LE(write.bytes.size(), XMLFormatter::kFormatBufSize);
            EXPECT_TRUE(write.zeroTerminated);
        }
        // Joining the writes shows that no character is lost, doubled or torn where one write ends
        // and the next begins.
        EXPECT_EQ(target.bytes(), c.expected);
    }
}

TEST_F(XMLFormatterTest, FlagsDefaultToTheCurrentOnes)
{
    RecordingFormatTarget target;
    XMLFormatter formatter(XStr(u"US-ASCII"), XStr(u"1.0"), &target, F::EscapeAttribute, F::UnRepCharRef, &mm);
    const XStr text(u"\"<\u00E9'");
    // The attribute mode leaves the apostrophe alone, which tells it apart from EscapeStandard in
    // the next step.
    formatter << text.get();
    EXPECT_EQ(target.bytes(), "&quot;&lt;&#xE9;'");

    target.clear();
    // Flags sent through the stream operator stay in force for what follows, so the apostrophe is
    // now escaped and U+00E9 replaced.
    formatter << F::EscapeStandard << F::UnRepReplace << text.get();
    EXPECT_EQ(target.bytes(), "&quot;&lt;\x1A&apos;");

    target.clear();
    formatter.setEscapeFlags(F::EscapeNone);
    formatter.setUnRepFlags(F::UnRepCharRef);
    formatter << text.get() << static_cast<XMLCh>('&');
    // Flags passed to formatBuf count for that call alone, and the Default values fall back to the
    // current ones. So this call escapes "<" but takes its reference for U+00E9 from the setter,
    // while the next, with EscapeDefault, writes "<" plainly again although this one escaped it.
    formatter.formatBuf(text, 4, F::EscapeCharData, F::UnRepDefault);
    formatter.formatBuf(text, 4, F::EscapeDefault, F::UnRepReplace);
    EXPECT_EQ(target.bytes(), "\"<&#xE9;'&\"&lt;&#xE9;'\"<\x1A'");

    target.clear();
    // A null pointer and a count of zero are both valid input. They must cause no write at all,
    // not even an empty one.
    formatter << static_cast<const XMLCh*>(nullptr);
    formatter.formatBuf(text, 0);
    EXPECT_TRUE(target.writes().empty());
}

// Once warm, formatting allocates nothing: the Unicode forms write their
// escapes themselves, the byte encodings transcode each entity once and
// copy it from a cache afterwards.
TEST_F(XMLFormatterTest, EntitiesAreCachedAndWarmCallsAllocateNothing)
{
    // Holds all five markup characters plus two that US-ASCII lacks, so the first pass goes
    // through each entity and the reference path.
    const XStr text(u"a&b<c>d\"e'f\u00E9\U0001F600");
    for (const char16_t* encoding : { u"UTF-8", u"UTF-16LE", u"US-ASCII", u"windows-1252" }) {
        SCOPED_TRACE(narrow(XStr(encoding)));
        // The target draws on the same memory manager, so memory it took later would count in the
        // comparison below. It is therefore given a large size from the start.
        MemBufFormatTarget target(1 << 16, &mm);
        XMLFormatter formatter(XStr(encoding), XStr(u"1.0"), &target, F::EscapeStandard, F::UnRepCharRef, &mm);
        // The first pass fills whatever the formatter caches; the count is taken only after it.
        formatter << text.get();
        const std::size_t warm = mm.allocations();
        for (int i = 0; i < 100; ++i) {
            // Empties the target each round, so that a hundred copies of the output do not pile up
            // in it.
            target.reset();
            formatter << text.get();
        }
        EXPECT_EQ(mm.allocations(), warm);
    }

    RecordingFormatTarget recording;
    XMLFormatter latin(XStr(u"ISO-8859-1"), XStr(u"1.0"), &recording, F::EscapeCharData, F::UnRepCharRef, &mm);
    const std::size_t before = mm.allocations();
    // Three equal entities must cost one allocation: the first "&" is transcoded and kept, the
    // other two are copied from that block.
    latin << XStr(u"&&&").get();
    EXPECT_EQ(mm.allocations(), before + 1);
    // The block holds the five bytes of "&amp;" and four more.
    EXPECT_EQ(mm.lastSize(), 5u + 4u);
    // Each entity goes out in a write of its own, even when the same one follows directly.
    ASSERT_EQ(recording.writes().size(), 3u);
    for (const RecordingFormatTarget::Write& write : recording.writes())
        EXPECT_EQ(write.bytes, "&amp;");
}

TEST_F(XMLFormatterTest, UnknownEncodingThrowsAndLeavesNothingBehind)
{
    RecordingFormatTarget target;
    ThrownInfo info;
    // Built inside the lambda because the constructor itself throws. No destructor runs for an
    // object that was never completed, so the constructor has to release what it took; the live
    // block count below checks this for the wide and the narrow form.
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

// Whichever allocation fails, in either constructor or on the first use of
// a cached entity, every block made so far comes back.
TEST_F(XMLFormatterTest, AFailedAllocationLeavesNothingBehind)
{
    RecordingFormatTarget target;
    // The "&" makes the formatter fill its entity cache, so failures on first use are covered
    // along with those in the constructor.
    const XStr text(u"a&b");
    // The lambda builds the formatter anew on each run, so each allocation can be made to fail
    // from the same starting point. The counts are lower bounds, with one more for the narrow
    // constructor.
    EXPECT_GE(failEachAllocation(mm, [&] {
        XMLFormatter formatter(XStr(u"ISO-8859-1"), XStr(u"1.1"), &target, F::EscapeCharData, F::UnRepFail, &mm);
        formatter << text.get();
    }), 3);
    EXPECT_GE(failEachAllocation(mm, [&] {
        XMLFormatter formatter("US-ASCII", "1.1", &target, F::EscapeCharData, F::UnRepFail, &mm);
        formatter << text.get();
    }), 4);
}

TEST_F(XMLFormatterTest, NarrowNamesWorkLikeWideOnes)
{
    RecordingFormatTarget target;
    {
        // The inner scope destroys the formatter before live blocks are counted, while the target
        // stays alive for the check of its bytes.
        XMLFormatter formatter("ISO-8859-1", "1.1", &target, F::EscapeCharData, F::UnRepCharRef, &mm);
        EXPECT_EQ(u16(formatter.getTranscoder()->getEncodingName()), u"ISO-8859-1");
        // One character for each path: a 1.1 control becomes a reference, U+00E9 is encoded, and
        // U+0100 becomes a reference because Latin-1 lacks it.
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
    // The mark is passed on as ready bytes. Run through the UTF-16 encoder like the "r" after it,
    // each byte would have come out as two.
    formatter.writeBOM(mark, 2);
    formatter << static_cast<XMLCh>('r');
    EXPECT_EQ(target.bytes(), byteString({ 0xFF, 0xFE, 'r', 0 }));
    EXPECT_EQ(target.flushes(), 0u);
}

// What the formatter must write, one code point at a time: the list's
// escapes (entities, or references for 1.1 controls), references or the
// substitute byte for what the encoding lacks, else the encoded character.
struct FormatModel {
    enum Form { UTF8, UTF16LE, UTF16BE, UCS4BE, ASCII, Latin1 };

    Form form;
    F::EscapeFlags escapes;
    F::UnRepFlags unrep;
    bool version11;

    // Tells whether the escape mode covers a character, whether or not the encoding can hold it.
    bool inList(const char32_t c) const
    {
        // Indexed by the value of the escape flag, so the order must follow the enumeration: none,
        // standard, attribute, character data.
        static const char* const lists[] = { "", "&>\"<'", "&<\"", "&<" };
        if (escapes == F::EscapeNone)
            return false;
        // strchr also matches the terminating zero of the list, so a zero character has to be
        // ruled out separately.
        if (c < 0x80 && std::strchr(lists[escapes], static_cast<int>(c)) && c)
            return true;
        const bool space = c == 0x09 || c == 0x0A || c == 0x0D || c == 0x85;
        // Covers 0x01 to 0x1F and 0x7F to 0x9F without the white space among them. EscapeNone has
        // already returned, so it leaves the controls alone in 1.1 as well.
        return version11 && c >= 1 && c <= 0x9F && (c < 0x20 || c >= 0x7F) && !space;
    }

    bool representable(const char32_t c) const
    {
        // The Unicode forms hold every code point; only the two byte encodings have a limit.
        return form == ASCII ? c < 0x80 : form == Latin1 ? c < 0x100 : true;
    }

    static std::string ref(const char32_t c)
    {
        // The longest reference, "&#x10FFFF;", needs eleven bytes with its terminating zero.
        char text[16];
        std::snprintf(text, sizeof(text), "&#x%X;", static_cast<unsigned>(c));
        return text;
    }

    // Encodes one code point on its own, independently of the formatter's code. The byte encodings
    // expect the caller to have checked representable first.
    std::string encode(const char32_t c) const
    {
        switch (form) {
        case UTF8:
            if (c < 0x80)
                return byteString({ static_cast<unsigned>(c) });
            // For U+00E9 the upper bits give 0xC0 | 3 = 0xC3 and the lower six give 0x80 | 0x29 =
            // 0xA9.
            if (c < 0x800)
                return byteString({ 0xC0 | (c >> 6), 0x80 | (c & 0x3F) });
            if (c < 0x10000)
                return byteString({ 0xE0 | (c >> 12), 0x80 | ((c >> 6) & 0x3F), 0x80 | (c & 0x3F) });
            return byteString({ 0xF0 | (c >> 18), 0x80 | ((c >> 12) & 0x3F), 0x80 | ((c >> 6) & 0x3F),
                0x80 | (c & 0x3F) });
        case UTF16LE:
        case UTF16BE: {
            std::string out;
            const auto unit = [&](const unsigned u) {
                out += form == UTF16LE ? byteString({ u & 0xFF, u >> 8 }) : byteString({ u >> 8, u & 0xFF });
            };
            if (c < 0x10000) {
                unit(c);
            } else {
                // Takes off 0x10000 and splits the remaining 20 bits in halves. U+1F600 leaves
                // 0xF600, whose upper half 0x3D gives 0xD83D and whose lower half 0x200 gives
                // 0xDE00.
                unit(0xD800 + ((c - 0x10000) >> 10));
                unit(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            return out;
        }
        case UCS4BE:
            return byteString({ c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF });
        // ASCII and Latin-1 both write a character as the byte of the same value.
        default:
            return byteString({ static_cast<unsigned>(c) });
        }
    }

    // The expected bytes; false when the formatter must throw.
    bool expect(const std::u32string& text, std::string& out) const
    {
        static const char* const entities[] = { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" };
        // Must keep the order of the entities above, since the position found here selects the
        // text: the quotation mark at 3 gives "&quot;".
        const std::string entityChars = "&<>\"'";
        for (const char32_t c : text) {
            const std::size_t entity = c < 0x80 ? entityChars.find(static_cast<char>(c)) : std::string::npos;
            // The order of these branches sets the precedence. Escapes are tested before the
            // failure case, so in 1.1 character data U+0080 becomes "&#x80;" in US-ASCII even
            // under UnRepFail.
            if (!representable(c) && unrep == F::UnRepCharRef) {
                // Appended without encoding, because only the byte encodings lack characters and
                // both write ASCII unchanged.
                out += ref(c);
            } else if (inList(c)) {
                const std::string text = entity != std::string::npos ? entities[entity] : ref(c);
                // The escape is encoded character by character, so in UTF-16 and UCS-4 it widens
                // like ordinary text.
                for (const char ch : text)
                    out += encode(static_cast<unsigned char>(ch));
            } else if (!representable(c)) {
                // Leaves the output partly filled; it means something only when the result is
                // true.
                if (unrep == F::UnRepFail)
                    return false;
                // One substitute per UTF-16 unit.
                out += c >= 0x10000 ? "\x1A\x1A" : "\x1A";
            } else {
                out += encode(c);
            }
        }
        return true;
    }
};

// Random texts of markup characters, controls, Latin, CJK and supplementary
// characters, in every mode, the Unicode forms (which the formatter encodes
// itself) and the byte encodings (which go through their transcoders).
TEST_F(XMLFormatterTest, OutputMatchesACharacterByCharacterModel)
{
    // Holds 25 entries, the same number the draw below uses as its limit. They sit at the edges
    // where the treatment changes, such as 0x7F, 0x80, 0xFF and 0x100.
    const char32_t alphabet[] = { 'a', 'Z', ' ', '&', '<', '>', '"', '\'', 0x01, 0x09, 0x0A, 0x0D, 0x1F, 0x7F,
        0x80, 0x85, 0x9F, 0xA0, 0xE9, 0xFF, 0x100, 0x4E2D, 0xFFFD, 0x1F600, 0x10FFFF };
    struct Form {
        const char16_t* name;
        FormatModel::Form form;
    };
    const Form forms[] = { { u"UTF-8", FormatModel::UTF8 }, { u"UTF-16LE", FormatModel::UTF16LE },
        { u"UTF-16BE", FormatModel::UTF16BE }, { u"UCS-4BE", FormatModel::UCS4BE },
        { u"US-ASCII", FormatModel::ASCII }, { u"ISO-8859-1", FormatModel::Latin1 } };
    // A fixed seed gives the same texts on every run, so a failing round can be repeated. Adding
    // or moving a draw changes all texts after it.
    std::mt19937 random(115);
    for (int round = 0; round < 600; ++round) {
        // 600 rounds over six forms give each form one hundred texts.
        const Form& form = forms[round % 6];
        // Restricted to the four real modes, because the model uses this value as an index into
        // its lists.
        const F::EscapeFlags escapes = static_cast<F::EscapeFlags>(random() % 4);
        const F::UnRepFlags unrep = static_cast<F::UnRepFlags>(random() % 3);
        const bool version11 = random() % 2;
        // Mostly short texts, some past one transcoder call, some of plain
        // letters with rare markup.
        const std::size_t length = random() % 10 == 0 ? 16000 + random() % 20000 : random() % 40;
        // In a sparse text 31 of 32 characters are lower-case letters, which gives long runs
        // without escapes; the others change treatment at nearly every character.
        const bool sparse = random() % 3 == 0;
        std::u32string text;
        // The same text twice: code points for the model, UTF-16 units for the formatter. Pairs
        // are built whole, so no lone surrogate occurs and a throw can only mean a character the
        // encoding lacks.
        std::u16string units;
        for (std::size_t i = 0; i < length; ++i) {
            const char32_t c = sparse && random() % 32 ? U'a' + random() % 26 : alphabet[random() % 25];
            text.push_back(c);
            if (c >= 0x10000) {
                units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            } else {
                units.push_back(static_cast<char16_t>(c));
            }
        }
        // Records all settings of the round, as the texts themselves may be too long to read in a
        // failure.
        SCOPED_TRACE(narrow(XStr(form.name)) + " escapes " + std::to_string(escapes) + " unrep "
            + std::to_string(unrep) + (version11 ? " 1.1" : " 1.0") + " length " + std::to_string(length));
        const FormatModel model { form.form, escapes, unrep, version11 };
        std::string expected;
        if (!model.expect(text, expected)) {
            EXPECT_TRUE(throwsCode<TranscodingException>(
                [&] { format(form.name, units, escapes, unrep, version11 ? u"1.1" : u"1.0"); },
                XMLExcepts::UnicodeChar0xNotRepresentableEncoding));
            continue;
        }
        // Asserts, so the first mismatch ends the test instead of printing more long texts.
        ASSERT_EQ(format(form.name, units, escapes, unrep, version11 ? u"1.1" : u"1.0"), expected);
    }
}

// The formatter's 1.1 escapes are the control characters of the 1.1 table
// that are not white space.
TEST_F(XMLFormatterTest, ControlSetMatchesTheCharacterTable)
{
    // The counter is wider than 16 bits; a 16-bit one would wrap to zero and never reach the
    // limit.
    for (unsigned int ch = 0; ch < 0x10000; ++ch) {
        const XMLByte bits = XMLChar1_1::fgCharCharsTable1_1[ch];
        // The restricted characters: controls that may not stand as written.
        const bool tableControl = (bits & XMLChar1_1::fgControlFlag) && !(bits & XMLChar1_1::fgLegalFlag);
        // Sixty characters in all (8 + 2 + 18 + 6 + 26), written out here so that the table is
        // compared with an independent list. Zero is not among them.
        const bool listed = (ch >= 0x01 && ch <= 0x08) || ch == 0x0B || ch == 0x0C || (ch >= 0x0E && ch <= 0x1F)
            || (ch >= 0x7F && ch <= 0x84) || (ch >= 0x86 && ch <= 0x9F);
        EXPECT_EQ(tableControl, listed) << std::hex << ch;
    }
}

} // namespace
} // namespace tolvar::test
