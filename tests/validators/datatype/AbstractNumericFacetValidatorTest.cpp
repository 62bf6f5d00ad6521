/*
 * Derives decimal types with given facets and checks whether the derivation is accepted or refused
 * with a particular error. Up to three layers are built: a plain decimal type, a base derived from
 * it, and a type derived from that base. The bounds of a new type are judged among themselves,
 * against the base's bounds and against the base's value space. Later tests look at what a derived
 * type takes over, namely bounds, enumeration and fixed bits, and at who owns it. The validators
 * are kept in held, so that bases stay alive while derived types rely on them.
 */
#include <tolvar/validators/datatype/DecimalDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using AbstractNumericFacetValidatorTest = DatatypeTest;

// Fixed bits as the schema compiler writes them.
const char16_t* const kFixedMaxInclusive = u"32";
// Facet values travel as text, so the bits are written as decimal strings. Being distinct powers
// of two they can be combined: 32 and 128 together give 160.
const char16_t* const kFixedMaxExclusive = u"64";
const char16_t* const kFixedMinInclusive = u"128";
const char16_t* const kFixedMinExclusive = u"256";

TEST_F(AbstractNumericFacetValidatorTest, OwnBoundsMustAgree)
{
    // The root has no facets of its own, so a refusal below can only come from the facets of the
    // row itself.
    DatatypeValidator* const decimal = held.add(new DecimalDatatypeValidator());
    struct Case {
        FacetList facets;
        Outcome outcome;
    };
    // Two upper or two lower bounds clash whatever their values. A lower and an upper bound may be
    // equal if both are inclusive or both exclusive, but not if they are mixed: 3 and 3 pass as a
    // pair of exclusive bounds and fail as minExclusive with maxInclusive. Comparison is by
    // number, so 3 and 3.0 are equal. The last row breaks two rules, 5 above 3 and 2 fraction
    // digits out of 1 total, and the bounds error is the one that surfaces.
    const Case cases[] = {
        { { { u"maxInclusive", u"5" }, { u"maxExclusive", u"6" } },
            facetError(186, u"It is an error for both maxInclusive and maxExclusive to be specified for the same datatype") },
        { { { u"minInclusive", u"5" }, { u"minExclusive", u"4" } },
            facetError(187, u"It is an error for both minInclusive and minExclusive to be specified for the same datatype") },
        { { { u"minInclusive", u"5" }, { u"maxInclusive", u"3" } },
            facetError(191, u"maxInclusive value '3' must be greater than minInclusive value '5'") },
        { { { u"minInclusive", u"3" }, { u"maxInclusive", u"3.0" } }, accepted() },
        { { { u"minExclusive", u"5" }, { u"maxExclusive", u"3" } },
            facetError(188, u"maxExclusive value '3' must be greater than minExclusive value '5'") },
        { { { u"minExclusive", u"3" }, { u"maxExclusive", u"3" } }, accepted() },
        { { { u"minExclusive", u"3" }, { u"maxInclusive", u"3" } },
            facetError(190, u"maxInclusive value '3' must be greater than minExclusive value '3'") },
        { { { u"minExclusive", u"2" }, { u"maxInclusive", u"3" } }, accepted() },
        { { { u"minInclusive", u"3" }, { u"maxExclusive", u"3" } },
            facetError(189, u"maxExclusive value '3' must be greater than minInclusive value '3'") },
        // Digit facets are checked after the bounds.
        { { { u"minInclusive", u"5" }, { u"maxInclusive", u"3" }, { u"totalDigits", u"1" }, { u"fractionDigits", u"2" } },
            facetError(191) },
    };
    // The checks run while the type is being derived, so the derivation itself is wrapped and no
    // value is validated.
    for (const Case& c : cases)
        EXPECT_EQ(outcomeOf([&] { derive(held, decimal, c.facets); }), c.outcome) << c.outcome;
}

