/*
 * Pins down how the static XMLString functions treat 16-bit and char strings, mostly at the edges:
 * null, empty, zero counts and indices out of range. Literals go in as XStr objects and results
 * come back through u16 or narrow, while throwsXML compares exception type, code and source name.
 * The local helpers formatBoth and replaced supply the buffers for number formatting and token
 * replacement and add checks of their own. The last two tests do without the fixture because they
 * start and stop XMLString or the whole library themselves, and the final one expects no manager
 * to be set when it begins.
 */
#include <tolvar/util/XMLString.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLLCPTranscoder.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>

namespace tolvar::test {
namespace {

// The source name that every throwsXML check here expects along with the code.
const char* const kSrc = "util/XMLString";

class XMLStringTest : public LibraryFixture {};

// ---------------------------------------------------------------------------
//  Lengths, copies, concatenation
// ---------------------------------------------------------------------------
TEST_F(XMLStringTest, LengthsCountUnitsBeforeTheTerminator)
{
    EXPECT_EQ(0u, XMLString::stringLen(static_cast<const XMLCh*>(0)));
    EXPECT_EQ(0u, XMLString::stringLen(XStr(u"")));
    // Only a zero unit ends a string. 0xFFFF in the middle counts like any other unit, so the
    // length is 3.
    EXPECT_EQ(3u, XMLString::stringLen(XStr(u"a\uFFFFc")));
    EXPECT_EQ(4u, XMLString::stringLen("abcd"));
}

TEST_F(XMLStringTest, CopyAndCatWriteTerminatedStrings)
{
    // The buffer starts as "xy" so that copying from null has something to erase: it must write a
    // terminator, not leave the target as it was.
    XMLCh buf[16] = { 'x', 'y', 0 };
    XMLString::copyString(buf, static_cast<const XMLCh*>(0));
    EXPECT_EQ(u"", u16(buf));

    XMLString::copyString(buf, XStr(u"ab"));
    XMLString::catString(buf, XStr(u"cd"));
    XMLString::catString(buf, XStr(u""));
    EXPECT_EQ(u"abcd", u16(buf));

    char narrowBuf[16];
    XMLString::copyString(narrowBuf, "ab");
    XMLString::catString(narrowBuf, "c");
    EXPECT_STREQ("abc", narrowBuf);
}

TEST_F(XMLStringTest, CopyNStringCopiesAtMostMaxAndSaysWhetherAllFit)
{
    struct Case {
        const char16_t* src;
        unsigned int max;
        const char16_t* expected;
        bool whole;
    };
    // The maximum counts units before the terminator, so "abc" with 3 fits whole yet writes four
    // units. The result is false only if something was left out: "" fits into 0, "a" does not.
    const Case cases[] = {
        { u"abcdef", 3, u"abc", false },
        { u"abc", 3, u"abc", true },
        { u"abc", 10, u"abc", true },
        { u"", 0, u"", true },
        { u"a", 0, u"", false },
    };
    for (const Case& c : cases) {
        XMLCh buf[16];
        // With # in every slot, the terminator that ends the compared text has to come from
        // copyNString itself, even when the maximum is 0.
        std::fill(std::begin(buf), std::end(buf), XMLCh('#'));
        EXPECT_EQ(c.whole, XMLString::copyNString(buf, XStr(c.src), c.max)) << narrow(XStr(c.src)) << " " << c.max;
        EXPECT_EQ(std::u16string(c.expected), u16(buf));
    }
}

TEST_F(XMLStringTest, CutRemovesLeadingUnitsInPlace)
{
    // All three cuts work on the same buffer, so each starts from what the last one left: 5 units,
    // then 3 after cutting 2, then none after cutting the remaining 3.
    XStr s(u"hello");
    XMLString::cut(s.data(), 0);
    EXPECT_EQ(u"hello", u16(s));
    XMLString::cut(s.data(), 2);
    EXPECT_EQ(u"llo", u16(s));
    XMLString::cut(s.data(), 3);
    EXPECT_EQ(u"", u16(s));
}

// ---------------------------------------------------------------------------
//  Comparisons
// ---------------------------------------------------------------------------
TEST_F(XMLStringTest, CompareStringTreatsNullAsEmptyAndUnitsAsUnsigned)
{
    const XMLCh* const null = 0;
    // Against null the result is the other string's length, negative when null comes first. This
    // differs from two real strings, where the result is the difference of the first unequal
    // units.
    EXPECT_EQ(-3, XMLString::compareString(null, XStr(u"abc")));
    EXPECT_EQ(3, XMLString::compareString(XStr(u"abc"), null));
    EXPECT_EQ(0, XMLString::compareString(null, XStr(u"")));
    EXPECT_EQ(0, XMLString::compareString(XStr(u""), null));
    EXPECT_EQ(0, XMLString::compareString(null, null));
    EXPECT_EQ(-1, XMLString::compareString(XStr(u"a"), XStr(u"b")));
    // 0xFFFF is 65535 and 'a' is 97, which gives 65438. Units read as signed 16-bit values would
    // make this negative.
    EXPECT_EQ(65438, XMLString::compareString(XStr(u"\uFFFF"), XStr(u"a")));
    EXPECT_EQ(0, XMLString::compareString(XStr(u"abc"), XStr(u"abc")));
    // The terminator of the shorter string takes part as zero, so the third step gives 0 - 99 =
    // -99, and 99 with the arguments swapped.
    EXPECT_EQ(-'c', XMLString::compareString(XStr(u"ab"), XStr(u"abc")));
    EXPECT_EQ('c', XMLString::compareString(XStr(u"abc"), XStr(u"ab")));
}

TEST_F(XMLStringTest, CompareNStringStopsAfterNUnitsOrACommonEnd)
{
    EXPECT_EQ(0, XMLString::compareNString(XStr(u"abcX"), XStr(u"abcY"), 3));
    // The fourth unit is the first that differs, and X - Y is -1. With a count of 3 it is never
    // looked at.
    EXPECT_EQ(-1, XMLString::compareNString(XStr(u"abcX"), XStr(u"abcY"), 4));
    EXPECT_EQ(0, XMLString::compareNString(XStr(u"a"), XStr(u"b"), 0));
    // The count may exceed both lengths. The comparison ends at the shared terminator and does not
    // read on to ten units.
    EXPECT_EQ(0, XMLString::compareNString(XStr(u"ab"), XStr(u"ab"), 10));
    EXPECT_GT(XMLString::compareNString(XStr(u"abc"), XStr(u"ab"), 10), 0);
}

TEST_F(XMLStringTest, EqualsTreatsNullAsEmpty)
{
    const XMLCh* const null = 0;
    EXPECT_TRUE(XMLString::equals(null, XStr(u"")));
    EXPECT_TRUE(XMLString::equals(XStr(u""), null));
    EXPECT_TRUE(XMLString::equals(null, null));
    EXPECT_FALSE(XMLString::equals(null, XStr(u"a")));
    EXPECT_FALSE(XMLString::equals(XStr(u""), XStr(u"a")));
    // Both orders are tried, since a comparison that stopped at the end of its first argument
    // would call "ab" and "abc" equal.
    EXPECT_FALSE(XMLString::equals(XStr(u"ab"), XStr(u"abc")));
    EXPECT_FALSE(XMLString::equals(XStr(u"abc"), XStr(u"ab")));
    EXPECT_TRUE(XMLString::equals(XStr(u"abc"), XStr(u"abc")));
}

TEST_F(XMLStringTest, CaseInsensitiveXMLChFormsUseTheTranscodingService)
{
    EXPECT_EQ(0, XMLString::compareIString(XStr(u"HeLLo"), XStr(u"hello")));
    EXPECT_LT(XMLString::compareIString(XStr(u"abc"), XStr(u"ABD")), 0);
    // The third units, x and y, differ in more than case, so the count alone decides: 2 leaves
    // them out and 3 takes them in.
    EXPECT_EQ(0, XMLString::compareNIString(XStr(u"ABx"), XStr(u"aby"), 2));
    EXPECT_NE(0, XMLString::compareNIString(XStr(u"ABx"), XStr(u"aby"), 3));
}

TEST_F(XMLStringTest, CharComparisonsFollowTheCLibraryAndTreatZeroCountAsEqual)
{
    // For unequal char strings only the sign is checked, because the C library promises no
    // particular size for the difference.
    EXPECT_LT(XMLString::compareString("abc", "abd"), 0);
    EXPECT_EQ(0, XMLString::compareNString("abcX", "abcY", 3));
    EXPECT_EQ(0, XMLString::compareNString("a", "b", 0));
    EXPECT_EQ(0, XMLString::compareIString("HeLLo", "hello"));
    EXPECT_GT(XMLString::compareIString("b", "A"), 0);
    EXPECT_EQ(0, XMLString::compareNIString("ABx", "aby", 2));
    EXPECT_EQ(0, XMLString::compareNIString("a", "b", 0));
}

TEST_F(XMLStringTest, StartsWithComparesOverThePrefixLength)
{
    EXPECT_TRUE(XMLString::startsWith(XStr(u"xmlns:a"), XStr(u"xmlns:")));
    EXPECT_TRUE(XMLString::startsWith(XStr(u"abc"), XStr(u"")));
    // A prefix longer than the string fails because the string's terminator is compared with the
    // prefix's next unit, here n.
    EXPECT_FALSE(XMLString::startsWith(XStr(u"xml"), XStr(u"xmlns")));
    EXPECT_TRUE(XMLString::startsWith("abc", ""));
    EXPECT_TRUE(XMLString::startsWith("abc", "ab"));
    EXPECT_FALSE(XMLString::startsWith("abc", "Ab"));
    EXPECT_TRUE(XMLString::startsWithI("abc", "AB"));
    EXPECT_FALSE(XMLString::startsWithI("ab", "abc"));
}

TEST_F(XMLStringTest, RegionMatchesChecksBothRegionsLieInsideTheirStrings)
{
    struct Case {
        const char16_t* s1;
        int off1;
        const char16_t* s2;
        int off2;
        unsigned int n;
        bool expected;
    };
    // An offset equal to the length is still inside when the count is 0, as in "ab" at 2, but
    // offset 3 is outside even for an empty region. From offset 1, "xcd" has two units left, so a
    // count of 3 fails. In the last row 2 + 0xFFFFFFFF wraps to 1 in 32 bits, which a plain sum
    // check would accept.
    const Case cases[] = {
        { u"abcdef", 2, u"xcd", 1, 2, true },
        { u"abcdef", -1, u"xcd", 1, 2, false },
        { u"abcdef", 2, u"xcd", -1, 2, false },
        { u"ab", 2, u"cd", 2, 0, true },
        { u"ab", 3, u"cd", 0, 0, false },
        { u"abcdef", 2, u"xcd", 1, 3, false },
        { u"abcdef", 2, u"xce", 1, 2, false },
        // A count that would wrap a 32-bit sum back into range.
        { u"abcdef", 2, u"xcd", 1, 0xFFFFFFFFu, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, XMLString::regionMatches(XStr(c.s1), c.off1, XStr(c.s2), c.off2, c.n))
            << narrow(XStr(c.s1)) << " " << c.off1 << " " << narrow(XStr(c.s2)) << " " << c.off2 << " " << c.n;
    }
    // Null counts as a string of length 0: an empty region at 0 matches, while a count of 1
    // reaches past its end.
    EXPECT_TRUE(XMLString::regionMatches(0, 0, XStr(u""), 0, 0));
    EXPECT_FALSE(XMLString::regionMatches(0, 0, XStr(u"a"), 0, 1));
}

TEST_F(XMLStringTest, RegionIMatchesIgnoresCase)
{
    EXPECT_TRUE(XMLString::regionIMatches(XStr(u"abCDef"), 2, XStr(u"xcd"), 1, 2));
    EXPECT_FALSE(XMLString::regionIMatches(XStr(u"abCDef"), 2, XStr(u"xce"), 1, 2));
    // From offset 1 both strings are too short for two units, so the bounds decide before case
    // matters.
    EXPECT_FALSE(XMLString::regionIMatches(XStr(u"ab"), 1, XStr(u"B"), 0, 2));
}

// ---------------------------------------------------------------------------
//  Searches
// ---------------------------------------------------------------------------
TEST_F(XMLStringTest, IndexOfAndLastIndexOfFindUnits)
{
    const XMLCh* const null = 0;
    EXPECT_EQ(1, XMLString::indexOf(XStr(u"abcabc"), 'b'));
    EXPECT_EQ(-1, XMLString::indexOf(XStr(u"abc"), 'z'));
    // Without a start index a null string is merely a miss. With one it throws, as the next test
    // shows.
    EXPECT_EQ(-1, XMLString::indexOf(null, 'a'));
    EXPECT_EQ(2, XMLString::indexOf(XStr(u"abc"), 'c', 2));
    EXPECT_EQ(4, XMLString::indexOf(XStr(u"abcabc"), 'b', 2));
    EXPECT_EQ(-1, XMLString::indexOf(XStr(u"abcabc"), 'a', 4));

    EXPECT_EQ(4, XMLString::lastIndexOf(XStr(u"abcabc"), 'b'));
    EXPECT_EQ(-1, XMLString::lastIndexOf(null, 'a'));
    EXPECT_EQ(-1, XMLString::lastIndexOf(XStr(u""), 'a'));
    // The backward search includes the start index itself. From 3 in "abcabc" it passes a and c
    // and finds b at 1; the b at 4 lies behind the start and is not seen.
    EXPECT_EQ(1, XMLString::lastIndexOf(XStr(u"abcabc"), 'b', 3));
    EXPECT_EQ(0, XMLString::lastIndexOf(XStr(u"abc"), 'a', 0));
    // The only c is at 2, after the start index, so it is not found.
    EXPECT_EQ(-1, XMLString::lastIndexOf(XStr(u"abc"), 'c', 1));

    EXPECT_EQ(1, XMLString::indexOf("abcabc", 'b'));
    EXPECT_EQ(4, XMLString::indexOf("abcabc", 'b', 2));
    EXPECT_EQ(4, XMLString::lastIndexOf("abcabc", 'b'));
    EXPECT_EQ(-1, XMLString::lastIndexOf("", 'b'));
    EXPECT_EQ(1, XMLString::lastIndexOf("abcabc", 'b', 3));
}

TEST_F(XMLStringTest, StartIndexPastTheLastUnitThrows)
{
    using E = ArrayIndexOutOfBoundsException;
    const XMLExcepts::Codes code = XMLExcepts::StartIndexPastEndString;
    const XMLCh* const null = 0;
    // A start equal to the length is already refused: "abc" accepts 0 to 2, and an empty or null
    // string has no valid start at all.
    EXPECT_TRUE(throwsXML<E>([] { XMLString::indexOf(XStr(u"abc"), 'c', 3); }, code, kSrc));
    EXPECT_TRUE(throwsXML<E>([] { XMLString::indexOf(XStr(u""), 'a', 0); }, code, kSrc));
    EXPECT_TRUE(throwsXML<E>([&] { XMLString::indexOf(null, 'a', 0); }, code, kSrc));
    // A start index that would be negative as a signed int is still past the end.
    EXPECT_TRUE(throwsXML<E>([] { XMLString::indexOf(XStr(u"abc"), 'c', 0x80000000u); }, code, kSrc));
    EXPECT_TRUE(throwsXML<E>([] { XMLString::lastIndexOf(XStr(u"abc"), 'c', 3); }, code, kSrc));
    EXPECT_TRUE(throwsXML<E>([] { XMLString::lastIndexOf(XStr(u""), 'c', 0); }, code, kSrc));
    // As a signed int this start would be -1, so a signed comparison with the length would let it
    // through.
    EXPECT_TRUE(throwsXML<E>([] { XMLString::lastIndexOf(XStr(u"abc"), 'c', 0xFFFFFFFFu); }, code, kSrc));

    EXPECT_TRUE(throwsXML<E>([] { XMLString::indexOf("abc", 'c', 3); }, code, kSrc));
    EXPECT_TRUE(throwsXML<E>([] { XMLString::lastIndexOf("abc", 'c', 3); }, code, kSrc));
    EXPECT_TRUE(throwsXML<E>([] { XMLString::lastIndexOf("", 'c', 0); }, code, kSrc));
    // The char form alone lets an empty string through.
    EXPECT_EQ(-1, XMLString::indexOf("", 'a', 0));
    // For an empty char string the start index is not checked at all, so even 7 gives a plain
    // miss.
    EXPECT_EQ(-1, XMLString::indexOf("", 'a', 7));
}

TEST_F(XMLStringTest, FindAnyPointsAtTheFirstUnitFromTheList)
{
    XStr hello(u"hello");
    // The position in the string decides, not the order of the list: l at 2 is returned although
    // o, found at 4, stands first in the list.
    const XMLCh* found = XMLString::findAny(hello.get(), XStr(u"ol"));
    EXPECT_EQ(hello.get() + 2, found);
    EXPECT_EQ(nullptr, XMLString::findAny(hello.get(), XStr(u"")));
    EXPECT_EQ(nullptr, XMLString::findAny(hello.get(), XStr(u"xyz")));
    EXPECT_EQ(nullptr, XMLString::findAny(XStr(u"").get(), XStr(u"a")));

    // The overload for writable strings returns a pointer into the caller's own buffer, so the
    // write through it shows up in hello.
    XMLCh* writable = XMLString::findAny(hello.data(), XStr(u"o"));
    ASSERT_EQ(hello.data() + 4, writable);
    *writable = '!';
    EXPECT_EQ(u"hell!", u16(hello));
}

// ---------------------------------------------------------------------------
//  Sub-strings
// ---------------------------------------------------------------------------
TEST_F(XMLStringTest, SubStringCopiesAHalfOpenRange)
{
    struct Case {
        int start;
        int end;
        const char* expected;
    };
    // The end index is exclusive, so 1 to 3 gives two units. A start equal to the length is
    // allowed here, unlike in the index searches, and gives an empty string.
    const Case cases[] = { { 1, 3, "el" }, { 5, 5, "" }, { 0, 5, "hello" }, { 0, 0, "" } };
    for (const Case& c : cases) {
        XMLCh wide[8];
        XMLString::subString(wide, XStr(u"hello"), c.start, c.end);
        EXPECT_EQ(narrow(XStr(c.expected)), narrow(wide)) << c.start << "," << c.end;
        char bytes[8];
        XMLString::subString(bytes, "hello", c.start, c.end);
        EXPECT_STREQ(c.expected, bytes) << c.start << "," << c.end;
    }
}

TEST_F(XMLStringTest, SubStringRefusesANullTargetFirstThenABadRange)
{
    using Range = ArrayIndexOutOfBoundsException;
    const XMLExcepts::Codes pastEnd = XMLExcepts::StartIndexPastEndString;
    const XMLCh* const null = 0;
    XMLCh wide[8];
    char bytes[8];

    // One row for each way a range can fail on five units: the end past the length, a negative
    // start, and a start after the end.
    const int badRanges[][2] = { { 2, 6 }, { -1, 2 }, { 3, 2 } };
    for (const auto& r : badRanges) {
        EXPECT_TRUE(throwsXML<Range>([&] { XMLString::subString(wide, XStr(u"hello"), r[0], r[1]); }, pastEnd, kSrc));
        EXPECT_TRUE(throwsXML<Range>([&] { XMLString::subString(bytes, "hello", r[0], r[1]); }, pastEnd, kSrc));
    }
    // A null source has length 0, so 0 to 1 runs past its end, while 0 to 0 is valid and writes
    // just a terminator.
    EXPECT_TRUE(throwsXML<Range>([&] { XMLString::subString(wide, null, 0, 1); }, pastEnd, kSrc));
    XMLString::subString(wide, null, 0, 0);
    EXPECT_EQ(u"", u16(wide));

    const XMLExcepts::Codes nullTarget = XMLExcepts::TargetBufferCannotMaxSizeZero;
    // The range 2 to 9 is bad for "hello" too, so getting the null target's code shows that the
    // target is checked before the range.
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [] { XMLString::subString(static_cast<XMLCh*>(0), XStr(u"hello"), 2, 9); }, nullTarget, kSrc));
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [] { XMLString::subString(static_cast<char*>(0), "hello", 2, 9); }, nullTarget, kSrc));
}

