/*
 * Checks the table that gives each UTF-16 unit its XML 1.0 flags, and the name, white space and
 * public identifier tests of the same class. The table is first checked by totals and ranges, then
 * at chosen units, and after that the functions are tried on short strings. The last test turns on
 * the NEL switch, which rewrites entries of this shared table for the whole process. It therefore
 * runs under a fixture that restores the state, since the other tests expect the switch to be off.
 */
#include <tolvar/util/XMLChar1_0.hpp>

#include "support/CharTableCounts.hpp"
#include "support/ProcessState.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace tolvar::test {
namespace {

// Points at the live table and is no copy, so changes made by enableNELWS show through it.
const XMLByte* const table = XMLChar1_0::fgCharCharsTable1_0;

TEST(XMLChar1_0Test, EveryFlagIsOnTheExpectedNumberOfUnits)
{
    ASSERT_FALSE(XMLChar1_0::enableNEL) << "the NEL switch changes the counts";
    // The totals can be checked against each other. Legal units are the 65536 less 2048
    // surrogates, U+FFFE, U+FFFF, and the 29 units below 0x20 other than tab, line feed and
    // carriage return, which leaves 63457. Plain content is five fewer: line feed, carriage
    // return, '<', '&' and ']'. Name starts are the letters plus '_' and ':'.
    const FlagCount expected[] = {
        { XMLChar1_0::fgLetterFlag, 34514 },
        { XMLChar1_0::fgNameStartFlag, 34516 },
        { XMLChar1_0::fgNameFlag, 35122 },
        { XMLChar1_0::fgPlainContentFlag, 63452 },
        { XMLChar1_0::fgTagDelimiterFlag, 10 },
        { XMLChar1_0::fgControlFlag, 0 },
        { XMLChar1_0::fgLegalFlag, 63457 },
        { XMLChar1_0::fgSpaceFlag, 4 },
    };
    for (const FlagCount& c : expected)
        EXPECT_EQ(c.units, unitsWith(table, c.flag)) << "flag 0x" << std::hex << int(c.flag);

    // A total stays the same if a flag moves from one unit to another, so the number of separate
    // runs is checked as well.
    EXPECT_EQ(204u, rangesWhere([](XMLCh u) { return (table[u] & XMLChar1_0::fgLetterFlag) != 0; }));
    EXPECT_EQ(110u, rangesWhere([](XMLCh u) {
        return (table[u] & XMLChar1_0::fgNameFlag) && !(table[u] & XMLChar1_0::fgNameStartFlag);
    }));
}

TEST(XMLChar1_0Test, IllegalUnitsCarryNoFlag)
{
    // Unit 0 is not legal but does carry the delimiter flag, so a scan that stops at delimiters
    // also stops at a terminator.
    EXPECT_EQ(XMLChar1_0::fgTagDelimiterFlag, table[0]);
    for (unsigned int u = 1; u < 0x20; ++u) {
        if (u != 0x09 && u != 0x0A && u != 0x0D) {
            EXPECT_EQ(0, table[u]) << std::hex << u;
        }
    }
    // ASSERT ends the test at the first bad surrogate; EXPECT could report up to 2048 failures.
    for (unsigned int u = 0xD800; u <= 0xDFFF; ++u)
        ASSERT_EQ(0, table[u]) << std::hex << u;
    EXPECT_EQ(0, table[0xFFFE]);
    EXPECT_EQ(0, table[0xFFFF]);
}

TEST(XMLChar1_0Test, MarkupUnitsAreDelimitersButNotPlainContent)
{
    const XMLByte legalDelimiter = XMLChar1_0::fgLegalFlag | XMLChar1_0::fgTagDelimiterFlag;
    const XMLByte lineEnd = legalDelimiter | XMLChar1_0::fgSpaceFlag;
    EXPECT_EQ(lineEnd, table[0x0A]);
    EXPECT_EQ(lineEnd, table[0x0D]);
    EXPECT_EQ(lineEnd | XMLChar1_0::fgPlainContentFlag, table[0x09]);
    EXPECT_EQ(lineEnd | XMLChar1_0::fgPlainContentFlag, table[' ']);
    // Delimiter and plain content are independent flags: '<' has just the first, '>' has both, and
    // '&' and ']' have neither.
    EXPECT_EQ(legalDelimiter, table['<']);
    EXPECT_EQ(legalDelimiter | XMLChar1_0::fgPlainContentFlag, table['>']);
    EXPECT_EQ(XMLChar1_0::fgLegalFlag, table['&']);
    EXPECT_EQ(XMLChar1_0::fgLegalFlag, table[']']);
    // Before the NEL switch, NEL and U+2028 are ordinary content.
    EXPECT_EQ(XMLChar1_0::fgLegalFlag | XMLChar1_0::fgPlainContentFlag, table[0x85]);
    EXPECT_EQ(XMLChar1_0::fgLegalFlag | XMLChar1_0::fgPlainContentFlag, table[0x2028]);
}

TEST(XMLChar1_0Test, NameClassesFollowTheLetterDigitCombiningAndExtenderSets)
{
    const XMLByte letter = XMLChar1_0::fgLetterFlag | XMLChar1_0::fgNameStartFlag | XMLChar1_0::fgNameFlag;
    const XMLByte nameOnly = XMLChar1_0::fgNameFlag;
    // Masks off the legal, content and other flags, so the cases below state name flags alone.
    const XMLByte nameMask = letter;
    struct Case {
        XMLCh unit;
        XMLByte flags;
    };
    // Some cases sit at the end of a range: 0xD7A3 is a letter and 0xD7A4 is not. A combining mark
    // such as 0x0300 or a digit may continue a name but not start one.
    const Case cases[] = {
        { 'A', letter }, { 'z', letter }, { 0x00C0, letter }, { 0x0386, letter }, { 0xAC00, letter },
        { 0xD7A3, letter }, { 0x4E00, letter }, { 0x3007, letter }, { 0x3029, letter },
        { '_', XMLChar1_0::fgNameStartFlag | XMLChar1_0::fgNameFlag },
        { ':', XMLChar1_0::fgNameStartFlag | XMLChar1_0::fgNameFlag },
        { '0', nameOnly }, { '.', nameOnly }, { '-', nameOnly }, { 0x0660, nameOnly }, { 0x0F29, nameOnly },
        { 0x0300, nameOnly }, { 0x309A, nameOnly }, { 0x00B7, nameOnly }, { 0x0E46, nameOnly },
        { 0x30FE, nameOnly },
        { 0x00D7, 0 }, { 0x00F7, 0 }, { 0x0132, 0 }, { 0x02FF, 0 }, { 0x9FA6, 0 }, { 0xD7A4, 0 },
        { 0xFDD0, 0 }, { '$', 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.flags, table[c.unit] & nameMask) << "U+" << std::hex << c.unit;
}

TEST(XMLChar1_0Test, NameTests)
{
    struct Case {
        const char16_t* text;
        bool name;
        bool ncName;
        bool qName;
    };
    // A QName allows one colon with a valid NCName on both sides, so a:1 fails because its second
    // part starts with a digit, though it is a valid Name. Surrogates have no name flag in XML
    // 1.0, so U+10000 is refused everywhere.
    const Case cases[] = {
        { u"_a1", true, true, true },
        { u"1a", false, false, false },
        { u"a\u00B7", true, true, true },
        { u"\u00D7", false, false, false },
        { u"a:b", true, false, true },
        { u":b", true, false, false },
        { u"a:", true, false, false },
        { u"a:b:c", true, false, false },
        { u":", true, false, false },
        { u"a:1", true, false, false },
        { u"a b", false, false, false },
        { u"\u4E00\u3005", true, true, true },
        { u"\U00010000", false, false, false },
        { u"", false, false, false },
    };
    for (const Case& c : cases) {
        const XStr s(c.text);
        const unsigned int n = static_cast<unsigned int>(s.length());
        EXPECT_EQ(c.name, XMLChar1_0::isValidName(s, n)) << narrow(s);
        EXPECT_EQ(c.ncName, XMLChar1_0::isValidNCName(s, n)) << narrow(s);
        EXPECT_EQ(c.qName, XMLChar1_0::isValidQName(s, n)) << narrow(s);
    }
}

TEST(XMLChar1_0Test, TestsReadExactlyTheGivenCount)
{
    // Nothing is read when the count is zero.
    EXPECT_FALSE(XMLChar1_0::isValidName(0, 0));
    EXPECT_FALSE(XMLChar1_0::isValidQName(0, 0));
    EXPECT_TRUE(XMLChar1_0::isAllSpaces(0, 0));
    EXPECT_FALSE(XMLChar1_0::containsWhiteSpace(0, 0));

    // Units past the count do not matter, and a colon past it is not seen.
    const XStr s(u"ab 1");
    // The first two units are "ab"; a count of three takes in the blank and the name fails.
    EXPECT_TRUE(XMLChar1_0::isValidName(s, 2));
    EXPECT_FALSE(XMLChar1_0::isValidName(s, 3));
    EXPECT_TRUE(XMLChar1_0::isValidQName(XStr(u"ab:c"), 2));
    // The three units read are "a:b"; the second colon, which would make the QName invalid, lies
    // past them.
    EXPECT_TRUE(XMLChar1_0::isValidQName(XStr(u"a:b:c"), 3));
    // A terminator inside the count is just another unit.
    const XMLCh withNul[] = { 'a', 0, 'b' };
    // The count, not a zero unit, ends the text, and unit 0 has no name flag.
    EXPECT_FALSE(XMLChar1_0::isValidName(withNul, 3));
}

TEST(XMLChar1_0Test, WhiteSpaceTests)
{
    EXPECT_TRUE(XMLChar1_0::isAllSpaces(XStr(u" \t\r\n"), 4));
    EXPECT_FALSE(XMLChar1_0::isAllSpaces(XStr(u" \t.\n"), 4));
    // NEL becomes white space when the switch is on, so this result holds just for the default
    // state.
    EXPECT_FALSE(XMLChar1_0::isAllSpaces(XStr(u"\u0085"), 1));
    EXPECT_FALSE(XMLChar1_0::isAllSpaces(XStr(u"\u00A0"), 1));
    EXPECT_TRUE(XMLChar1_0::containsWhiteSpace(XStr(u"ab c"), 4));
    EXPECT_FALSE(XMLChar1_0::containsWhiteSpace(XStr(u"ab c"), 2));
    EXPECT_FALSE(XMLChar1_0::containsWhiteSpace(XStr(u"a\u2028b"), 3));
}

TEST(XMLChar1_0Test, PublicIdCharsAreExactlyTheProduction)
{
    // PubidChar: #x20 | #xD | #xA | [a-zA-Z0-9] | [-'()+,./:=?;!*#@$_%]
    const char* const punctuation = "-'()+,./:=?;!*#@$_%";
    // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop.
    for (unsigned int u = 0; u <= 0xFFFF; ++u) {
        const bool alnum = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        // Both guards matter. strchr finds the terminator when asked for 0, so unit 0 would pass
        // as punctuation. It also converts its argument to char, so 0x12D would be cut to 0x2D and
        // match '-'.
        const bool expected = u == 0x20 || u == 0x0D || u == 0x0A || alnum
            || (u != 0 && u < 0x80 && std::strchr(punctuation, static_cast<int>(u)));
        ASSERT_EQ(expected, XMLChar1_0::isPublicIdChar(static_cast<XMLCh>(u), 0)) << "U+" << std::hex << u;
    }
    // A nonzero second unit means a surrogate pair, and then even 'a' is refused.
    EXPECT_FALSE(XMLChar1_0::isPublicIdChar('a', 0xDC00));
    EXPECT_FALSE(XMLChar1_0::isPublicIdChar(0xD800, 0xDC00));
}

// The NEL switch changes process-wide data; each test puts it back.
// The switch stays on for the life of the process; the fixture puts the
// table and the flag back.
using XMLChar1_0NELTest = ProcessStateFixture;

TEST_F(XMLChar1_0NELTest, EnableNELWSMakesNELAndLineSeparatorLineEnds)
{
    ASSERT_FALSE(XMLChar1_0::enableNEL);
    // Read before the switch, so that the two new line ends are compared with the line feed's
    // original flags.
    const XMLByte lf = table[0x0A];
    XMLChar1_0::enableNELWS();
    EXPECT_TRUE(XMLChar1_0::enableNEL);
    EXPECT_EQ(lf, table[0x85]);
    EXPECT_EQ(lf, table[0x2028]);
    EXPECT_FALSE(table[0x85] & XMLChar1_0::fgPlainContentFlag);
    EXPECT_TRUE(XMLChar1_0::isAllSpaces(XStr(u"\u0085\u2028 "), 3));
    // NEL and U+2028 move together: spaces go from 4 to 6, delimiters from 10 to 12, and plain
    // content drops from 63452 to 63450.
    EXPECT_EQ(6u, unitsWith(table, XMLChar1_0::fgSpaceFlag));
    EXPECT_EQ(12u, unitsWith(table, XMLChar1_0::fgTagDelimiterFlag));
    EXPECT_EQ(63450u, unitsWith(table, XMLChar1_0::fgPlainContentFlag));

    // A second call changes nothing more.
    XMLChar1_0::fgCharCharsTable1_0[0x85] = 0x48;
    // The entry for NEL was just overwritten by hand. A call that did the work again would put the
    // line feed's flags back, so finding 0x48 still there proves that it returned early.
    XMLChar1_0::enableNELWS();
    EXPECT_EQ(0x48, table[0x85]);
    EXPECT_TRUE(XMLChar1_0::enableNEL);
}

} // namespace
} // namespace tolvar::test