// Each row: the base's facets, the derived type's own, and how the derived
// type ends.
TEST_F(AbstractNumericFacetValidatorTest, DerivedBoundsMustLieWithinTheBase)
{
    DatatypeValidator* const decimal = held.add(new DecimalDatatypeValidator());
    struct Case {
        FacetList base;
        // An initializer_list does not own its elements. The arrays behind it live as long as the
        // table because the rows are brace-initialised in place; a row assembled elsewhere and
        // copied in would be left pointing at dead storage.
        std::initializer_list<const char16_t*> baseEnums;
        FacetList own;
        Outcome outcome;
    };
    // The kind of bound decides what happens at equality. Under a base maxExclusive of 10 an own
    // maxInclusive of 10 is refused, since it would admit 10, while 9.99 passes. The other way
    // round, an own maxExclusive of 10 under a base maxInclusive of 10 only narrows the type and
    // passes. Lower bounds mirror this at 5: an own minInclusive of 5 fails against minExclusive
    // 5. Bounds are also compared across sides, so a maxInclusive of 4 fails against a
    // minInclusive of 5.
    const Case cases[] = {
        // Against a base maxInclusive of 10.
        { { { u"maxInclusive", u"10" } }, {}, { { u"maxInclusive", u"11" } },
            facetError(194, u"maxInclusive value '11' must be less than or equal to base's maxInclusive value '10'") },
        { { { u"maxInclusive", u"10" } }, {}, { { u"maxInclusive", u"10.0" } }, accepted() },
        // An exclusive bound of its own is first checked against the
        // base's value space, which refuses what the later rows would.
        { { { u"maxInclusive", u"10" } }, {}, { { u"maxExclusive", u"11" } },
            facetError(210, u"maxExclusive value '11' must be from the base's value space") },
        { { { u"maxInclusive", u"10" } }, {}, { { u"maxExclusive", u"10" } }, accepted() },
        { { { u"maxInclusive", u"10" } }, {}, { { u"minExclusive", u"11" } },
            facetError(212, u"minExclusive value '11' must be from the base's value space") },
        { { { u"maxInclusive", u"10" } }, {}, { { u"minInclusive", u"11" } },
            facetError(206, u"minInclusive value '11' must be less than or equal to base's maxInclusive value '10'") },
        // Against a base maxExclusive of 10.
        { { { u"maxExclusive", u"10" } }, {}, { { u"maxInclusive", u"10" } },
            facetError(193, u"maxInclusive value '10' must be less than base's maxExclusive value '10'") },
        { { { u"maxExclusive", u"10" } }, {}, { { u"maxInclusive", u"9.99" } }, accepted() },
        { { { u"maxExclusive", u"10" } }, {}, { { u"maxExclusive", u"11" } },
            facetError(197, u"maxExclusive value '11' must be less than or equal to base's maxExclusive value '10'") },
        { { { u"maxExclusive", u"10" } }, {}, { { u"maxExclusive", u"10" } }, accepted() },
        { { { u"maxExclusive", u"10" } }, {}, { { u"minExclusive", u"10" } },
            facetError(212) },
        { { { u"maxExclusive", u"10" } }, {}, { { u"minInclusive", u"10" } },
            facetError(205, u"minInclusive value '10' must be less than base's maxExclusive value '10'") },
        // Against a base minInclusive of 5.
        { { { u"minInclusive", u"5" } }, {}, { { u"maxInclusive", u"4" } },
            facetError(195, u"maxInclusive value '4' must be greater than or equal to base's minInclusive value '5'") },
        { { { u"minInclusive", u"5" } }, {}, { { u"maxExclusive", u"5" } },
            facetError(199, u"maxExclusive value '5' must be greater than base's minInclusive value '5'") },
        { { { u"minInclusive", u"5" } }, {}, { { u"minExclusive", u"4" } },
            facetError(212) },
        { { { u"minInclusive", u"5" } }, {}, { { u"minInclusive", u"4" } },
            facetError(207, u"minInclusive value '4' must be greater than or equal to base's minInclusive value '5'") },
        { { { u"minInclusive", u"5" } }, {}, { { u"minInclusive", u"5" } }, accepted() },
        // Against a base minExclusive of 5.
        { { { u"minExclusive", u"5" } }, {}, { { u"maxInclusive", u"5" } },
            facetError(196, u"maxInclusive value '5' must be greater than base's minExclusive value '5'") },
        { { { u"minExclusive", u"5" } }, {}, { { u"maxExclusive", u"5" } },
            facetError(210) },
        { { { u"minExclusive", u"5" } }, {}, { { u"minExclusive", u"4" } },
            facetError(204, u"minExclusive value '4' must be greater than base's minExclusive value '5'") },
        { { { u"minExclusive", u"5" } }, {}, { { u"minExclusive", u"5" } }, accepted() },
        { { { u"minExclusive", u"5" } }, {}, { { u"minInclusive", u"5" } },
            facetError(208, u"minInclusive value '5' must be greater than base's minExclusive value '5'") },
        // Fixed bounds allow only themselves, even a tighter one, and are
        // checked first.
        { { { u"maxInclusive", u"10" }, { u"fixed", kFixedMaxInclusive } }, {}, { { u"maxInclusive", u"5" } },
            facetError(216, u"maxInclusive '5' must be equal to base's maxInclusive '10' , fixed") },
        { { { u"maxInclusive", u"10" }, { u"fixed", kFixedMaxInclusive } }, {}, { { u"maxInclusive", u"11" } },
            facetError(216) },
        { { { u"maxInclusive", u"10" }, { u"fixed", kFixedMaxInclusive } }, {}, { { u"maxInclusive", u"10" } }, accepted() },
        { { { u"maxExclusive", u"10" }, { u"fixed", kFixedMaxExclusive } }, {}, { { u"maxExclusive", u"5" } },
            facetError(217, u"maxExclusive '5' must be equal to base's maxExclusive '10' , fixed") },
        { { { u"minInclusive", u"1" }, { u"fixed", kFixedMinInclusive } }, {}, { { u"minInclusive", u"2" } },
            facetError(218, u"minInclusive '2' must be equal to base's minInclusive '1' , fixed") },
        { { { u"minExclusive", u"1" }, { u"fixed", kFixedMinExclusive } }, {}, { { u"minExclusive", u"2" } },
            facetError(219, u"minExclusive '2' must be equal to base's minExclusive '1' , fixed") },
        // Bounds of their own must be values of the base.
        { {}, { u"1", u"2", u"3" }, { { u"maxExclusive", u"5" } },
            facetError(210, u"maxExclusive value '5' must be from the base's value space") },
        { {}, { u"1", u"2", u"3" }, { { u"maxExclusive", u"3" } }, accepted() },
        { {}, { u"1", u"2", u"3" }, { { u"maxInclusive", u"5" } },
            facetError(209, u"maxInclusive value '5' must be from the base's value space") },
        { {}, { u"1", u"2", u"3" }, { { u"minInclusive", u"0" } },
            facetError(211, u"minInclusive value '0' must be from the base's value space") },
        { {}, { u"1", u"2", u"3" }, { { u"minExclusive", u"0" } },
            facetError(212, u"minExclusive value '0' must be from the base's value space") },
        { { { u"pattern", u"[0-9]" } }, {}, { { u"maxInclusive", u"10" } }, facetError(209) },
        { { { u"fractionDigits", u"1" } }, {}, { { u"minInclusive", u"0.25" } }, facetError(211) },
        // A maxExclusive equal to the base's is not checked against its
        // value space, one below it is.
        { { { u"maxExclusive", u"10" }, { u"pattern", u"[0-8]" } }, {}, { { u"maxExclusive", u"10" } }, accepted() },
        { { { u"maxExclusive", u"10" }, { u"pattern", u"[0-8]" } }, {}, { { u"maxExclusive", u"9" } }, facetError(210) },
    };
    // The value space covers more than bounds. With the enumeration 1, 2, 3 and no bounds, a
    // maxExclusive of 3 passes and 5 gives 210. The pattern [0-9] takes one digit, so 10 gives
    // 209, and 0.25 has more than the one fraction digit allowed, so it gives 211. An exclusive
    // bound equal to the base's own is exempt: minExclusive 5 repeats a base minExclusive of 5
    // although 5 is not a value of that base.
    for (const Case& c : cases) {
        // The base is derived outside outcomeOf, so a fault in the base's own facets cannot pass
        // for the outcome expected of the derived type.
        DatatypeValidator* const base = derive(held, decimal, c.base, c.baseEnums);
        // Where a row breaks two rules, the code tells which check comes first: 11 against a fixed
        // maxInclusive of 10 gives 216, not 194. Reordering the checks in the validator would
        // therefore change the results here.
        EXPECT_EQ(outcomeOf([&] { derive(held, base, c.own); }), c.outcome) << c.outcome;
    }
}

