/*
 * Checks the XML 1.1 counterpart of the flag table and its tests for names, white space and public
 * identifiers. As with 1.0, totals and chosen table entries come first and the functions that work
 * on strings follow. Two differences from 1.0 get most of the attention: control characters have a
 * flag of their own, and names may contain surrogate pairs. Some tests compare directly with
 * XMLChar1_0, so the two classes have to agree on letters.
 */
#include <tolvar/util/XMLChar1_1.hpp>

#include <tolvar/util/XMLChar1_0.hpp>

#include "support/CharTableCounts.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

const XMLByte* const table = XMLChar1_1::fgCharCharsTable1_1;

TEST(XMLChar1_1Test, EveryFlagIsOnTheExpectedNumberOfUnits)
{
    // The 64 controls are U+0001 to U+001F, 31 units, and U+007F to U+009F, 33 units. The 127
    // units that may continue but not start a name are '-', '.', ten digits, U+00B7, the 112 from
    // U+0300 to U+036F, and U+203F and U+2040.
    const FlagCount expected[] = {
        { XMLChar1_1::fgLetterFlag, 34514 },
        { XMLChar1_1::fgNameStartFlag, 54002 },
        { XMLChar1_1::fgNameFlag, 54129 },
        { XMLChar1_1::fgPlainContentFlag, 63420 },
        { XMLChar1_1::fgTagDelimiterFlag, 10 },
        { XMLChar1_1::fgControlFlag, 64 },
        { XMLChar1_1::fgLegalFlag, 63425 },
        { XMLChar1_1::fgSpaceFlag, 4 },
    };
    for (const FlagCount& c : expected)
        EXPECT_EQ(c.units, unitsWith(table, c.flag)) << "flag 0x" << std::hex << int(c.flag);
}

TEST(XMLChar1_1Test, LettersAreThoseOfXML1_0)
{
    for (unsigned int u = 0; u <= 0xFFFF; ++u) {
        // The masked values are compared directly, so the letter flag must be the same bit in both
        // classes.
        ASSERT_EQ(XMLChar1_0::fgCharCharsTable1_0[u] & XMLChar1_0::fgLetterFlag, table[u] & XMLChar1_1::fgLetterFlag)
            << "U+" << std::hex << u;
    }
}

TEST(XMLChar1_1Test, ControlsAndLineEnds)
{
    // U+0001 may appear only as a reference: a control, not legal.
    EXPECT_EQ(XMLChar1_1::fgControlFlag, table[0x01]);
    // The two ends of the upper control run; U+0085 inside it is checked separately because it is
    // also legal.
    EXPECT_EQ(XMLChar1_1::fgControlFlag, table[0x7F]);
    EXPECT_EQ(XMLChar1_1::fgControlFlag, table[0x9F]);
    EXPECT_EQ(XMLChar1_1::fgTagDelimiterFlag, table[0x00]);
    EXPECT_EQ(0, table[0xD800]);
    EXPECT_EQ(0, table[0xDFFF]);
    EXPECT_EQ(0, table[0xFFFE]);

    const XMLByte space = XMLChar1_1::fgLegalFlag | XMLChar1_1::fgTagDelimiterFlag | XMLChar1_1::fgSpaceFlag;
    // Control and legal do not exclude each other: a line feed has both flags, while U+0001 above
    // is a control and not legal.
    EXPECT_EQ(space | XMLChar1_1::fgControlFlag, table[0x0A]);
    EXPECT_EQ(space | XMLChar1_1::fgControlFlag | XMLChar1_1::fgPlainContentFlag, table[0x09]);
    // NEL and U+2028 are line ends only as read from an entity's text, which
    // the reader turns into line feeds; as characters they are plain content.
    EXPECT_EQ(
        XMLChar1_1::fgLegalFlag | XMLChar1_1::fgControlFlag | XMLChar1_1::fgPlainContentFlag, table[0x85]);
    EXPECT_EQ(XMLChar1_1::fgLegalFlag | XMLChar1_1::fgPlainContentFlag, table[0x2028]);
    EXPECT_EQ(XMLChar1_1::fgLegalFlag | XMLChar1_1::fgPlainContentFlag, table[0xA0]);
}