// ---------------------------------------------------------------------------
//  Hashing
// ---------------------------------------------------------------------------
TEST_F(XMLStringTest, HashGivesTheLibrarysBucketValues)
{
    const XMLCh* const null = 0;
    const char* const nullChars = 0;
    // Each step multiplies by 38 and adds the next unit: 97 * 38 + 98 = 3784, then 3784 * 38 + 99
    // = 143891, which leaves 67 modulo 101. The ten-letter text outgrows 32 bits at its sixth
    // letter, so its value also pins what happens beyond that width.
    EXPECT_EQ(67u, XMLString::hash(XStr(u"abc"), 101));
    EXPECT_EQ(3u, XMLString::hash(XStr(u"abcdefghij"), 101));
    EXPECT_EQ(97u, XMLString::hash(XStr(u"a"), 1000));
    EXPECT_EQ((97u * 38 + 98) % 1000, XMLString::hash(XStr(u"ab"), 1000));
    EXPECT_EQ(0u, XMLString::hash(XStr(u""), 7));
    EXPECT_EQ(0u, XMLString::hash(null, 7));

    EXPECT_EQ(67u, XMLString::hash("abc", 101));
    EXPECT_EQ(3u, XMLString::hash("abcdefghij", 101));
    EXPECT_EQ(0u, XMLString::hash(nullChars, 7));
    // Bytes count as unsigned values.
    EXPECT_EQ(233u, XMLString::hash("\xE9", 1000));
    // The huge modulus leaves the sum unreduced, 233 * 38 + 255 = 9109, so differences between the
    // two forms cannot be hidden by the remainder.
    EXPECT_EQ(XMLString::hash(XStr(u"\u00E9\u00FF"), 0xFFFFFFFFu), XMLString::hash("\xE9\xFF", 0xFFFFFFFFu));
}

