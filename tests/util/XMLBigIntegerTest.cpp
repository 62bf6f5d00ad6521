/*
 * Checks XMLBigInteger: parsing, shifting by powers of ten, conversion to int, comparison and
 * copying. The shifts change the object in place, so the tests that use them depend on the order
 * of the calls. Conversion has to detect overflow because the digits may run far past what an int
 * holds.
 */
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/XMLBigInteger.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace tolvar::test {
namespace {

using XMLBigIntegerTest = LibraryFixture;

TEST_F(XMLBigIntegerTest, ShiftsByPowersOfTen)
{
    XMLBigInteger value(XStr(u"+0012"));
    EXPECT_EQ(value.getSign(), 1);
    EXPECT_EQ(value.intValue(), 12);
    EXPECT_EQ(u16(value.getRawData()), u"+0012");
    // The argument is a count of decimal places, not a factor: 12 gains three zeros and becomes
    // 12000, then loses its last two digits and becomes 120. A count of zero changes nothing.
    value.multiply(3);
    EXPECT_EQ(value.intValue(), 12000);
    value.divide(2);
    EXPECT_EQ(value.intValue(), 120);
    value.multiply(0);
    value.divide(0);
    EXPECT_EQ(value.intValue(), 120);

    // Dividing by more digits than there are leaves zero.
    XMLBigInteger small(XStr(u"-345"));
    // Seven is more than the three digits of 345. The result must be a true zero with sign 0, not
    // an empty number that is still negative, and multiplying it afterwards must keep it zero.
    small.divide(7);
    EXPECT_EQ(small.getSign(), 0);
    EXPECT_EQ(small.intValue(), 0);
    small.multiply(4);
    EXPECT_EQ(small.intValue(), 0);

    XMLBigInteger exact(XStr(u"-345"));
    // The boundary case: dropping exactly as many digits as there are also gives zero.
    exact.divide(3);
    EXPECT_EQ(exact.getSign(), 0);
}

TEST_F(XMLBigIntegerTest, IntValueRefusesWhatIntCannotHold)
{
    EXPECT_EQ(XMLBigInteger(XStr(u"2147483647")).intValue(), INT_MAX);
    // INT_MIN has a magnitude one above INT_MAX, so code that built the positive int first and
    // then negated it would overflow here.
    EXPECT_EQ(XMLBigInteger(XStr(u"-2147483648")).intValue(), INT_MIN);
    EXPECT_EQ(XMLBigInteger(XStr(u" -0 ")).intValue(), 0);
    // The values one past either limit are the tightest cases. 4294967296 is 2 to the 32nd, which
    // would wrap to 0 in 32-bit arithmetic and so look like a valid result.
    for (const char16_t* text : { u"99999999999", u"2147483648", u"-2147483649", u"4294967296" }) {
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<NumberFormatException>([&] { XMLBigInteger(XStr(text)).intValue(); },
            XMLExcepts::RepresentedValueOverflowedOutputBinaryResult, &info))
            << narrow(XStr(text));
        EXPECT_EQ(info.message, u"The represented value overflowed the output binary result");
    }
}

TEST_F(XMLBigIntegerTest, RefusesWhatIsNoInteger)
{
    struct Case {
        const char16_t* text;
        XMLExcepts::Codes code;
    };
    // 1.0 is refused although its value is whole, since a point is not allowed in an integer at
    // all.
    const Case cases[] = {
        { u"", XMLExcepts::EmptyStringEncountered },
        { u" \t", XMLExcepts::StringContainsWhitespacesOnly },
        { u"1.0", XMLExcepts::InvalidCharsEncountered },
        { u"1 2", XMLExcepts::InvalidCharsEncountered },
        { u"-", XMLExcepts::InvalidCharsEncountered },
        { u"+", XMLExcepts::InvalidCharsEncountered },
        { u"--1", XMLExcepts::InvalidCharsEncountered },
        { u"\u30001", XMLExcepts::InvalidCharsEncountered },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(throwsCode<NumberFormatException>([&] { XMLBigInteger value(XStr(c.text)); }, c.code))
            << narrow(XStr(c.text));
    EXPECT_TRUE(
        throwsCode<NumberFormatException>([] { XMLBigInteger value(0); }, XMLExcepts::EmptyStringEncountered));
}

TEST_F(XMLBigIntegerTest, ComparesBySignLengthAndDigits)
{
    struct Case {
        const char16_t* left;
        const char16_t* right;
        int order;
    };
    // More digits mean a larger magnitude, which makes 10 greater than 9 but -10 less than -9.
    // Leading zeros must not count towards the length, or 00123 would exceed 123.
    const Case cases[] = {
        { u"10", u"9", 1 },
        { u"-10", u"-9", -1 },
        { u"0", u"-0", 0 },
        { u"-1", u"0", -1 },
        { u"00123", u"123", 0 },
        { u"123456789012345678901234567890", u"123456789012345678901234567891", -1 },
        { u"-123456789012345678901234567890", u"-123456789012345678901234567891", 1 },
    };
    for (const Case& c : cases) {
        const XMLBigInteger left(XStr(c.left));
        const XMLBigInteger right(XStr(c.right));
        EXPECT_EQ(XMLBigInteger::compareValues(&left, &right), c.order)
            << narrow(XStr(c.left)) << " vs " << narrow(XStr(c.right));
    }
    const XMLBigInteger one(XStr(u"1"));
    EXPECT_TRUE(throwsCode<NumberFormatException>(
        [&] { XMLBigInteger::compareValues(&one, 0); }, XMLExcepts::NullPointerEncountered));
}

TEST_F(XMLBigIntegerTest, CopiesAreIndependent)
{
    XMLBigInteger original(XStr(u"-42"));
    // The copy is taken before the original is shifted. If the two shared a digit buffer, the copy
    // would no longer read -42.
    const XMLBigInteger copy(original);
    original.multiply(2);
    EXPECT_EQ(copy.intValue(), -42);
    EXPECT_EQ(original.intValue(), -4200);
    EXPECT_EQ(u16(copy.getRawData()), u"-42");
}

} // namespace
} // namespace tolvar::test
