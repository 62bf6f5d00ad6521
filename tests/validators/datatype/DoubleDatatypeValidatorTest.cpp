/*
 * Runs the double and float validators through shared tables to show that they take the same
 * facets and report the same errors, then through cases where their range and precision part.
 * Twins creates one validator of each kind in held, and the loops derive from both with identical
 * facets. Many of the expectations follow from how text becomes a binary number: a value too large
 * turns into INF, one too small into 0, and messages add the converted value in parentheses when
 * that happens. NaN equals itself but has no order against other numbers, which decides the
 * results for bounds, enumerations and derivation alike.
 */
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/validators/datatype/DoubleDatatypeValidator.hpp>
#include <tolvar/validators/datatype/FloatDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using DoubleDatatypeValidatorTest = DatatypeTest;

// The double and float types, which take the same facets and give the
// same errors.
struct Twins {
    // held takes charge of both validators, so Twins keeps plain pointers and has nothing to
    // release. They stay usable for as long as held keeps them.
    explicit Twins(Validators& held)
        : doubleType(held.add(new DoubleDatatypeValidator()))
        , floatType(held.add(new FloatDatatypeValidator()))
    {
    }
    DatatypeValidator* doubleType;
    DatatypeValidator* floatType;
};

TEST_F(DoubleDatatypeValidatorTest, TakesOnlyBoundEnumerationAndPatternFacets)
{
    const Twins twins(held);
    EXPECT_EQ(twins.doubleType->getType(), DatatypeValidator::Double);
    EXPECT_EQ(twins.floatType->getType(), DatatypeValidator::Float);
    struct Case {
        FacetList facets;
        Outcome outcome;
    };
    // An order that does not exist counts as a broken one: a minimum of NaN under a maximum of 10
    // gives 191. NaN against NaN is equal, and equal exclusive bounds are allowed, so that pair is
    // accepted. The infinities are spelled INF and -INF; lower case inf is not a number here.
    const Case cases[] = {
        { { { u"totalDigits", u"3" } }, facetError(164, u"Invalid Facet Tag 'totalDigits'") },
        { { { u"fractionDigits", u"0" } }, facetError(164, u"Invalid Facet Tag 'fractionDigits'") },
        { { { u"length", u"1" } }, facetError(164) },
        { { { u"maxInclusive", u"abc" } }, facetError(178, u"MaxInclusive 'abc' is invalid") },
        { { { u"minInclusive", u"1,5" } }, facetError(180) },
        { { { u"maxExclusive", u"inf" } }, facetError(179) },
        { { { u"minExclusive", u"" } }, facetError(181) },
        { { { u"maxInclusive", u"INF" }, { u"minInclusive", u"-INF" }, { u"pattern", u".*" } }, accepted() },
        { { { u"minInclusive", u"NaN" }, { u"maxInclusive", u"10" } },
            facetError(191, u"maxInclusive value '10' must be greater than minInclusive value 'NaN'") },
        { { { u"minExclusive", u"NaN" }, { u"maxExclusive", u"NaN" } }, accepted() },
        { { { u"minExclusive", u"1" }, { u"maxInclusive", u"NaN" } }, facetError(190) },
    };
    for (DatatypeValidator* const base : { twins.doubleType, twins.floatType }) {
        for (const Case& c : cases)
            EXPECT_EQ(outcomeOf([&] { derive(held, base, c.facets); }), c.outcome) << c.outcome;
    }
}