TEST_F(XMLStringTest, HashNReadsExactlyNUnits)
{
    const XMLCh units[] = { 'a', 0, 'b', 'c' };
    const XMLCh* const null = 0;
    EXPECT_EQ(XMLString::hash(XStr(u"ab"), 1000), XMLString::hashN(XStr(u"abcd"), 2, 1000));
    // The zero in the middle is hashed like any unit: it adds nothing but still costs a
    // multiplication by 38, hence 38 twice. That gives 140166, or 166 modulo 1000.
    EXPECT_EQ((97u * 38 * 38 + 98) % 1000, XMLString::hashN(units, 3, 1000));
    EXPECT_EQ(0u, XMLString::hashN(units, 0, 1000));
    // A null pointer gives 0 whatever the count, so the four units are not read.
    EXPECT_EQ(0u, XMLString::hashN(null, 4, 1000));
    EXPECT_EQ(XMLString::hash(XStr(u"abcdefghij"), 101), XMLString::hashN(XStr(u"abcdefghij"), 10, 101));
}

TEST_F(XMLStringTest, HashWithModulusZeroThrowsEvenForNull)
{
    const XMLExcepts::Codes code = XMLExcepts::ModulusValueCannotZero;
    const XMLCh* const null = 0;
    const char* const nullChars = 0;
    EXPECT_TRUE(throwsXML<IllegalArgumentException>([] { XMLString::hash(XStr(u"abc"), 0); }, code, kSrc));
    // Null with a usable modulus hashes to 0, so the exception here means that the modulus is
    // tested first.
    EXPECT_TRUE(throwsXML<IllegalArgumentException>([&] { XMLString::hash(null, 0); }, code, kSrc));
    EXPECT_TRUE(throwsXML<IllegalArgumentException>([&] { XMLString::hash(nullChars, 0); }, code, kSrc));
    EXPECT_TRUE(throwsXML<IllegalArgumentException>([&] { XMLString::hashN(null, 0, 0); }, code, kSrc));

    // The throw itself is covered above; this block looks at the message text.
    try {
        XMLString::hash(XStr(u"abc"), 0);
    } catch (const IllegalArgumentException& e) {
        EXPECT_EQ(u"The modulus value cannot be zero", u16(e.getMessage()));
    }
}

