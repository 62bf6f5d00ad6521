/*
 * Tests conversion between the locale's narrow text and UTF-16 XMLCh strings, through the forms
 * that return a new string, allocate from a manager or fill a caller's buffer, along with the size
 * calculation. The fixture's tests need C.UTF-8 and are skipped without it; the table-driven ones
 * choose a locale and put each row through these forms, so sizes and bytes have to agree. The two
 * directions treat bad input differently: narrow text the locale cannot read gives an empty
 * result, while a unit the locale cannot write becomes a question mark.
 */
#include <tolvar/util/lcp/IconvLCPTranscoder.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ScopedLocale.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tolvar::test {
namespace {

class IconvLCPTranscoderTest : public ::testing::Test {
protected:
    IconvLCPTranscoderTest()
        : fUTF8("C.UTF-8")
    {
    }

    // A skip raised in SetUp keeps the test body from running, which a check in the constructor
    // would not do as simply.
    void SetUp() override
    {
        if (!fUTF8.active())
            GTEST_SKIP() << "no C.UTF-8 locale";
    }

    // Narrow text to XMLCh through the new-string form.
    std::u16string widen(const char* text)
    {
        // The caller owns the returned array and frees it with delete[], so the text is copied
        // into result first.
        XMLCh* made = fLCP.transcode(text);
        const std::u16string result = u16(made);
        delete[] made;
        return result;
    }

    std::string narrowText(const std::u16string& text)
    {
        // The temporary XStr lives until the end of this full expression, so the pointer from
        // get() stays valid during the call.
        char* made = fLCP.transcode(XStr(text.c_str()).get());
        const std::string result = made;
        delete[] made;
        return result;
    }