TEST_F(DoubleDatatypeValidatorTest, ValuesMeetBoundsAndEnumerations)
{
    const Twins twins(held);
    struct Case {
        FacetList facets;
        std::initializer_list<const char16_t*> enums;
        const char16_t* value;
        Outcome outcome;
    };
    // NaN fails each of the four kinds of bound but matches a NaN in an enumeration. 1e400 is too
    // large for either type and becomes INF, so as an exclusive maximum it still refuses INF
    // itself. -0 and 0 are equal, which admits -0 under an inclusive maximum of 0 and refuses -0.0
    // under an exclusive one. 3e38 is used as a large value because it still fits in a float.
    const Case cases[] = {
        { {}, {}, u" 1.5e3 ", accepted() },
        { {}, {}, u"-INF", accepted() },
        { {}, {}, u"inf", facetError(292, u" Invalid chars encountered.") },
        { {}, {}, u"1.5abc", facetError(292, u" Invalid chars encountered.") },
        { {}, {}, u"-", facetError(292, u" Invalid chars encountered.") },
        { {}, {}, u"", facetError(292, u" Empty string encountered.") },
        { {}, {}, nullptr, facetError(292, u" Empty string encountered.") },
        { {}, {}, u" \n", facetError(292, u" String contains whitespaces only.") },
        { { { u"maxExclusive", u"1e400" } }, {}, u"3e38", accepted() },
        { { { u"maxExclusive", u"1e400" } }, {}, u"INF",
            facetError(292, u"Value 'INF' must be less than MaxExclusive '1e400 (INF)' ") },
        { { { u"maxInclusive", u"10" } }, {}, u"NaN",
            facetError(292, u"Value 'NaN' must be less than or equal to MaxInclusive '10' ") },
        { { { u"minInclusive", u"0" } }, {}, u"NaN",
            facetError(292, u"Value 'NaN' must be greater than or equal to MinInclusive '0' ") },
        { { { u"maxExclusive", u"10" } }, {}, u"NaN", facetError(292, u"Value 'NaN' must be less than MaxExclusive '10' ") },
        { { { u"minExclusive", u"0" } }, {}, u"NaN", facetError(292, u"Value 'NaN' must be greater than MinExclusive '0' ") },
        { { { u"minInclusive", u"-INF" } }, {}, u"INF", accepted() },
        { { { u"minInclusive", u"-INF" } }, {}, u"-INF", accepted() },
        { { { u"minExclusive", u"-INF" } }, {}, u"-INF",
            facetError(292, u"Value '-INF' must be greater than MinExclusive '-INF' ") },
        { { { u"minExclusive", u"-INF" } }, {}, u"-3e38", accepted() },
        { { { u"maxInclusive", u"0" } }, {}, u"-0", accepted() },
        { { { u"maxExclusive", u"0" } }, {}, u"-0.0", facetError(292) },
        { {}, { u"NaN", u"1" }, u"NaN", accepted() },
        { {}, { u"NaN", u"1" }, u"1.0", accepted() },
        { {}, { u"0" }, u"-0", accepted() },
        { {}, { u"0" }, u"0.0", accepted() },
        { {}, { u"0" }, u"1", facetError(292, u"Value '1' is not in enumeration ") },
        { {}, { u"0" }, u"NaN", facetError(292, u"Value 'NaN' is not in enumeration ") },
        { { { u"pattern", u"[0-9.]+" } }, {}, u"1e5", valueError(231, u"Value '1e5' does not match regular expression facet '[0-9.]+'") },
        { { { u"pattern", u"[0-9.]+" } }, {}, u"1.", accepted() },
    };
    // One table serves both types, so a row may only hold texts whose result does not depend on
    // the width of the type.
    for (DatatypeValidator* const base : { twins.doubleType, twins.floatType }) {
        for (const Case& c : cases) {
            // Rows that set nothing test the built-in type directly, the others a type derived for
            // that row alone.
            DatatypeValidator* const type = c.facets.size() || c.enums.size() ? derive(held, base, c.facets, c.enums) : base;
            EXPECT_EQ(validated(*type, c.value), c.outcome)
                << (c.value ? narrow(XStr(c.value)) : "null") << (base == twins.floatType ? " as float" : " as double");
        }
    }
}

// Where the two ranges differ.
TEST_F(DoubleDatatypeValidatorTest, FloatValuesHaveTheFloatRange)
{
    const Twins twins(held);
    // The largest float is about 3.4028e38, so 3.4e38 is finite in both types, while 3.5e38
    // becomes INF as a float and stays an ordinary number as a double. Both refuse it, and only
    // the float's message shows (INF).
    DatatypeValidator* const floatMax = derive(held, twins.floatType, { { u"maxInclusive", u"3.4e38" } });
    DatatypeValidator* const doubleMax = derive(held, twins.doubleType, { { u"maxInclusive", u"3.4e38" } });
    EXPECT_EQ(validated(*floatMax, u"3.5e38"),
        facetError(292, u"Value '3.5e38 (INF)' must be less than or equal to MaxInclusive '3.4e38' "));
    EXPECT_EQ(validated(*doubleMax, u"3.5e38"),
        facetError(292, u"Value '3.5e38' must be less than or equal to MaxInclusive '3.4e38' "));
    EXPECT_EQ(validated(*floatMax, u"3.4e38"), accepted());
    // The bound overflows to INF, which leaves room for every finite double, up to the largest at
    // 1.7976931348623157e308.
    DatatypeValidator* const belowInfinity = derive(held, twins.doubleType, { { u"maxExclusive", u"1e400" } });
    EXPECT_EQ(validated(*belowInfinity, u"1e300"), accepted());
    EXPECT_EQ(validated(*belowInfinity, u"1.7976931348623157e308"), accepted());

    // Subnormal floats are numbers; what rounds to zero is zero.
    DatatypeValidator* const floatPositive = derive(held, twins.floatType, { { u"minExclusive", u"0" } });
    // 1e-39 lies below the smallest normal float, about 1.2e-38, but is kept as a subnormal and so
    // is still greater than 0. 1e-46 is less than half the smallest subnormal, about 1.4e-45, and
    // rounds to 0.
    EXPECT_EQ(validated(*floatPositive, u"1e-39"), accepted());
    EXPECT_EQ(validated(*floatPositive, u"1e-46"),
        facetError(292, u"Value '1e-46 (0)' must be greater than MinExclusive '0' "));
    DatatypeValidator* const doublePositive = derive(held, twins.doubleType, { { u"minExclusive", u"0" } });
    // The smallest positive double. 1e-400 on the next check is far below it and becomes 0, which
    // an exclusive minimum of 0 refuses.
    EXPECT_EQ(validated(*doublePositive, u"4.9e-324"), accepted());
    EXPECT_EQ(validated(*doublePositive, u"1e-400"), facetError(292));

    // A float keeps float precision.
    DatatypeValidator* const floatOne = derive(held, twins.floatType, {}, { u"0.1" });
    // Neighbouring floats near 0.1 are about 7e-9 apart, so a difference of 1e-9 vanishes and both
    // texts give the same value. A double keeps them apart, as the next check shows.
    EXPECT_EQ(validated(*floatOne, u"0.100000001"), accepted());
    DatatypeValidator* const doubleOne = derive(held, twins.doubleType, {}, { u"0.1" });
    EXPECT_EQ(validated(*doubleOne, u"0.100000001"), facetError(292));
}