// ---------------------------------------------------------------------------
//  New copies and release
// ---------------------------------------------------------------------------
TEST_F(XMLStringTest, ReplicateCopiesIntoTheGlobalHeapOrAManager)
{
    char* narrowCopy = XMLString::replicate("abc");
    EXPECT_STREQ("abc", narrowCopy);
    // release takes the address of the pointer so that it can both free the block and set the
    // caller's variable to null.
    XMLString::release(&narrowCopy);
    EXPECT_EQ(nullptr, narrowCopy);

    XMLCh* wideCopy = XMLString::replicate(XStr(u"ab\u20AC"));
    EXPECT_EQ(u"ab\u20AC", u16(wideCopy));
    XMLString::release(&wideCopy);
    EXPECT_EQ(nullptr, wideCopy);

    CountingMemoryManager manager;
    char* managedNarrow = XMLString::replicate("abc", &manager);
    // Sizes are in bytes and include the terminator: 3 + 1 chars make 4, and the same text in
    // two-byte units makes 8.
    EXPECT_EQ(4u, manager.lastSize());
    EXPECT_STREQ("abc", managedNarrow);
    XMLCh* managedWide = XMLString::replicate(XStr(u"abc"), &manager);
    EXPECT_EQ(8u, manager.lastSize());
    EXPECT_EQ(u"abc", u16(managedWide));
    EXPECT_TRUE(manager.owns(managedNarrow));
    EXPECT_TRUE(manager.owns(managedWide));
    // Copies made through a manager go back to that manager and not through release, which is used
    // here for copies made without one.
    manager.deallocate(managedNarrow);
    manager.deallocate(managedWide);

    EXPECT_EQ(nullptr, XMLString::replicate(static_cast<const char*>(0)));
    EXPECT_EQ(nullptr, XMLString::replicate(static_cast<const char*>(0), &manager));
    EXPECT_EQ(nullptr, XMLString::replicate(static_cast<const XMLCh*>(0), &manager));
    // Still two, from the narrow and the wide copy: a null source returns null without asking the
    // manager for memory.
    EXPECT_EQ(2u, manager.allocations());
}