TEST_F(AbstractNumericFacetValidatorTest, DerivedTypesInheritWhatTheyLeaveOpen)
{
    DatatypeValidator* const decimal = held.add(new DecimalDatatypeValidator());
    // The bounds admit values above 0 up to and including 10, and the three enumerated values lie
    // within them.
    DatatypeValidator* const base =
        derive(held, decimal, { { u"maxInclusive", u"10" }, { u"minExclusive", u"0" } }, { u"1", u"5", u"10" });

    // No facets at all: the base's bounds and enumeration, and no checks.
    DatatypeValidator* const plain = derive(held, base, {});
    // 0x130 is 256 + 32 + 16: the bits of minExclusive and maxInclusive as in the constants above,
    // plus the enumeration. The mask 0x1f0 also covers 64 and 128, so a stray maxExclusive or
    // minInclusive would fail the comparison.
    EXPECT_EQ(plain->getFacetsDefined() & 0x1f0, 0x130);
    EXPECT_EQ(validated(*plain, u"5"), accepted());
    // 2 lies within the inherited bounds, so only the inherited enumeration can refuse it.
    EXPECT_EQ(validated(*plain, u"2"), facetError(292, u"Value '2' is not in enumeration "));
    ASSERT_NE(plain->getEnumString(), nullptr);
    // Comparing the pointers shows that the list is shared, not copied. The assertion before it
    // rules out two null pointers comparing equal.
    EXPECT_EQ(plain->getEnumString(), base->getEnumString());

    // Its own maxExclusive replaces the base's maxInclusive.
    DatatypeValidator* const below = derive(held, base, { { u"maxExclusive", u"5" } });
    // 5 may serve as a bound because it is one of the base's enumerated values. The inherited
    // maxInclusive has to go, since a type may not hold both kinds of upper bound.
    EXPECT_FALSE(below->getFacetsDefined() & DatatypeValidator::FACET_MAXINCLUSIVE);
    // 5 is still in the enumeration, so it is the exclusive bound that refuses it.
    EXPECT_EQ(validated(*below, u"5"), facetError(292, u"Value '5' must be less than MaxExclusive '5' "));
    EXPECT_EQ(validated(*below, u"1"), accepted());
    // 0 breaks both the inherited minExclusive and the enumeration; the message shows that the
    // enumeration is consulted first.
    EXPECT_EQ(validated(*below, u"0"), facetError(292, u"Value '0' is not in enumeration "));

    // Deleting a type leaves what it inherited to its base.
    held.clear();
    // A fresh root is needed after the clear; the validators derived earlier must not be used from
    // here on.
    DatatypeValidator* const again = held.add(new DecimalDatatypeValidator());
    DatatypeValidator* const bounded = derive(held, again, { { u"maxInclusive", u"3" } }, { u"1", u"2" });
    // The new type has no facets, so it borrows the bounds and enumeration of bounded. Deleting it
    // at once must not free them; the two checks that follow read them again.
    delete bounded->newInstance(0, 0, 0, XMLPlatformUtils::fgMemoryManager);
    EXPECT_EQ(validated(*bounded, u"4"), facetError(292, u"Value '4' is not in enumeration "));
    EXPECT_EQ(validated(*bounded, u"2"), accepted());
}

TEST_F(AbstractNumericFacetValidatorTest, FixedFacetsAreMergedWithTheBase)
{
    DatatypeValidator* const decimal = held.add(new DecimalDatatypeValidator());
    DatatypeValidator* const base = derive(held, decimal, { { u"maxInclusive", u"10" }, { u"fixed", kFixedMaxInclusive } });
    DatatypeValidator* const derived = derive(held, base, { { u"minInclusive", u"1" }, { u"fixed", kFixedMinInclusive } });
    // The result is the union of both levels: 32 comes from the base and 128 from the type itself,
    // 160 in all.
    EXPECT_EQ(derived->getFixed(), 32 | 128);
    // 9 would be a legal tightening of 10, so the error proves that the fixed bit set two levels
    // up still binds.
    EXPECT_EQ(outcomeOf([&] { derive(held, derived, { { u"maxInclusive", u"9" } }); }), facetError(216));
}

} // namespace
} // namespace tolvar::test