    // Declared before fLCP: members are built in this order and destroyed in reverse, so the
    // locale object surrounds the transcoder's whole life.
    ScopedLocale fUTF8;
    IconvLCPTranscoder fLCP;
};

TEST_F(IconvLCPTranscoderTest, SizesAreExactForMixedCharacterLengths)
{
    // A two-byte first character must not make the estimate halve the text.
    EXPECT_EQ(fLCP.calcRequiredSize("\xC3\xA9.xml"), 5u);
    EXPECT_EQ(widen("\xC3\xA9.xml"), u"\u00E9.xml");
    // One unit for the letter plus a surrogate pair for the four-byte character gives 3;
    // terminators are not counted.
    EXPECT_EQ(fLCP.calcRequiredSize("a\xF0\x9F\x98\x80"), 3u);
    EXPECT_EQ(fLCP.calcRequiredSize(""), 0u);
    // The cast picks the overload, since a bare 0 would fit both pointer types.
    EXPECT_EQ(fLCP.calcRequiredSize(static_cast<const char*>(0)), 0u);

    // Two bytes for the accented letter and four for the rest make 6.
    EXPECT_EQ(fLCP.calcRequiredSize(XStr(u"\u00E9.xml")), 6u);
    EXPECT_EQ(fLCP.calcRequiredSize(XStr(u"\U0001F600")), 4u);
    EXPECT_EQ(fLCP.calcRequiredSize(static_cast<const XMLCh*>(0)), 0u);
}

TEST_F(IconvLCPTranscoderTest, CharactersAboveTheBMPRoundTripAsPairs)
{
    EXPECT_EQ(widen("x\xF0\x9F\x98\x80y"), u"x\U0001F600y");
    EXPECT_EQ(narrowText(u"x\U0001F600y"), "x\xF0\x9F\x98\x80y");

    XMLCh units[8];
    // The limit leaves out the terminator, so an array of 8 takes at most 7.
    ASSERT_TRUE(fLCP.transcode("\xF0\x9F\x98\x80", units, 7));
    EXPECT_EQ(u16(units), u"\U0001F600");
    char bytes[8];
    ASSERT_TRUE(fLCP.transcode(XStr(u"\U0001F600"), bytes, 7));
    EXPECT_STREQ(bytes, "\xF0\x9F\x98\x80");
}

TEST_F(IconvLCPTranscoderTest, NarrowTextTheLocaleCannotReadComesBackEmpty)
{
    // One unreadable byte voids the whole text: the size is 0, not 2 for the readable start.
    EXPECT_EQ(fLCP.calcRequiredSize("ab\xFF"), 0u);
    EXPECT_EQ(widen("ab\xFF"), u"");
    // Here the last byte opens a two-byte sequence that never finishes, which counts as unreadable
    // too.
    EXPECT_EQ(widen("ab\xC3"), u"");

    // Filled beforehand, so the zero found later must have been written by the failing call.
    XMLCh units[8] = { 'x', 'x', 'x' };
    EXPECT_FALSE(fLCP.transcode("ab\xFF", units, 7));
    EXPECT_EQ(units[0], 0);
}

TEST_F(IconvLCPTranscoderTest, BufferFormsStopAtTheirLimitOnAWholeCharacter)
{
    XMLCh units[8] = { 'x' };
    // A limit of 0 still writes the terminator, so the array needs one unit even then.
    EXPECT_TRUE(fLCP.transcode("abc", units, 0));
    EXPECT_EQ(u16(units), u"");
    EXPECT_TRUE(fLCP.transcode("abcdef", units, 3));
    EXPECT_EQ(u16(units), u"abc");
    // Only one unit of room left: the pair is not split.
    EXPECT_TRUE(fLCP.transcode("a\xF0\x9F\x98\x80", units, 2));
    EXPECT_EQ(u16(units), u"a");
    // Nothing past a full buffer is read, so it cannot fail the call.
    EXPECT_TRUE(fLCP.transcode("abc\xFF", units, 3));
    EXPECT_EQ(u16(units), u"abc");

    // Toward the locale a text cut short is a failure; what fits is there.
    char bytes[8];
    std::memset(bytes, 'x', sizeof(bytes));
    EXPECT_FALSE(fLCP.transcode(XStr(u"abcde"), bytes, 3));
    EXPECT_STREQ(bytes, "abc");
    // The first letter takes one byte and the second needs two, 3 in all against a limit of 2, so
    // the second is dropped whole.
    EXPECT_FALSE(fLCP.transcode(XStr(u"a\u00E9"), bytes, 2));
    EXPECT_STREQ(bytes, "a");
    // The lone surrogate would become a fourth byte, a question mark. With room for 3 the text
    // counts as cut short, unlike the unread tail in the other direction.
    EXPECT_FALSE(fLCP.transcode(XStr(u"abc\xD800"), bytes, 3));
    EXPECT_STREQ(bytes, "abc");
    EXPECT_FALSE(fLCP.transcode(XStr(u"abc"), bytes, 0));
    EXPECT_STREQ(bytes, "");
    EXPECT_TRUE(fLCP.transcode(XStr(u"abc"), bytes, 3));
    EXPECT_STREQ(bytes, "abc");
    // An empty text fits a limit of 0, so this succeeds where the same limit failed for a longer
    // text.
    EXPECT_TRUE(fLCP.transcode(XStr(u""), bytes, 0));
    EXPECT_STREQ(bytes, "");
}

TEST_F(IconvLCPTranscoderTest, NullAndEmptyGiveNullAndEmptyStrings)
{
    // Null stays null, while an empty text yields an allocated empty string that must still be
    // freed.
    EXPECT_EQ(fLCP.transcode(static_cast<const char*>(0)), nullptr);
    EXPECT_EQ(fLCP.transcode(static_cast<const XMLCh*>(0)), nullptr);
    EXPECT_EQ(widen(""), u"");
    EXPECT_EQ(narrowText(u""), "");
}

TEST_F(IconvLCPTranscoderTest, ManagerFormsAllocateFromTheManager)
{
    CountingMemoryManager manager;
    XMLCh* wide = fLCP.transcode("\xC3\xA9t\xC3\xA9", &manager);
    EXPECT_TRUE(manager.owns(wide));
    EXPECT_EQ(u16(wide), u"\u00E9t\u00E9");
    char* narrowed = fLCP.transcode(wide, &manager);
    EXPECT_TRUE(manager.owns(narrowed));
    EXPECT_STREQ(narrowed, "\xC3\xA9t\xC3\xA9");
    // Strings from the manager forms go back through the same manager, not through delete[].
    manager.deallocate(wide);
    manager.deallocate(narrowed);

    // Long texts need no scratch storage of their own.
    const std::u16string longText(5000, u'\u00E9');
    char* longNarrow = fLCP.transcode(XStr(longText.c_str()), &manager);
    // Both earlier strings were returned, so the single live block is the result itself; 5000
    // letters of two bytes each make its 10000 bytes.
    EXPECT_EQ(manager.liveBlocks(), 1u);
    EXPECT_EQ(std::string(longNarrow).size(), 10000u);
    manager.deallocate(longNarrow);
}

// Toward the locale, each unit it cannot write becomes one '?' and the rest
// of the text stays, in every form; the sizes count the same bytes.
struct NarrowCase {
    const char16_t* text;
    const char* inC;
    const char* inUTF8;
};

// In the C locale a surrogate pair gives two question marks, one per unit, while UTF-8 writes it
// as a single four-byte character. A lone surrogate has no UTF-8 form and is replaced in both.
// Literals are split before a b because it is a hex digit and would be read as part of the escape.
// Keep the expected texts non-empty: expectNarrowed subtracts 1 from their size, which would wrap
// at 0.
const NarrowCase kNarrowCases[] = {
    { u"plain.xml", "plain.xml", "plain.xml" },
    { u"Expected end of tag '\u00E9'", "Expected end of tag '?'", "Expected end of tag '\xC3\xA9'" },
    { u"\u00E9l\u00E8ve", "?l?ve", "\xC3\xA9l\xC3\xA8" "ve" },
    { u"a\U0001F600b", "a??b", "a\xF0\x9F\x98\x80" "b" },
    { u"a\xD800" u"b", "a?b", "a?b" },
    { u"\xDC00\xD800", "??", "??" },
    { u"?", "?", "?" },
};

// The member pointer selects which column of the table holds the expected bytes. GTEST_SKIP
// returns only from this function, so callers should do nothing after it.
void expectNarrowed(const char* const localeName, const char* NarrowCase::*expected)
{
    ScopedLocale locale(localeName);
    if (!locale.active())
        GTEST_SKIP() << "no " << localeName << " locale";
    IconvLCPTranscoder lcp;
    CountingMemoryManager manager;
    for (const NarrowCase& c : kNarrowCases) {
        const std::string want = c.*expected;
        const XStr text(c.text);
        SCOPED_TRACE(want);
        EXPECT_EQ(lcp.calcRequiredSize(text.get()), want.size());

        char* const global = lcp.transcode(text.get());
        EXPECT_EQ(std::string(global), want);
        delete[] global;
        char* const managed = lcp.transcode(text.get(), &manager);
        EXPECT_EQ(std::string(managed), want);
        manager.deallocate(managed);

        // One byte more than the text leaves room for the terminator, and the x filling exposes a
        // call that fails to write it.
        std::string filled(want.size() + 1, 'x');
        EXPECT_TRUE(lcp.transcode(text.get(), &filled[0], static_cast<unsigned int>(want.size())));
        EXPECT_EQ(std::string(filled.c_str()), want);
        // One byte short: false, and a prefix of whole characters.
        EXPECT_FALSE(lcp.transcode(text.get(), &filled[0], static_cast<unsigned int>(want.size() - 1)));
        const std::string cut = filled.c_str();
        EXPECT_LT(cut.size(), want.size());
        EXPECT_EQ(want.compare(0, cut.size(), cut), 0);
    }
}

TEST(IconvLCPTranscoderNarrowTest, UnitsTheCLocaleCannotWriteBecomeQuestionMarks)
{
    expectNarrowed("C", &NarrowCase::inC);
}

TEST(IconvLCPTranscoderNarrowTest, UnitsAUTF8LocaleCannotWriteBecomeQuestionMarks)
{
    expectNarrowed("C.UTF-8", &NarrowCase::inUTF8);
}

TEST(IconvLCPTranscoderNarrowTest, TheCLocaleReadsOnlyASCII)
{
    ScopedLocale c("C");
    IconvLCPTranscoder lcp;
    XMLCh* made = lcp.transcode("plain.xml");
    EXPECT_EQ(u16(made), u"plain.xml");
    delete[] made;
    made = lcp.transcode("\xC3\xA9.xml");
    EXPECT_EQ(u16(made), u"");
    delete[] made;
    // An ASCII start does not carry a character the locale cannot read.
    EXPECT_EQ(lcp.calcRequiredSize("ab\xC3\xA9"), 0u);
    XMLCh units[8];
    EXPECT_FALSE(lcp.transcode("ab\xC3\xA9", units, 7));
}

} // namespace
} // namespace tolvar::test