TEST_F(XMLStringTest, ReleaseOfNullDoesNothing)
{
    char* c = 0;
    XMLCh* x = 0;
    unsigned char* u = 0;
    XMLString::release(&c);
    XMLString::release(&x);
    XMLString::release(&u);
    EXPECT_EQ(nullptr, c);
    EXPECT_EQ(nullptr, x);
    EXPECT_EQ(nullptr, u);

    // The block comes from the array form of new, in line with release taking over whole strings.
    u = new unsigned char[3];
    XMLString::release(&u);
    EXPECT_EQ(nullptr, u);
}

// ---------------------------------------------------------------------------
//  Numbers to text
// ---------------------------------------------------------------------------
// Formats into both target types and checks they agree.
template <class T>
std::string formatBoth(const T value, const unsigned int maxChars, const unsigned int radix)
{
    // The longest text the tests ask for is a minus sign, 64 binary digits and a terminator, 66
    // units in all.
    char bytes[80];
    XMLCh units[80];
    XMLString::binToText(value, bytes, maxChars, radix);
    XMLString::binToText(value, units, maxChars, radix);
    EXPECT_EQ(std::string(bytes), narrow(units));
    return bytes;
}

TEST_F(XMLStringTest, BinToTextFormatsInEachRadix)
{
    EXPECT_EQ("FF", formatBoth(255u, 8, 16));
    EXPECT_EQ("E", formatBoth(0xEu, 8, 16));
    EXPECT_EQ("101", formatBoth(5u, 8, 2));
    EXPECT_EQ("777", formatBoth(511u, 8, 8));
    EXPECT_EQ("1000", formatBoth(1000u, 4, 10));
    // Zero is written as "0" before the radix matters, so even 7 passes here, though it is refused
    // for 10 below.
    EXPECT_EQ("0", formatBoth(0u, 8, 7));
    EXPECT_EQ("0", formatBoth(0, 1, 10));
    // The maximum counts digits, not the minus sign: -12 fits into 2 but writes three characters
    // and a terminator. A target therefore needs room for the maximum plus two.
    EXPECT_EQ("-12", formatBoth(-12, 2, 10));
    EXPECT_EQ("-C", formatBoth(-12L, 1, 16));
    EXPECT_EQ("4294967295", formatBoth(0xFFFFFFFFu, 10, 10));
    EXPECT_EQ("DEADBEEF", formatBoth(0xDEADBEEFul, 8, 16));
}

