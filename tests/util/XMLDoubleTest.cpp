/*
 * Tests how XMLDouble and XMLFloat read, refuse, order and print numbers, mostly through their
 * common base class. The helper read() builds one or the other from a text, and the tests then
 * look at its kind, value, sign and strings or pass two of them to compareValues. Out-of-range
 * numbers are not refused but converted to an infinity or to zero, and the number remembers that
 * this happened. The later tests cover independence from the locale and the two ways of holding a
 * text: a private copy, or a borrowed pointer that the caller must keep alive.
 */
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/XMLDouble.hpp>
#include <tolvar/util/XMLFloat.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ScopedLocale.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

namespace tolvar::test {
namespace {

using XMLDoubleTest = LibraryFixture;
using Kind = XMLAbstractDoubleFloat::LiteralType;

// The local units are destroyed on return, so the number must own its text, which is what
// construction without BorrowText gives. Refusals are thrown from here to the caller.
std::unique_ptr<XMLAbstractDoubleFloat> read(const char16_t* text, const bool asFloat)
{
    const XStr units(text);
    if (asFloat)
        return std::unique_ptr<XMLAbstractDoubleFloat>(new XMLFloat(units));
    return std::unique_ptr<XMLAbstractDoubleFloat>(new XMLDouble(units));
}

const double kInf = std::numeric_limits<double>::infinity();

TEST_F(XMLDoubleTest, ReadsNumbersAndSpecialValues)
{
    // One text with the results expected of it. value is checked for normal and converted numbers
    // alone, so the 0.0 in the rows for INF and NaN has no meaning.
    struct Case {
        const char16_t* text;
        bool asFloat;
        Kind kind;
        double value;
        // Zero is expected for zeros written without an exponent, whatever their sign. 0e5 has
        // sign 1, and a number that underflows keeps the sign it was written with, so -1e-400 has
        // -1.
        int sign;
        bool converted;
        // The text as written, white space included. If the number was converted, what it became
        // follows in brackets, as in 1e400 (INF).
        const char16_t* formatted;
    };
    // The same text can differ by type: 3.5e38 is an ordinary double but exceeds the largest
    // float, about 3.4028235e38, and becomes INF. 1e-39 is still a subnormal float and stays as it
    // is, while 1e-46 is too small for one and becomes 0. Rounding does not count as conversion:
    // 16777217 is 2^24 + 1, which a float cannot hold, so it reads as 16777216 with converted
    // false.
    const Case cases[] = {
        { u"INF", false, Kind::POS_INF, 0.0, 1, false, u"INF" },
        { u" INF ", false, Kind::POS_INF, 0.0, 1, false, u" INF " },
        { u"-INF", false, Kind::NEG_INF, 0.0, -1, false, u"-INF" },
        { u"\tNaN\n", false, Kind::NOT_A_NUMBER, 0.0, 1, false, u"\tNaN\n" },
        { u"1.5", false, Kind::NORMAL, 1.5, 1, false, u"1.5" },
        { u"-1.5E2", false, Kind::NORMAL, -150.0, -1, false, u"-1.5E2" },
        { u"+1e+2", false, Kind::NORMAL, 100.0, 1, false, u"+1e+2" },
        { u".5e-1", false, Kind::NORMAL, 0.05, 1, false, u".5e-1" },
        { u"5.", false, Kind::NORMAL, 5.0, 1, false, u"5." },
        { u"0.0", false, Kind::NORMAL, 0.0, 0, false, u"0.0" },
        { u"-0.00", false, Kind::NORMAL, 0.0, 0, false, u"-0.00" },
        { u"+0", false, Kind::NORMAL, 0.0, 0, false, u"+0" },
        { u"00.", false, Kind::NORMAL, 0.0, 0, false, u"00." },
        { u"0e5", false, Kind::NORMAL, 0.0, 1, false, u"0e5" },
        { u"1e400", false, Kind::POS_INF, kInf, 1, true, u"1e400 (INF)" },
        { u"-1e400", false, Kind::NEG_INF, -kInf, -1, true, u"-1e400 (-INF)" },
        { u"1e-400", false, Kind::NORMAL, 0.0, 1, true, u"1e-400 (0)" },
        { u"-1e-400", false, Kind::NORMAL, 0.0, -1, true, u"-1e-400 (0)" },
        { u"1e99999999999999999999", false, Kind::POS_INF, kInf, 1, true, u"1e99999999999999999999 (INF)" },
        { u"1e-99999999999999999999", false, Kind::NORMAL, 0.0, 1, true, u"1e-99999999999999999999 (0)" },
        { u"4.9e-324", false, Kind::NORMAL, 4.9406564584124654e-324, 1, false, u"4.9e-324" },
        { u"1.7976931348623157e308", false, Kind::NORMAL, DBL_MAX, 1, false, u"1.7976931348623157e308" },
        { u"3.5e38", false, Kind::NORMAL, 3.5e38, 1, false, u"3.5e38" },
        { u"0.1", false, Kind::NORMAL, 0.1, 1, false, u"0.1" },
        { u"3.5e38", true, Kind::POS_INF, kInf, 1, true, u"3.5e38 (INF)" },
        { u"-3.5e38", true, Kind::NEG_INF, -kInf, -1, true, u"-3.5e38 (-INF)" },
        { u"3.4028235e38", true, Kind::NORMAL, FLT_MAX, 1, false, u"3.4028235e38" },
        { u"1e-39", true, Kind::NORMAL, static_cast<double>(1e-39f), 1, false, u"1e-39" },
        { u"1e-46", true, Kind::NORMAL, 0.0, 1, true, u"1e-46 (0)" },
        { u"0.1", true, Kind::NORMAL, static_cast<double>(0.1f), 1, false, u"0.1" },
        { u"16777217", true, Kind::NORMAL, 16777216.0, 1, false, u"16777217" },
        { u"NaN", true, Kind::NOT_A_NUMBER, 0.0, 1, false, u"NaN" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(XStr(c.text)) + (c.asFloat ? " as float" : " as double"));
        const auto value = read(c.text, c.asFloat);
        EXPECT_EQ(value->getKind(), c.kind);
        if (c.kind == Kind::NORMAL || c.converted) {
            // Exact equality is intended, because the nearest representable value is expected. It
            // cannot tell -0.0 from 0.0, so the sign is checked separately below.
            EXPECT_EQ(value->getValue(), c.value);
        }
        EXPECT_EQ(value->getSign(), c.sign);
        EXPECT_EQ(value->isDataConverted(), c.converted);
        EXPECT_EQ(u16(value->getRawData()), c.text);
        EXPECT_EQ(u16(value->getFormattedString()), c.formatted);
    }
}

// A number below the normal range must keep its value; if it were flushed to zero, these
// comparisons would give 0 instead of 1. The second one also sets a float against a double, which
// compareValues accepts.
TEST_F(XMLDoubleTest, SubnormalsAreNotZero)
{
    const auto tiny = read(u"4.9e-324", false);
    const auto zero = read(u"0", false);
    EXPECT_EQ(XMLAbstractDoubleFloat::compareValues(tiny.get(), zero.get()), 1);
    const auto floatTiny = read(u"1e-39", true);
    EXPECT_EQ(XMLAbstractDoubleFloat::compareValues(floatTiny.get(), zero.get()), 1);
    EXPECT_FALSE(floatTiny->isDataConverted());
}

// Many of these texts are ones that the C function strtod accepts, such as inf, Infinity, nan and
// 0x1p3, so the reader has to check the characters itself. The special values have one spelling
// each, INF, -INF and NaN, with case and sign as written. An ideographic space (U+3000) is not
// trimmed like a blank, and a full-width digit (U+FF11) is not a digit.
TEST_F(XMLDoubleTest, RefusesWhatIsNoNumber)
{
    struct Case {
        const char16_t* text;
        XMLExcepts::Codes code;
    };
    // Three codes are told apart: nothing at all, white space alone, and anything else that is no
    // number.
    const Case cases[] = {
        { u"", XMLExcepts::EmptyStringEncountered },
        { u"   ", XMLExcepts::StringContainsWhitespacesOnly },
        { u"inf", XMLExcepts::InvalidCharsEncountered },
        { u"+INF", XMLExcepts::InvalidCharsEncountered },
        { u"Infinity", XMLExcepts::InvalidCharsEncountered },
        { u"infinity", XMLExcepts::InvalidCharsEncountered },
        { u"nan", XMLExcepts::InvalidCharsEncountered },
        { u"NAN", XMLExcepts::InvalidCharsEncountered },
        { u"-NaN", XMLExcepts::InvalidCharsEncountered },
        { u"0x1p3", XMLExcepts::InvalidCharsEncountered },
        { u"1,5", XMLExcepts::InvalidCharsEncountered },
        { u"1.5abc", XMLExcepts::InvalidCharsEncountered },
        { u"-", XMLExcepts::InvalidCharsEncountered },
        { u"+", XMLExcepts::InvalidCharsEncountered },
        { u".", XMLExcepts::InvalidCharsEncountered },
        { u"-.", XMLExcepts::InvalidCharsEncountered },
        { u"e5", XMLExcepts::InvalidCharsEncountered },
        { u".e5", XMLExcepts::InvalidCharsEncountered },
        { u"1e", XMLExcepts::InvalidCharsEncountered },
        { u"1e+", XMLExcepts::InvalidCharsEncountered },
        { u"1e5.0", XMLExcepts::InvalidCharsEncountered },
        { u"1.2.3", XMLExcepts::InvalidCharsEncountered },
        { u"--1", XMLExcepts::InvalidCharsEncountered },
        { u"1 2", XMLExcepts::InvalidCharsEncountered },
        { u"1d", XMLExcepts::InvalidCharsEncountered },
        { u"\u30001.5\u3000", XMLExcepts::InvalidCharsEncountered },
        { u"\uff11", XMLExcepts::InvalidCharsEncountered },
    };
    // Both types have to refuse the same texts with the same codes.
    for (const bool asFloat : { false, true }) {
        for (const Case& c : cases) {
            ThrownInfo info;
            EXPECT_TRUE(throwsCode<NumberFormatException>([&] { read(c.text, asFloat); }, c.code, &info))
                << narrow(XStr(c.text)) << (asFloat ? " as float" : " as double");
            if (c.code == XMLExcepts::InvalidCharsEncountered) {
                // The leading space belongs to the message.
                EXPECT_EQ(info.message, u" Invalid chars encountered.");
            }
        }
    }
    // A null pointer is treated like an empty text.
    EXPECT_TRUE(throwsCode<NumberFormatException>([] { XMLDouble value(0); }, XMLExcepts::EmptyStringEncountered));
}

// The reading of a number is the same in every locale: a comma locale's
// point does not make "1.5" fail, nor its white space pass.
TEST_F(XMLDoubleTest, ReadsTheSameInEveryLocale)
{
    ScopedLocale german("de_DE.UTF-8");
    // The test needs an installed German locale, so it is skipped rather than failed where that is
    // absent.
    if (!german.active())
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    // A conversion that followed this locale would stop at the point and read 1.
    EXPECT_EQ(read(u"1.5", false)->getValue(), 1.5);
    EXPECT_EQ(read(u"1.5", true)->getValue(), 1.5);
    // The opposite case: the comma is this locale's decimal point, yet it must still be refused.
    EXPECT_TRUE(throwsCode<NumberFormatException>([] { read(u"1,5", false); }, XMLExcepts::InvalidCharsEncountered));
    EXPECT_TRUE(throwsCode<NumberFormatException>(
        [] { read(u"\u30001.5\u3000", false); }, XMLExcepts::InvalidCharsEncountered));
}

// NaN equals itself here, unlike in IEEE arithmetic, and gives 2, undecided, against anything
// else. 1e400 has been converted to an infinity by the time it is compared, so it equals INF.
TEST_F(XMLDoubleTest, OrdersNumbersAndSpecialValues)
{
    struct Case {
        const char16_t* left;
        const char16_t* right;
        int order;
    };
    const Case cases[] = {
        { u"NaN", u"NaN", 0 },
        { u"NaN", u"5", 2 },
        { u"5", u"NaN", 2 },
        { u"NaN", u"INF", 2 },
        { u"-INF", u"NaN", 2 },
        { u"INF", u"INF", 0 },
        { u"-INF", u"-INF", 0 },
        { u"INF", u"-INF", 1 },
        { u"-INF", u"INF", -1 },
        { u"-INF", u"-1e308", -1 },
        { u"1e308", u"INF", -1 },
        { u"INF", u"1e308", 1 },
        { u"-0", u"0", 0 },
        { u"-0e0", u"0", 0 },
        { u"1.5", u"1.50", 0 },
        { u"2", u"10", -1 },
        { u"1e400", u"INF", 0 },
    };
    for (const Case& c : cases) {
        const auto left = read(c.left, false);
        const auto right = read(c.right, false);
        EXPECT_EQ(XMLAbstractDoubleFloat::compareValues(left.get(), right.get()), c.order)
            << narrow(XStr(c.left)) << " vs " << narrow(XStr(c.right));
    }
    // Comparison works on the rounded values. Floats near 0.1 lie about 7e-9 apart, so 0.1 and
    // 0.100000001 become the same float and compare as equal; as doubles they stay distinct, and
    // the first is less.
    EXPECT_EQ(XMLAbstractDoubleFloat::compareValues(read(u"0.1", true).get(), read(u"0.100000001", true).get()), 0);
    EXPECT_EQ(XMLAbstractDoubleFloat::compareValues(read(u"16777217", true).get(), read(u"16777216", true).get()), 0);
    EXPECT_EQ(XMLAbstractDoubleFloat::compareValues(read(u"0.1", false).get(), read(u"0.100000001", false).get()), -1);

    const auto one = read(u"1", false);
    // A null operand is refused with an exception and is not given an order.
    EXPECT_TRUE(throwsCode<NumberFormatException>(
        [&] { XMLAbstractDoubleFloat::compareValues(one.get(), 0); }, XMLExcepts::NullPointerEncountered));
}

TEST_F(XMLDoubleTest, ValuesForOneCheckAllocateNothing)
{
    CountingMemoryManager manager;
    {
        // Both numbers below borrow this text, so it is declared first and destroyed after them.
        const XStr text(u" -1.25e-3 ");
        const XMLDouble value(text, &manager, XMLNumber::BorrowText);
        const XMLFloat single(text, &manager, XMLNumber::BorrowText);
        // The same pointer, not just the same characters, shows that no copy was made. The
        // surrounding blanks are still in the raw text although the value was read without them.
        EXPECT_EQ(value.getRawData(), text.get());
        EXPECT_EQ(value.getValue(), -1.25e-3);
        EXPECT_EQ(single.getValue(), static_cast<double>(-1.25e-3f));
    }
    // Checked after the block, so it covers construction, reading and destruction of both numbers.
    EXPECT_EQ(manager.allocations(), 0u);
    {
        // Long texts take their working copies from the manager.
        const XStr text(u"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001");
        const XMLDouble value(text, &manager, XMLNumber::BorrowText);
        EXPECT_EQ(value.getValue(), 1e-93);
    }
    // Borrowing spares the copy of the text itself, but a long text still needs working space.
    // This shows that the space came from the given manager, and the next line that it went back.
    EXPECT_GT(manager.allocations(), 0u);
    EXPECT_EQ(manager.liveBlocks(), 0u);
    // A constructor that throws leaves no object whose destructor could clean up, so whatever it
    // took from the manager has to be released on the way out.
    EXPECT_THROW(XMLDouble(XStr(u"1.5x"), &manager), NumberFormatException);
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

// toString() gives the text as written, blanks included and without the (INF) that
// getFormattedString() adds for a converted number. The caller owns the array and releases it with
// delete[].
TEST_F(XMLDoubleTest, ToStringIsAnArrayCopyOfTheText)
{
    const auto value = read(u" 1e400 ", false);
    XMLCh* const copy = value->toString();
    EXPECT_EQ(u16(copy), u" 1e400 ");
    delete[] copy;
}

} // namespace
} // namespace tolvar::test
