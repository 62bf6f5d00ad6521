/*
 * Checks that decimal types keep exact values of any length and apply digit facets, bounds,
 * patterns and enumerations in a fixed order with fixed messages. Most tests are tables: each row
 * gives facets or a type, a text and the expected Outcome, and a loop derives the type into held
 * and compares. Errors that belong to the derivation are caught with outcomeOf around derive, and
 * errors of a value with validated. Broken digit, bound and enumeration rules surface as
 * facetError with code 292, pattern mismatches as valueError with code 231. The later tests cover
 * long derivation chains, agreement between a short check and the full one, and a base that is not
 * a decimal.
 */
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/validators/datatype/DecimalDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"
#include "NumericTestSupport.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tolvar::test {
namespace {

using DecimalDatatypeValidatorTest = DatatypeTest;

// A row with neither facets nor enums checks the base type itself. enums refers to its texts
// without owning them, so rows are written in place in the call that uses them.
struct ValueCase {
    FacetList facets;
    std::initializer_list<const char16_t*> enums;
    const char16_t* value;
    Outcome outcome;
};

// Each row that sets something gets a fresh type derived from base, so no facet leaks from one row
// into the next. derive runs outside validated, which means a row whose derivation throws breaks
// the test instead of matching its Outcome.
void expectValues(Validators& held, DatatypeValidator* base, std::initializer_list<ValueCase> cases)
{
    for (const ValueCase& c : cases) {
        DatatypeValidator* const type = c.facets.size() || c.enums.size() ? derive(held, base, c.facets, c.enums) : base;
        // A null value is a legal row, so the failure text must not try to convert it.
        EXPECT_EQ(validated(*type, c.value), c.outcome) << (c.value ? narrow(XStr(c.value)) : "null");
    }
}

TEST_F(DecimalDatatypeValidatorTest, ValuesMeetDigitFacetsAndEnumerations)
{
    DatatypeValidator* const decimal = held.add(new DecimalDatatypeValidator());
    expectValues(held, decimal,
        {
            { {}, {}, u"  -12.50  ", accepted() },
            { {}, {}, u"123456789012345678901234567890.123456789", accepted() },
            { {}, {}, u"1e5", facetError(292, u" Invalid chars encountered.") },
            { {}, {}, u"-", facetError(292, u" Invalid chars encountered.") },
            { {}, {}, u".", facetError(292, u" Invalid chars encountered.") },
            { {}, {}, u"1.2.3", facetError(292, u" More than one decimal points encountered.") },
            { {}, {}, u"", facetError(292, u" Empty string encountered.") },
            { {}, {}, nullptr, facetError(292, u" Empty string encountered.") },
            { {}, {}, u" \t", facetError(292, u" String contains whitespaces only.") },
            { { { u"fractionDigits", u"2" } }, {}, u"1.230", accepted() },
            { { { u"fractionDigits", u"2" } }, {}, u"1.234",
                facetError(292, u"Value '1.234' with fraction digits '3' exceeds fraction digit facet of '2' ") },
            { { { u"fractionDigits", u"0" } }, {}, u"5.000", accepted() },
            { { { u"totalDigits", u"3" } }, {}, u"0.001", accepted() },
            { { { u"totalDigits", u"3" } }, {}, u"-999", accepted() },
            { { { u"totalDigits", u"3" } }, {}, u"1000",
                facetError(292, u"Value '1000' with total digits '4' exceeds total digit facet of '3' ") },
            { { { u"totalDigits", u"3" } }, {}, u" 10.01 ",
                facetError(292, u"Value ' 10.01 ' with total digits '4' exceeds total digit facet of '3' ") },
            // Fraction digits are checked before total digits.
            { { { u"totalDigits", u"3" }, { u"fractionDigits", u"1" } }, {}, u"12.34",
                facetError(292, u"Value '12.34' with fraction digits '2' exceeds fraction digit facet of '1' ") },
            { {}, { u"1.0" }, u"1", accepted() },
            { {}, { u"1.0" }, u"1.00", accepted() },
            { {}, { u"1.0" }, u"1.01", facetError(292, u"Value '1.01' is not in enumeration ") },
            { {}, { u"-0", u"7" }, u"0.0", accepted() },
            { {}, { u"-0", u"7" }, u"+007.000", accepted() },
            // The pattern sees the text as given, the value is read trimmed.
            { { { u"pattern", u"[0-9]+" } }, {}, u" 12", valueError(231, u"Value ' 12' does not match regular expression facet '[0-9]+'") },
            { { { u"pattern", u"\\s*[0-9]+\\s*" } }, {}, u" 12 ", accepted() },
            { { { u"pattern", u"[0-9]+" } }, {}, u"1x", valueError(231) },
            { { { u"pattern", u"(" } }, {}, u"1", valueError(292) },
        });
}

// Covers a facet's own value, before any text is validated. A number that cannot be read gives 182
// or 183, and one that is read but out of range gives 184 or 185. 99999999999 falls in the first
// group because it does not fit in 32 bits.
TEST_F(DecimalDatatypeValidatorTest, DigitFacetsAreReadAndChecked)
{
    DatatypeValidator* const decimal = held.add(new DecimalDatatypeValidator());
    struct Case {
        FacetList facets;
        Outcome outcome;
    };
    // totalDigits must be at least 1, while fractionDigits may be 0. Together, totalDigits may
    // equal fractionDigits, as 3 and 3 do, although the message for 2 and 3 says "greater than".
    // Unreadable bounds have a code for each facet, 178 to 181.
    const Case cases[] = {
        { { { u"totalDigits", u"0" } }, facetError(184, u"TotalDigit Value '0' must be a PositiveInteger") },
        { { { u"totalDigits", u"-3" } }, facetError(184) },
        { { { u"totalDigits", u"x" } }, facetError(182, u"TotalDigit Value 'x' is invalid") },
        { { { u"totalDigits", u"99999999999" } }, facetError(182) },
        { { { u"totalDigits", u"" } }, facetError(182) },
        { { { u"fractionDigits", u"-1" } }, facetError(185, u"FractionDigit Value '-1' must be a nonNegativeInteger") },
        { { { u"fractionDigits", u"1.5" } }, facetError(183, u"FractionDigit Value '1.5' is invalid") },
        { { { u"fractionDigits", u"0" } }, accepted() },
        { { { u"totalDigits", u"2" }, { u"fractionDigits", u"3" } },
            facetError(192, u"TotalDigit value '2' must be greater than FractionDigit value '3'") },
        { { { u"totalDigits", u"3" }, { u"fractionDigits", u"3" } }, accepted() },
        { { { u"length", u"3" } }, facetError(164, u"Invalid Facet Tag 'length'") },
        { { { u"whiteSpace", u"collapse" } }, facetError(164, u"Invalid Facet Tag 'whiteSpace'") },
        { { { u"maxInclusive", u"abc" } }, facetError(178, u"MaxInclusive 'abc' is invalid") },
        { { { u"maxExclusive", u"1e3" } }, facetError(179, u"MaxExclusive '1e3' is invalid") },
        { { { u"minInclusive", u"" } }, facetError(180, u"MinInclusive '' is invalid") },
        { { { u"minExclusive", u"-" } }, facetError(181, u"MinExclusive '-' is invalid") },
        { { { u"fixed", u"x" } }, facetError(226, u"internal Error: fixed") },
        { { { u"fixed", u"-1" } }, facetError(226) },
    };
    // derive is called inside the lambda, so that an exception from it becomes the Outcome to
    // compare.
    for (const Case& c : cases)
        EXPECT_EQ(outcomeOf([&] { derive(held, decimal, c.facets); }), c.outcome) << c.outcome;
}

// Digit limits of a derived type may be equal to or smaller than the base's, and once a facet is
// fixed only the equal value is left. The fixed facet is a sum of flags written in decimal: 512 +
// 1024 = 1536 fixes both digit facets.
TEST_F(DecimalDatatypeValidatorTest, DigitFacetsMayOnlyTightenTheBase)
{
    DatatypeValidator* const decimal = held.add(new DecimalDatatypeValidator());
    DatatypeValidator* const digits = derive(held, decimal, { { u"totalDigits", u"5" }, { u"fractionDigits", u"2" } });
    // totalDigits 0x200 and fractionDigits 0x400 fixed.
    DatatypeValidator* const fixed =
        derive(held, decimal, { { u"totalDigits", u"3" }, { u"fractionDigits", u"2" }, { u"fixed", u"1536" } });
    struct Case {
        DatatypeValidator* base;
        FacetList facets;
        Outcome outcome;
    };
    // Against the fixed base, a totalDigits of 4 gives 213 and not 220, so loosening is reported
    // ahead of the fixed rule. The base with only totalDigits 2 has no fraction limit to compare
    // with, so a fractionDigits of 3 is held against its total instead and gives 214.
    const Case cases[] = {
        { digits, { { u"totalDigits", u"6" } },
            facetError(213, u"totalDigit value '6' must be less than or equal to base's totalDigit value '5'") },
        { digits, { { u"totalDigits", u"4" } }, accepted() },
        { digits, { { u"fractionDigits", u"3" } },
            facetError(215, u"fractDigit value '3' must be less than or equal to base's fractDigit value '2'") },
        { digits, { { u"fractionDigits", u"1" } }, accepted() },
        { derive(held, decimal, { { u"totalDigits", u"2" } }), { { u"fractionDigits", u"3" } },
            facetError(214, u"fractDigit value '3' must be less than or equal to base's totalDigit value '2'") },
        { fixed, { { u"totalDigits", u"2" } },
            facetError(220, u"totalDigit '2' must be equal to base's totalDigit '3'  , fixed") },
        { fixed, { { u"totalDigits", u"4" } }, facetError(213) },
        { fixed, { { u"totalDigits", u"3" } }, accepted() },
        { fixed, { { u"fractionDigits", u"1" } },
            facetError(221, u"fractDigit '1' must be equal to base's fractDigit '2' , fixed") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcomeOf([&] { derive(held, c.base, c.facets); }), c.outcome) << c.outcome;

    // A derived type inherits the digit facets it does not set.
    DatatypeValidator* const bounded = derive(held, digits, { { u"maxInclusive", u"999" } });
    // The cast is unchecked and relies on a type derived from a decimal being a decimal too.
    auto* const decimalType = static_cast<DecimalDatatypeValidator*>(bounded);
    EXPECT_EQ(decimalType->getTotalDigits(), 5u);
    EXPECT_EQ(decimalType->getFractionDigits(), 2u);
    // Only inherited limits can refuse this text: it is far below 999 but has three fraction
    // digits against two.
    EXPECT_EQ(validated(*bounded, u"1.234"), facetError(292));
    // Sits exactly on both inherited limits, with five digits of which two are fraction, and just
    // under the bound.
    EXPECT_EQ(validated(*bounded, u"998.99"), accepted());
    // The fixed flag itself is inherited, not just the value it protects, so a grandchild cannot
    // tighten totalDigits either.
    DatatypeValidator* const underFixed = derive(held, fixed, { { u"maxInclusive", u"9" } });
    EXPECT_EQ(underFixed->getFixed() & DatatypeValidator::FACET_TOTALDIGITS, DatatypeValidator::FACET_TOTALDIGITS);
}

// The integer types are plain decimals narrowed by a pattern, a fraction limit and bounds. The
// kind of error tells which rule spoke: 1.0, a leading blank and the empty text fail the pattern
// with 231, because it sees the raw text, while a whole number out of range fails a bound with
// 292.
TEST_F(DecimalDatatypeValidatorTest, IntegerTypesAreRestrictedDecimals)
{
    const IntegerFamily family(held);
    struct Case {
        DatatypeValidator* type;
        const char16_t* value;
        Outcome outcome;
    };
    // Rows for limited types sit on a limit or one step past it, such as 18446744073709551615,
    // which is 2^64 - 1, and the number after it. The unbounded types take numbers far beyond 64
    // bits. -0 counts as 0, so nonNegativeInteger takes it and negativeInteger, whose maximum is
    // -1, does not.
    const Case cases[] = {
        { family.integer, u"1.0", valueError(231, u"Value '1.0' does not match regular expression facet '[+\\-]?[0-9]+'") },
        { family.integer, u"007", accepted() },
        { family.integer, u"-0", accepted() },
        { family.integer, u"+123456789012345678901234567890", accepted() },
        { family.integer, u" 1", valueError(231) },
        { family.integer, u"", valueError(231) },
        { family.nonNegativeInteger, u"-0", accepted() },
        { family.nonNegativeInteger, u"-1",
            facetError(292, u"Value '-1' must be greater than or equal to MinInclusive '0' ") },
        { family.positiveInteger, u"0", facetError(292, u"Value '0' must be greater than or equal to MinInclusive '1' ") },
        { family.positiveInteger, u"1", accepted() },
        { family.nonPositiveInteger, u"1", facetError(292, u"Value '1' must be less than or equal to MaxInclusive '0' ") },
        { family.negativeInteger, u"-0", facetError(292, u"Value '-0' must be less than or equal to MaxInclusive '-1' ") },
        { family.negativeInteger, u"-99999999999999999999999", accepted() },
        { family.unsignedLong, u"18446744073709551615", accepted() },
        { family.unsignedLong, u"18446744073709551616",
            facetError(292, u"Value '18446744073709551616' must be less than or equal to MaxInclusive '18446744073709551615' ") },
        { family.longType, u"-9223372036854775808", accepted() },
        { family.longType, u"-9223372036854775809",
            facetError(292, u"Value '-9223372036854775809' must be greater than or equal to MinInclusive '-9223372036854775808' ") },
        { family.intType, u"2147483647", accepted() },
        { family.intType, u"2147483648", facetError(292) },
        { family.intType, u"-2147483648", accepted() },
        { family.intType, u"1.5", valueError(231) },
        { family.shortType, u"-32769", facetError(292) },
        { family.byteType, u"127", accepted() },
        { family.byteType, u"-129", facetError(292, u"Value '-129' must be greater than or equal to MinInclusive '-128' ") },
        { family.unsignedInt, u"4294967296", facetError(292) },
        { family.unsignedShort, u"65535", accepted() },
        { family.unsignedByte, u"256", facetError(292, u"Value '256' must be less than or equal to MaxInclusive '255' ") },
        { family.unsignedByte, u"-1", facetError(292, u"Value '-1' must be greater than or equal to MinInclusive '0' ") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(validated(*c.type, c.value), c.outcome) << narrow(XStr(c.value));

    // Each type inherits its base's digit facet and states its own bounds.
    EXPECT_EQ(static_cast<DecimalDatatypeValidator*>(family.byteType)->getFractionDigits(), 0u);
    // The inherited facet is also marked as defined, which makes the 0 above a limit in force.
    EXPECT_TRUE(family.byteType->getFacetsDefined() & DatatypeValidator::FACET_FRACTIONDIGITS);
}

// An unreadable operand on either side throws here, unlike the date types, whose compare answers
// -1.
TEST_F(DecimalDatatypeValidatorTest, CompareIsExactAndRefusesNonDecimals)
{
    DecimalDatatypeValidator decimal;
    EXPECT_EQ(decimal.compare(XStr(u"1.50"), XStr(u"1.5")), 0);
    // The sign reverses the order of the digits: 2 is less than 10, but -2 is greater than -10.
    EXPECT_EQ(decimal.compare(XStr(u"-2"), XStr(u"-10")), 1);
    // Both have the digits 5 after leading zeros are dropped, so the position of the decimal point
    // must decide.
    EXPECT_EQ(decimal.compare(XStr(u"0.05"), XStr(u"0.5")), -1);
    // The operands differ only in the last of their many digits; converted to double they would be
    // equal.
    EXPECT_EQ(decimal.compare(XStr(u"100000000000000000000000000001"), XStr(u"100000000000000000000000000002")), -1);
    EXPECT_THROW(decimal.compare(XStr(u"1"), XStr(u"abc")), NumberFormatException);
    EXPECT_THROW(decimal.compare(XStr(u"-"), XStr(u"1")), NumberFormatException);
}

// Enumeration members are tested when the type is derived, first against the base and then against
// the new type's own facets, and the two failures have different codes.
TEST_F(DecimalDatatypeValidatorTest, EnumerationsAreCheckedAgainstBaseAndOwnFacets)
{
    DatatypeValidator* const decimal = held.add(new DecimalDatatypeValidator());
    DatatypeValidator* const small = derive(held, decimal, { { u"maxInclusive", u"10" } });
    // 11 is over the base's maximum of 10. The unreadable x on the next check gives the same code,
    // since it is not in the base's value space either.
    EXPECT_EQ(outcomeOf([&] { derive(held, small, {}, { u"5", u"11" }); }),
        facetError(174, u"Value of enumeration = '11' must be from the value space of base"));
    EXPECT_EQ(outcomeOf([&] { derive(held, small, {}, { u"5", u"x" }); }), facetError(174));
    // A text the base takes but this type's own facets refuse.
    EXPECT_EQ(outcomeOf([&] { derive(held, small, { { u"maxInclusive", u"6" } }, { u"5", u"7" }); }),
        facetError(292, u"Value '7' must be less than or equal to MaxInclusive '6' "));

    // Members match by value, so 2.50 is found as 2.5, but getEnumString gives back the texts as
    // they were written.
    DatatypeValidator* const listed = derive(held, small, {}, { u"1", u"2.5" });
    EXPECT_EQ(validated(*listed, u"2.50"), accepted());
    EXPECT_EQ(validated(*listed, u"3"), facetError(292, u"Value '3' is not in enumeration "));
    const RefArrayVectorOf<XMLCh>* const texts = listed->getEnumString();
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(u16(texts->elementAt(1)), u"2.5");

    // A type without a base keeps its enumeration as text only.
    DecimalDatatypeValidator* const rootless =
        held.add(new DecimalDatatypeValidator(0, 0, makeEnums({ u"abc" }), 0, XMLPlatformUtils::fgMemoryManager));
    // abc is no decimal, yet construction does not object and the list does not restrict values:
    // 12 is accepted below without being in it.
    EXPECT_EQ(u16(rootless->getEnumString()->elementAt(0)), u"abc");
    EXPECT_EQ(validated(*rootless, u"12"), accepted());
}

// Every pattern up the chain applies, the root's first, however long the
// chain and however small the stack.
TEST_F(DecimalDatatypeValidatorTest, EveryPatternUpTheChainApplies)
{
    DatatypeValidator* const decimal = held.add(new DecimalDatatypeValidator());
    // The level without a pattern in the middle of this chain must not cut off the patterns above
    // it.
    DatatypeValidator* const digits = derive(held, decimal, { { u"pattern", u"[0-9]+" } });
    DatatypeValidator* const bounded = derive(held, digits, { { u"maxInclusive", u"999" } });
    DatatypeValidator* const low = derive(held, bounded, { { u"pattern", u"[0-5]+" } });
    // 7 meets the topmost pattern and fails only this type's own.
    EXPECT_EQ(validated(*low, u"7"), valueError(231, u"Value '7' does not match regular expression facet '[0-5]+'"));
    // The letter fails both patterns, so the message shows which one was tried first: the one
    // nearest the root.
    EXPECT_EQ(validated(*low, u"a"), valueError(231, u"Value 'a' does not match regular expression facet '[0-9]+'"));
    EXPECT_EQ(validated(*low, u"55"), accepted());
    // Passes both patterns and is then refused by the bound of 999 inherited from the middle
    // level.
    EXPECT_EQ(validated(*low, u"5555"), facetError(292));

    DatatypeValidator* deep = low;
    // Even levels add [0-4]+ and odd levels [0-5]+. The last level is 2999, so the deepest type's
    // own pattern is [0-5]+, and a refusal by [0-4]+ has to come from further up.
    for (int level = 0; level < 3000; ++level)
        deep = derive(held, deep, { { u"pattern", level % 2 ? u"[0-5]+" : u"[0-4]+" } });
    // Only the validation runs on the small stack, the chain being built beforehand. A check that
    // recursed once for each level would need thousands of frames here.
    runOnSmallStack([&] {
        EXPECT_EQ(validated(*deep, u"44"), accepted());
        // 5 passes [0-9]+ and the [0-5]+ of low, then fails at level 0, the first with [0-4]+.
        EXPECT_EQ(validated(*deep, u"5"), valueError(231, u"Value '5' does not match regular expression facet '[0-4]+'"));
        // 9 stops earlier, at low, so the message names the other pattern.
        EXPECT_EQ(validated(*deep, u"9"), valueError(231, u"Value '9' does not match regular expression facet '[0-5]+'"));
        // Made of digits that every pattern accepts, so the whole chain is walked before the bound
        // of 999 refuses it.
        EXPECT_EQ(validated(*deep, u"1000"), facetError(292));
    });
}

// Types whose only patterns are the integer types' have short values
// checked without the full reading; the answer is the full check's. Each
// pair below differs only in a pattern that means the same and takes the
// full check.
TEST_F(DecimalDatatypeValidatorTest, QuickChecksAgreeWithTheFullCheck)
{
    const IntegerFamily family(held);
    DatatypeValidator* const decimal = family.decimal;
    // Matches any text used here. The dot alone leaves out line breaks, which \s adds.
    const char16_t* const anything = u"(.|\\s)*";
    // The same set of texts as the integer types' [+\-]?[0-9]+, with the sign characters swapped
    // so that the pattern string differs.
    const char16_t* const integerAgain = u"[\\-+]?[0-9]+";
    // Rebuilds an integer type in two steps, fraction limit and pattern first and bounds second,
    // so that values meet the same limits as in the family type it is paired with.
    const auto integerChain = [&](FacetList bounds) {
        DatatypeValidator* const integer =
            derive(held, decimal, { { u"fractionDigits", u"0" }, { u"pattern", integerAgain } });
        return derive(held, integer, bounds);
    };
    // The first of each pair is the type eligible for the short check and the second its
    // equivalent on the full one. A change to the bounds or digits of one side has to be made on
    // the other as well, or the comparison loses its meaning.
    const std::pair<DatatypeValidator*, DatatypeValidator*> pairs[] = {
        { derive(held, decimal, {}), derive(held, decimal, { { u"pattern", anything } }) },
        { derive(held, decimal, { { u"totalDigits", u"5" }, { u"fractionDigits", u"2" } }),
            derive(held, decimal, { { u"totalDigits", u"5" }, { u"fractionDigits", u"2" }, { u"pattern", anything } }) },
        { derive(held, decimal, { { u"maxInclusive", u"1000" }, { u"minExclusive", u"-5" } }),
            derive(held, decimal, { { u"maxInclusive", u"1000" }, { u"minExclusive", u"-5" }, { u"pattern", anything } }) },
        { derive(held, decimal, { { u"maxExclusive", u"10" }, { u"minInclusive", u"0" }, { u"totalDigits", u"2" } }),
            derive(held, decimal,
                { { u"maxExclusive", u"10" }, { u"minInclusive", u"0" }, { u"totalDigits", u"2" }, { u"pattern", anything } }) },
        { family.intType, integerChain({ { u"maxInclusive", u"2147483647" }, { u"minInclusive", u"-2147483648" } }) },
        { family.longType,
            integerChain({ { u"maxInclusive", u"9223372036854775807" }, { u"minInclusive", u"-9223372036854775808" } }) },
        { family.byteType, integerChain({ { u"maxInclusive", u"127" }, { u"minInclusive", u"-128" } }) },
        { family.nonNegativeInteger, integerChain({ { u"minInclusive", u"0" } }) },
        { family.unsignedLong, integerChain({ { u"minInclusive", u"0" }, { u"maxInclusive", u"18446744073709551615" } }) },
    };

    // The seed is a constant and the output of mt19937 is laid down by the standard, so every run
    // tries the same texts and a failure can be repeated.
    std::mt19937 random(2301);
    // Zero is listed four times and the point twice, which makes leading zeros, trailing zeros and
    // doubled points frequent. The blank, the tab and e bring in texts that need trimming or are
    // refused.
    const char16_t alphabet[] = u"0000123456789+-.. e\t";
    // Picked around the places where a short reading could go wrong: numbers of 18 and 19 digits,
    // values on either side of the signed 64, 32 and 8 bit limits, long runs of leading zeros,
    // lone signs and points, and blanks at either end.
    const std::u16string fixedTexts[] = { u"", u"0", u"-0", u"+0", u"00", u"000000000000000000001", u"9999999999999999999",
        u"-9223372036854775808", u"9223372036854775807", u"9223372036854775808", u"127", u"128", u"-128", u"-129",
        u"2147483647", u"2147483648", u"1000", u"1000.0", u"999.99", u"-5", u"-4.999", u"10", u"9.5", u"99.5",
        u"123456789012345678", u"1234567890123456789", u".5", u"5.", u".", u"-", u"+", u" 1", u"1 ", u"1e5" };
    std::vector<std::u16string> texts(std::begin(fixedTexts), std::end(fixedTexts));
    for (int i = 0; i < 5000; ++i) {
        std::u16string text;
        // Lengths run from 0 to 21, so empty texts occur, as do numbers longer than the 20 digits
        // of the largest unsigned 64 bit value.
        const unsigned int length = random() % 22;
        for (unsigned int j = 0; j < length; ++j)
            text.push_back(alphabet[random() % (sizeof(alphabet) / sizeof(alphabet[0]) - 1)]);
        // The index above is taken modulo the array size less one, 20, which keeps the terminating
        // null out of the texts.
        texts.push_back(text);
    }
    for (const auto& pair : pairs) {
        for (const std::u16string& text : texts) {
            // Both types get the same text, and their outcomes must agree in kind, code and
            // message, apart from the pattern that a 231 message quotes.
            const Outcome quick = validated(*pair.first, text.c_str());
            const Outcome full = validated(*pair.second, text.c_str());
            // The two patterns are written differently.
            const Outcome expected = full.code == 231 ? valueError(231) : full;
            // An ASSERT, so the test ends at the first disagreement instead of reporting thousands
            // that may share one cause.
            ASSERT_EQ(quick, expected) << narrow(XStr(text.c_str()));
        }
    }
}

// A base of another kind checks values its own way and lends no bounds.
TEST_F(DecimalDatatypeValidatorTest, BaseOfAnotherKindOnlyChecksValues)
{
    const StringChain strings(held);
    DatatypeValidator* const shortText = derive(held, strings.string, { { u"maxLength", u"3" } });
    // Built through the constructor, which takes the base as an argument, because deriving from
    // the string type would not give a decimal.
    DecimalDatatypeValidator* const decimal = held.add(new DecimalDatatypeValidator(
        shortText, makeFacets({ { u"maxInclusive", u"500" } }), 0, 0, XMLPlatformUtils::fgMemoryManager));
    EXPECT_EQ(validated(*decimal, u"12"), accepted());
    // Breaks both rules, four characters against three and 1234 against 500. The length error
    // shows that the base is asked first.
    EXPECT_EQ(validated(*decimal, u"1234"), valueError(234));
    // Three characters satisfy the base, so this type's own bound gets to refuse the value.
    EXPECT_EQ(validated(*decimal, u"600"), facetError(292));
}

} // namespace
} // namespace tolvar::test
