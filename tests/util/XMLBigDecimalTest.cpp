/*
 * Checks that XMLBigDecimal reads text into a sign, a digit string and a scale, and compares such
 * values without rounding. The tests first pin down what parsing keeps, drops and refuses, then
 * the order of values, which rests on those parsed parts. The last tests count blocks through a
 * CountingMemoryManager to show when a value allocates and that a failed constructor returns what
 * it took. Text can be copied or borrowed; borrowed text has to outlive the use of the value.
 */
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/XMLBigDecimal.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ScopedLocale.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace tolvar::test {
namespace {

using XMLBigDecimalTest = LibraryFixture;

// The XStr is a temporary that ends with the return statement, so the value must hold its own copy
// of the text; BorrowText would not do here. A parse error leaves through this helper as the
// constructor's exception, which the refusal tests rely on.
std::unique_ptr<XMLBigDecimal> decimal(const char16_t* text)
{
    return std::unique_ptr<XMLBigDecimal>(new XMLBigDecimal(XStr(text)));
}

TEST_F(XMLBigDecimalTest, ReadsSignDigitsAndScale)
{
    struct Case {
        const char16_t* text;
        int sign;
        const char16_t* digits;
        unsigned int totalDigits;
        unsigned int scale;
    };
    // Leading zeros before the point and trailing zeros after it are dropped, but zeros just after
    // the point stay as digits. So -007.50 gives digits 75 with scale 1, and 0.05 gives digits 05
    // with scale 2. In 10.0 the fraction vanishes while the zero of the 10 stays. A zero in
    // whatever spelling has sign 0, no digits and scale 0, so its minus sign is lost.
    const Case cases[] = {
        { u" -007.50 ", -1, u"75", 2, 1 },
        { u"0.05", 1, u"05", 2, 2 },
        { u"+12.3400", 1, u"1234", 4, 2 },
        { u"100", 1, u"100", 3, 0 },
        { u"10.0", 1, u"10", 2, 0 },
        { u".5", 1, u"5", 1, 1 },
        { u"5.", 1, u"5", 1, 0 },
        { u"-0.001", -1, u"001", 3, 3 },
        { u"\t\n\r42\r\n\t", 1, u"42", 2, 0 },
        { u"0", 0, u"", 0, 0 },
        { u"-0", 0, u"", 0, 0 },
        { u"+000", 0, u"", 0, 0 },
        { u"0.000", 0, u"", 0, 0 },
        { u"-0.0", 0, u"", 0, 0 },
        { u"00.", 0, u"", 0, 0 },
        { u"+0", 0, u"", 0, 0 },
        { u"123456789012345678901234567890123456789012345678901234567890123456789.5", 1,
            u"1234567890123456789012345678901234567890123456789012345678901234567895", 70, 1 },
    };
    for (const Case& c : cases) {
        const auto value = decimal(c.text);
        SCOPED_TRACE(narrow(XStr(c.text)));
        EXPECT_EQ(value->getSign(), c.sign);
        EXPECT_EQ(u16(value->getIntVal()), c.digits);
        EXPECT_EQ(value->getTotalDigits(), c.totalDigits);
        EXPECT_EQ(value->getScale(), c.scale);
        // The raw text is kept as given, with its blanks, signs and extra zeros, although the
        // digits above were normalised.
        EXPECT_EQ(u16(value->getRawData()), c.text);
        EXPECT_EQ(u16(value->getFormattedString()), c.text);
    }
}

TEST_F(XMLBigDecimalTest, ToStringIsAnArrayCopyOfTheText)
{
    const auto value = decimal(u" 1.5 ");
    // The caller owns the result and frees it with delete[]. The pointer check shows that it is
    // not the value's own buffer, which would otherwise be freed twice.
    XMLCh* const copy = value->toString();
    EXPECT_EQ(u16(copy), u" 1.5 ");
    EXPECT_NE(copy, value->getRawData());
    delete[] copy;
}

TEST_F(XMLBigDecimalTest, RefusesWhatIsNoDecimal)
{
    struct Case {
        const char16_t* text;
        XMLExcepts::Codes code;
        const char16_t* message;
    };
    // Empty text, blank text and a second point have codes of their own; the other cases share
    // InvalidCharsEncountered. A sign or a point needs at least one digit beside it, and blanks
    // are trimmed at the ends but refused inside. U+3000 and U+00A0 are not XML white space, so
    // they count as invalid characters even at the ends.
    const Case cases[] = {
        { u"", XMLExcepts::EmptyStringEncountered, u" Empty string encountered." },
        { u"  ", XMLExcepts::StringContainsWhitespacesOnly, u" String contains whitespaces only." },
        { u"1.2.3", XMLExcepts::MoreOneDecimalPointsEncountered, u" More than one decimal points encountered." },
        { u"12a", XMLExcepts::InvalidCharsEncountered, u" Invalid chars encountered." },
        { u"1 2", XMLExcepts::InvalidCharsEncountered, u" Invalid chars encountered." },
        { u"--1", XMLExcepts::InvalidCharsEncountered, u" Invalid chars encountered." },
        { u"-", XMLExcepts::InvalidCharsEncountered, u" Invalid chars encountered." },
        { u"+", XMLExcepts::InvalidCharsEncountered, u" Invalid chars encountered." },
        { u".", XMLExcepts::InvalidCharsEncountered, u" Invalid chars encountered." },
        { u"-.", XMLExcepts::InvalidCharsEncountered, u" Invalid chars encountered." },
        { u" + ", XMLExcepts::InvalidCharsEncountered, u" Invalid chars encountered." },
        { u"1e5", XMLExcepts::InvalidCharsEncountered, u" Invalid chars encountered." },
        { u"1,5", XMLExcepts::InvalidCharsEncountered, u" Invalid chars encountered." },
        { u"\u30001\u3000", XMLExcepts::InvalidCharsEncountered, u" Invalid chars encountered." },
        { u"\u00a01", XMLExcepts::InvalidCharsEncountered, u" Invalid chars encountered." },
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy a later
        // one.
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<NumberFormatException>([&] { decimal(c.text); }, c.code, &info))
            << narrow(XStr(c.text));
        EXPECT_EQ(info.message, c.message);
    }
    // A null pointer is reported with the same code as empty text.
    EXPECT_TRUE(throwsCode<NumberFormatException>(
        [] { XMLBigDecimal value(0); }, XMLExcepts::EmptyStringEncountered));
}

// Which white space is trimmed must not follow the locale.
TEST_F(XMLBigDecimalTest, TrimsOnlyXMLWhiteSpaceInAnyLocale)
{
    for (const char* const name : { "C", "C.UTF-8", "de_DE.UTF-8" }) {
        ScopedLocale locale(name);
        // A locale that did not become active is skipped, so the test can still run where one is
        // not installed.
        if (!locale.active())
            continue;
        SCOPED_TRACE(name);
        // U+3000 is a space to wide-character functions in some locales, so a trim built on them
        // would accept this text under one locale and refuse it under another.
        EXPECT_TRUE(throwsCode<NumberFormatException>(
            [] { decimal(u"\u30001.5\u3000"); }, XMLExcepts::InvalidCharsEncountered));
        EXPECT_EQ(u16(decimal(u" 1.5\t")->getIntVal()), u"15");
    }
}

TEST_F(XMLBigDecimalTest, ComparesExactly)
{
    struct Case {
        const char16_t* left;
        const char16_t* right;
        int order;
    };
    // Several pairs differ where a binary number type would lose the difference:
    // 18446744073709551616 is 2 to the 64th, one past an unsigned 64-bit integer, and the 30-digit
    // pair differs in its last digit, beyond the precision of a double. For negative values the
    // order of magnitudes turns round, so -2 is above -10.
    const Case cases[] = {
        { u"1.50", u"1.5", 0 },
        { u"10", u"9.99", 1 },
        { u"-2", u"-10", 1 },
        { u"0.05", u"0.5", -1 },
        { u"-0.05", u"-0.5", 1 },
        { u"0", u"-0.0", 0 },
        { u"+000", u"00.", 0 },
        { u"0", u"0.000001", -1 },
        { u"-0.000001", u"0", -1 },
        { u"-1", u"1", -1 },
        { u"1.5", u"1.49999999999999999999999999999", 1 },
        { u"123456789012345678901234567890", u"123456789012345678901234567891", -1 },
        { u"-123456789012345678901234567890", u"-123456789012345678901234567891", 1 },
        { u"18446744073709551616", u"18446744073709551615", 1 },
        { u"100", u"99.999", 1 },
        { u"0.1", u"0.10000000000000000000000000000000000000000000000000000000000000000000001", -1 },
    };
    for (const Case& c : cases) {
        const auto left = decimal(c.left);
        const auto right = decimal(c.right);
        EXPECT_EQ(XMLBigDecimal::compareValues(left.get(), right.get()), c.order)
            << narrow(XStr(c.left)) << " vs " << narrow(XStr(c.right));
        // Swapping the operands must negate the result, which also covers the opposite order of
        // each pair without listing it.
        EXPECT_EQ(XMLBigDecimal::compareValues(right.get(), left.get()), -c.order);
    }
}

TEST_F(XMLBigDecimalTest, ZerosAllCompareEqual)
{
    const char16_t* const zeros[] = { u"0", u"-0", u"+000", u"0.000", u"-0.0", u"00." };
    for (const char16_t* a : zeros) {
        // Runs over the full 6 by 6 grid, so both orders and the comparison of a spelling with
        // itself are included.
        for (const char16_t* b : zeros)
            EXPECT_EQ(decimal(a)->toCompare(*decimal(b)), 0) << narrow(XStr(a)) << " vs " << narrow(XStr(b));
    }
}

TEST_F(XMLBigDecimalTest, CompareValuesRefusesNull)
{
    const auto one = decimal(u"1");
    ThrownInfo info;
    // Null is refused on either side, so both positions are tried.
    EXPECT_TRUE(throwsCode<NumberFormatException>(
        [&] { XMLBigDecimal::compareValues(one.get(), 0); }, XMLExcepts::NullPointerEncountered, &info));
    EXPECT_EQ(info.message, u" Null pointer encountered.");
    EXPECT_TRUE(throwsCode<NumberFormatException>(
        [&] { XMLBigDecimal::compareValues(0, one.get()); }, XMLExcepts::NullPointerEncountered));
}

// A value read for one check keeps the caller's text and, when its digits
// are short, needs no block of memory.
TEST_F(XMLBigDecimalTest, BorrowedValuesUseTheCallersText)
{
    CountingMemoryManager manager;
    // 64 units: sign, 61 digits, a point and one more digit.
    const XStr text(u"-1234567890123456789012345678901234567890123456789012345678901.5");
    {
        // The pointers are equal because the value reads straight from text, which is declared
        // outside this block and so outlives it. The 62 digits leave out the sign and the point.
        const XMLBigDecimal value(text, &manager, XMLNumber::BorrowText);
        EXPECT_EQ(value.getRawData(), text.get());
        EXPECT_EQ(value.getSign(), -1);
        EXPECT_EQ(value.getTotalDigits(), 62u);
    }
    EXPECT_EQ(manager.allocations(), 0u);
    {
        // These 65 units are one more than the 64 above, and that costs exactly one block. The
        // inner scope destroys the value before live blocks are counted.
        const XMLBigDecimal value(XStr(u"12345678901234567890123456789012345678901234567890123456789012345"), &manager,
            XMLNumber::BorrowText);
        EXPECT_EQ(manager.allocations(), 1u);
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

// Whatever a constructor took before it failed, it gives back.
TEST_F(XMLBigDecimalTest, FailedConstructionLeavesNothingAllocated)
{
    CountingMemoryManager manager;
    // The first two texts put the offending character after 70 digits, so the failure comes with
    // long text in hand; the third fails on short text.
    const char16_t* const texts[] = {
        u"1234567890123456789012345678901234567890123456789012345678901234567890x",
        u"1234567890123456789012345678901234567890123456789012345678901234567890.1.2",
        u"12x",
    };
    for (const char16_t* text : texts)
        EXPECT_THROW(XMLBigDecimal(XStr(text), &manager), NumberFormatException);
    // Without this check the test would also pass if nothing had ever been allocated, and would
    // then prove nothing about giving back.
    EXPECT_GT(manager.allocations(), 0u);
    EXPECT_EQ(manager.liveBlocks(), 0u);
    // From here the failure comes from the manager and not from the text, which is a valid number.
    // The std::bad_alloc must reach the caller unchanged, again with no block left behind.
    manager.failAfter(1);
    EXPECT_THROW(XMLBigDecimal(XStr(u"1234567890123456789012345678901234567890123456789012345678901234567890"),
                     &manager),
        std::bad_alloc);
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