TEST_F(XMLStringTest, BinToTextHandlesTheExtremesOfEachType)
{
    // The magnitude of INT_MIN does not fit an int, so negating it as an int would overflow. The
    // next line passes the same number as a long, because the literal 2147483648 is too big for
    // int.
    EXPECT_EQ("-2147483648", formatBoth(INT_MIN, 10, 10));
    EXPECT_EQ("-2147483648", formatBoth(-2147483648, 10, 10));
    EXPECT_EQ("2147483647", formatBoth(INT_MAX, 10, 10));
    EXPECT_EQ("-9223372036854775808", formatBoth(LONG_MIN, 19, 10));
    EXPECT_EQ("18446744073709551615", formatBoth(ULONG_MAX, 20, 10));
    // 64 bits split into 21 groups of three with one bit left over in front, hence a 1 followed by
    // 21 sevens.
    EXPECT_EQ("1777777777777777777777", formatBoth(ULONG_MAX, 22, 8));
    EXPECT_EQ(std::string(64, '1'), formatBoth(ULONG_MAX, 64, 2));
    EXPECT_EQ("-1" + std::string(63, '0'), formatBoth(LONG_MIN, 64, 2));
}

TEST_F(XMLStringTest, BinToTextRefusesBadArgumentsAndLeavesTheTargetAlone)
{
    // Both targets hold known text so that the checks after the failed calls can show that nothing
    // was written before the throw.
    char bytes[16] = "untouched";
    XMLCh units[16] = { 'u', 0 };
    EXPECT_TRUE(throwsXML<RuntimeException>(
        [&] { XMLString::binToText(10u, bytes, 8, 7); }, XMLExcepts::GivenRadixNotSupportedUse2, kSrc));
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { XMLString::binToText(1000u, bytes, 3, 10); }, XMLExcepts::TargetBufferTooSmallAcceptResults, kSrc));
    // -1000 needs four digits whatever its sign, so a maximum of 3 is too small.
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { XMLString::binToText(-1000, bytes, 3, 10); }, XMLExcepts::TargetBufferTooSmallAcceptResults, kSrc));
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { XMLString::binToText(1000L, units, 3, 10); }, XMLExcepts::TargetBufferTooSmallAcceptResults, kSrc));
    EXPECT_STREQ("untouched", bytes);
    EXPECT_EQ(u"u", u16(units));

    // A maximum of zero is refused whatever the value and the radix.
    for (const unsigned int radix : { 10u, 7u }) {
        // The radix 7 would be refused for the value 1 by itself, so getting the size code for it
        // shows which check comes first.
        EXPECT_TRUE(throwsXML<IllegalArgumentException>(
            [&] { XMLString::binToText(1u, bytes, 0, radix); }, XMLExcepts::TargetBufferCannotMaxSizeZero, kSrc));
        EXPECT_TRUE(throwsXML<IllegalArgumentException>(
            [&] { XMLString::binToText(0, units, 0, radix); }, XMLExcepts::TargetBufferCannotMaxSizeZero, kSrc));
        EXPECT_TRUE(throwsXML<IllegalArgumentException>(
            [&] { XMLString::binToText(-5L, bytes, 0, radix); }, XMLExcepts::TargetBufferCannotMaxSizeZero, kSrc));
    }
}