TEST(XMLChar1_1Test, NameRangesAreThoseOfTheProductions)
{
    const XMLByte nameStart = XMLChar1_1::fgNameStartFlag | XMLChar1_1::fgNameFlag;
    // Keeps the two name flags and drops the rest, so that a legal unit such as 0x3000 compares
    // equal to 0.
    const XMLByte mask = nameStart;
    struct Case {
        XMLCh unit;
        XMLByte flags;
    };
    // The units are mostly pairs on either side of a range end, where an error of one would show:
    // 0x00D6 and 0x00D8 around 0x00D7, 0x037E and 0x037F, 0x2040 and 0x2041.
    const Case cases[] = {
        // The ranges stop short of U+00D7, U+00F7 and U+FDD0 to U+FDEF.
        { 0x00D7, 0 }, { 0x00F7, 0 }, { 0xFDD0, 0 }, { 0xFDEF, 0 },
        { 0x00D6, nameStart }, { 0x00D8, nameStart }, { 0x00F6, nameStart }, { 0x00F8, nameStart },
        { 0xFDCF, nameStart }, { 0xFDF0, nameStart }, { 0x00C0, nameStart }, { 0x037F, nameStart },
        { 0x200C, nameStart }, { 0x2C00, nameStart }, { 0xFFFD, nameStart }, { ':', nameStart },
        { '-', XMLChar1_1::fgNameFlag }, { '9', XMLChar1_1::fgNameFlag }, { 0x00B7, XMLChar1_1::fgNameFlag },
        { 0x0300, XMLChar1_1::fgNameFlag }, { 0x036F, XMLChar1_1::fgNameFlag }, { 0x2040, XMLChar1_1::fgNameFlag },
        { 0x037E, 0 }, { 0x2000, 0 }, { 0x2041, 0 }, { 0x3000, 0 }, { 0xE000, 0 }, { 0xF8FF, 0 }, { 0x00BF, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.flags, table[c.unit] & mask) << "U+" << std::hex << c.unit;
}

TEST(XMLChar1_1Test, NameTestsTakeSurrogatePairsUpToPlane14)
{
    struct Case {
        std::u16string text;
        bool name;
    };
    // U+EFFFF is the last character allowed and U+F0000 the first refused, which in UTF-16 means
    // that the high surrogate may go no further than 0xDB7F. Halves that stand alone or in the
    // wrong order fail at the start, in the middle and at the end. In the case with two high
    // halves the first has no partner, so the good pair after it does not help.
    const Case cases[] = {
        { u"\u00D7", false },
        { u"\uFDD0", false },
        { u"a\u00F7", false },
        { u"\u00D8\uFDF0", true },
        { u"_a1", true },
        { u"1a", false },
        { u"\U00010000", true },
        { u"\U000EFFFF", true },
        { u"\U000F0000", false },
        { u"a\U00010000b", true },
        { u"a\U000F0000", false },
        { std::u16string(u"a") + char16_t(0xD800), false },
        { std::u16string(u"a") + char16_t(0xDC00), false },
        { std::u16string(1, char16_t(0xDC00)) + u"a", false },
        { std::u16string(1, char16_t(0xD800)) + u"a", false },
        { std::u16string(u"a") + char16_t(0xD800) + char16_t(0xD800) + char16_t(0xDC00), false },
        { std::u16string(u"a") + char16_t(0xD800) + u"b", false },
        { u"a b", false },
    };
    for (const Case& c : cases) {
        const XStr s(c.text.c_str());
        // The length is in UTF-16 units, so U+10000 counts as two.
        const unsigned int n = static_cast<unsigned int>(s.length());
        EXPECT_EQ(c.name, XMLChar1_1::isValidName(s, n)) << narrow(s);
    }

    // The pair that starts a name must lie within the count.
    const XStr pair(u"\U00010000");
    // With a count of 1 the low half exists in memory but lies outside the text, so the high half
    // is treated as unpaired.
    EXPECT_FALSE(XMLChar1_1::isValidName(pair, 1));
    EXPECT_FALSE(XMLChar1_1::isValidName(pair, 0));
}

TEST(XMLChar1_1Test, NCNameAndQNameTests)
{
    struct Case {
        const char16_t* text;
        bool ncName;
        bool qName;
    };
    // The fifth case has a pair as its whole prefix, so the QName test must step over two units
    // before it meets the colon. The seventh fails because U+00D7 is not a name character, even
    // after a valid start.
    const Case cases[] = {
        { u"a:b", false, true },
        { u":b", false, false },
        { u"a:", false, false },
        { u"a:b:c", false, false },
        { u"\U00010000:\u00D8", false, true },
        { u"\U00010000\u00D8", true, true },
        { u"\U00010000\u00D7", false, false },
        { u"", false, false },
    };
    for (const Case& c : cases) {
        const XStr s(c.text);
        const unsigned int n = static_cast<unsigned int>(s.length());
        EXPECT_EQ(c.ncName, XMLChar1_1::isValidNCName(s, n)) << narrow(s);
        EXPECT_EQ(c.qName, XMLChar1_1::isValidQName(s, n)) << narrow(s);
    }
    // The same four units, two for the pair, then the colon and U+00D8, are no QName in XML 1.0,
    // where surrogates have no name flag.
    EXPECT_FALSE(XMLChar1_0::isValidQName(XStr(u"\U00010000:\u00D8"), 4));
}

TEST(XMLChar1_1Test, WhiteSpaceIsThatOfTheProduction)
{
    EXPECT_TRUE(XMLChar1_1::isAllSpaces(XStr(u" \t\r\n"), 4));
    // NEL and U+2028 carry no space flag in this table, so a string of them is not white space.
    EXPECT_FALSE(XMLChar1_1::isAllSpaces(XStr(u"\u0085"), 1));
    EXPECT_FALSE(XMLChar1_1::isAllSpaces(XStr(u"\u2028"), 1));
    EXPECT_TRUE(XMLChar1_1::isAllSpaces(0, 0));
    // The blank before U+00A0 makes sure that the test goes on past the first unit.
    EXPECT_FALSE(XMLChar1_1::isAllSpaces(XStr(u" \u00A0"), 2));
    // Four units with both NEL and U+2028 among them, and neither counts; the next line adds a
    // real blank, which does.
    EXPECT_FALSE(XMLChar1_1::containsWhiteSpace(XStr(u"a\u2028b\u0085"), 4));
    EXPECT_TRUE(XMLChar1_1::containsWhiteSpace(XStr(u"a\u2028 b"), 4));
    EXPECT_FALSE(XMLChar1_1::containsWhiteSpace(XStr(u"ab"), 2));
}

TEST(XMLChar1_1Test, PublicIdCharsAreThoseOfXML1_0)
{
    for (const XMLCh u : { XMLCh('*'), XMLCh('a'), XMLCh('\n'), XMLCh('_') })
        EXPECT_TRUE(XMLChar1_1::isPublicIdChar(u, 0)) << u;
    // Tab is refused although it is white space, while the line feed above is accepted.
    for (const XMLCh u : { XMLCh('&'), XMLCh('"'), XMLCh('<'), XMLCh('\t'), XMLCh(0x85) })
        EXPECT_FALSE(XMLChar1_1::isPublicIdChar(u, 0)) << u;
    // As in 1.0, a second unit that is not zero rules the character out, whatever the first one
    // is.
    EXPECT_FALSE(XMLChar1_1::isPublicIdChar('a', 0xDC00));
}

} // namespace
} // namespace tolvar::test