TEST_F(DoubleDatatypeValidatorTest, DerivedBoundsAreCheckedAgainstTheBase)
{
    const Twins twins(held);
    DatatypeValidator* const base = derive(held, twins.doubleType, { { u"maxInclusive", u"10" } });
    // NaN cannot be shown to be at or below 10, so it is refused as if it loosened the base's
    // bound.
    EXPECT_EQ(outcomeOf([&] { derive(held, base, { { u"maxInclusive", u"NaN" } }); }),
        facetError(194, u"maxInclusive value 'NaN' must be less than or equal to base's maxInclusive value '10'"));
    EXPECT_EQ(outcomeOf([&] { derive(held, base, { { u"maxInclusive", u"1e400" } }); }),
        facetError(194, u"maxInclusive value '1e400 (INF)' must be less than or equal to base's maxInclusive value '10'"));
    // The member is tested against the base's maximum of 10 when the type is derived, before any
    // value is validated.
    EXPECT_EQ(outcomeOf([&] { derive(held, base, {}, { u"11" }); }), facetError(174));
    // The members -1 and 10 sit exactly on the two inclusive bounds, the new minimum and the
    // inherited maximum, and are allowed.
    DatatypeValidator* const narrower = derive(held, base, { { u"minInclusive", u"-1" } }, { u"-1", u"2", u"10" });
    EXPECT_EQ(validated(*narrower, u"2.0"), accepted());
    // Within both bounds, so only the enumeration can refuse it.
    EXPECT_EQ(validated(*narrower, u"3"), facetError(292));
}

TEST_F(DoubleDatatypeValidatorTest, CompareOrdersValuesAndRefusesNonNumbers)
{
    DoubleDatatypeValidator doubleType;
    FloatDatatypeValidator floatType;
    // 2 is the answer for values without an order, so a caller must not read every positive result
    // as greater.
    EXPECT_EQ(doubleType.compare(XStr(u"NaN"), XStr(u"1")), 2);
    EXPECT_EQ(floatType.compare(XStr(u"NaN"), XStr(u"1")), 2);
    EXPECT_EQ(doubleType.compare(XStr(u"NaN"), XStr(u"NaN")), 0);
    EXPECT_EQ(doubleType.compare(XStr(u"-INF"), XStr(u"-1e308")), -1);
    EXPECT_EQ(doubleType.compare(XStr(u"1e1"), XStr(u"10")), 0);
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold. It rounds to 16777216 and
    // compares equal, whereas a double holds both exactly.
    EXPECT_EQ(floatType.compare(XStr(u"16777217"), XStr(u"16777216")), 0);
    EXPECT_EQ(doubleType.compare(XStr(u"16777217"), XStr(u"16777216")), 1);
    EXPECT_THROW(doubleType.compare(XStr(u"1"), XStr(u"abc")), NumberFormatException);
    // INF takes no plus sign, so +INF is refused like any other text that is not a number, here as
    // the left operand.
    EXPECT_THROW(floatType.compare(XStr(u"+INF"), XStr(u"1")), NumberFormatException);
}

} // namespace
} // namespace tolvar::test