// ---------------------------------------------------------------------------
//  Message tokens
// ---------------------------------------------------------------------------
struct Tokens {
    // The texts match the placeholders in order, t1 for {0} up to t4 for {3}. The pointers are
    // borrowed, so the XStr objects behind them must outlive the call.
    const XMLCh* t1;
    const XMLCh* t2;
    const XMLCh* t3;
    const XMLCh* t4;
};

// Runs replaceTokens on a copy of the message in a guarded buffer and checks
// that nothing past the new terminator was written.
std::u16string replaced(const char16_t* message, const unsigned int maxChars, const Tokens& t,
    unsigned int* length = 0)
{
    // Must hold the message as well as the result, since replacement happens in place: keep
    // maxChars below 128 to leave room for the terminator.
    XMLCh buf[128];
    std::fill(std::begin(buf), std::end(buf), XMLCh('#'));
    const XStr msg(message);
    std::copy(msg.get(), msg.get() + msg.length() + 1, buf);
    // The snapshot is taken after the message is copied in, so it holds the message's tail too.
    // When "abcdef" is cut to "abc", the old e and f behind the new terminator must still be
    // there.
    XMLCh before[128];
    std::copy(std::begin(buf), std::end(buf), before);

    const unsigned int len = XMLString::replaceTokens(buf, maxChars, t.t1, t.t2, t.t3, t.t4);
    // The returned length leaves out the terminator, so it may equal maxChars, and the buffer
    // needs one unit more.
    EXPECT_LE(len, maxChars);
    EXPECT_EQ(len, XMLString::stringLen(buf));
    EXPECT_TRUE(std::equal(buf + len + 1, std::end(buf), before + len + 1)) << "wrote past the terminator";
    if (length)
        *length = len;
    return u16(buf);
}

TEST_F(XMLStringTest, ReplaceTokensFillsPlaceholdersAndShowsNullTexts)
{
    const XStr x(u"X"), y(u"YY"), z(u"ZZZ"), w(u"W");
    unsigned int len = 0;
    EXPECT_EQ(u"a X b {null}", replaced(u"a {0} b {1}", 100, { x, 0, 0, 0 }, &len));
    // "a X b " has 6 units and {null} adds another 6.
    EXPECT_EQ(12u, len);
    EXPECT_EQ(u"W ZZZ YY X", replaced(u"{3} {2} {1} {0}", 100, { x, y, z, w }));
    EXPECT_EQ(u"XX", replaced(u"{0}{0}", 100, { x, 0, 0, 0 }));
    // Only {0} to {3} are placeholders. A higher number, a missing closing brace, a letter or a
    // lone brace at the end is copied as it stands.
    EXPECT_EQ(u"{4} {0 {x} {", replaced(u"{4} {0 {x} {", 100, { x, 0, 0, 0 }));
    // The outer braces are ordinary text and there is no escape by doubling, so the inner {0} is
    // still replaced.
    EXPECT_EQ(u"{X}", replaced(u"{{0}}", 100, { x, 0, 0, 0 }));
    EXPECT_EQ(u"", replaced(u"", 100, { x, 0, 0, 0 }));
}

TEST_F(XMLStringTest, ReplaceTokensCutsTheResultAtTheMaximum)
{
    const XStr longText(u"0123456789");
    unsigned int len = 0;
    EXPECT_EQ(u"abc", replaced(u"abcdef", 3, { 0, 0, 0, 0 }, &len));
    EXPECT_EQ(3u, len);
    // "a " uses 2 of the 5 units, which leaves 3 for the inserted text. The rest of the message is
    // dropped.
    EXPECT_EQ(u"a 012", replaced(u"a {0} b", 5, { longText, 0, 0, 0 }, &len));
    EXPECT_EQ(5u, len);
    // The text shown for null is cut like any other, even in the middle of {null}.
    EXPECT_EQ(u"a {nu", replaced(u"a {0} b", 5, { 0, 0, 0, 0 }));
    EXPECT_EQ(u"", replaced(u"abc", 0, { 0, 0, 0, 0 }));
    // The result may be longer than the message it came from.
    EXPECT_EQ(u"<0123456789>", replaced(u"<{0}>", 100, { longText, 0, 0, 0 }));
}

// ---------------------------------------------------------------------------
//  Start and end of the library
// ---------------------------------------------------------------------------
// Records its own deletion; converts nothing.
class RecordingLCPTranscoder : public XMLLCPTranscoder {
public:
    explicit RecordingLCPTranscoder(bool& deleted)
        : fDeleted(deleted)
    {
    }
    ~RecordingLCPTranscoder() override { fDeleted = true; }
    unsigned int calcRequiredSize(const char* const) override { return 0; }
    unsigned int calcRequiredSize(const XMLCh* const) override { return 0; }
    char* transcode(const XMLCh* const) override { return 0; }
    char* transcode(const XMLCh* const, MemoryManager* const) override { return 0; }
    XMLCh* transcode(const char* const) override { return 0; }
    XMLCh* transcode(const char* const, MemoryManager* const) override { return 0; }
    bool transcode(const char* const, XMLCh* const, const unsigned int) override { return false; }
    bool transcode(const XMLCh* const, char* const, const unsigned int) override { return false; }

private:
    // Refers to a flag owned by the test, which must outlive the transcoder because the destructor
    // writes to it.
    bool& fDeleted;
};

TEST(XMLStringLifecycleTest, TermStringDeletesTheTranscoderAndClearsTheManager)
{
    CountingMemoryManager manager;
    bool deleted = false;
    // The transcoder is allocated from the counting manager and handed over: termString must
    // delete it, and the live block count of 0 afterwards shows that its memory went back there.
    XMLString::initString(new (&manager) RecordingLCPTranscoder(deleted), &manager);
    EXPECT_EQ(&manager, XMLString::fgMemoryManager);

    XMLString::termString();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(0u, manager.liveBlocks());
    EXPECT_EQ(nullptr, XMLString::fgMemoryManager);

    // Without a transcoder there is nothing to delete.
    XMLString::initString(0, &manager);
    XMLString::termString();
    EXPECT_EQ(nullptr, XMLString::fgMemoryManager);
}

TEST(XMLStringLifecycleTest, InitializeHandsXMLStringTheLibrarysManager)
{
    // Relies on whatever ran earlier having ended the library, as a manager left over would fail
    // here.
    EXPECT_EQ(nullptr, XMLString::fgMemoryManager);
    XMLPlatformUtils::Initialize();
    EXPECT_NE(nullptr, XMLString::fgMemoryManager);
    // XMLString holds the same pointer as the platform class, so strings and the rest of the
    // library share one manager until Terminate clears it.
    EXPECT_EQ(XMLPlatformUtils::fgMemoryManager, XMLString::fgMemoryManager);
    XMLPlatformUtils::Terminate();
    EXPECT_EQ(nullptr, XMLString::fgMemoryManager);
}

} // namespace
} // namespace tolvar::test
