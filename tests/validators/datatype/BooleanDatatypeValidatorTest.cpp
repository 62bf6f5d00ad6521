/*
 * Checks the boolean type: the four texts it accepts, comparison by truth value, and restriction
 * by pattern alone. Patterns apply to the text as written, so two spellings of the same truth can
 * fare differently. Along a chain they are tried from the root down, and before the text is
 * checked against the four forms.
 */
#include <tolvar/validators/datatype/BooleanDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"
#include "support/CountingMemoryManager.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using BooleanDatatypeValidatorTest = DatatypeTest;

TEST_F(BooleanDatatypeValidatorTest, OnlyTheFourFormsAreValues)
{
    BooleanDatatypeValidator boolean;
    // The forms are matched exactly: case, added spaces and a leading zero all lead to 237 below.
    for (const char16_t* value : { u"true", u"false", u"1", u"0" })
        EXPECT_EQ(validated(boolean, value), accepted()) << narrow(XStr(value));
    EXPECT_EQ(validated(boolean, u"yes"), valueError(237, u"Value 'yes' is not in enumeration "));
    for (const char16_t* value : { u"TRUE", u" true", u"", u"01", u"true " })
        EXPECT_EQ(validated(boolean, value), valueError(237)) << narrow(XStr(value));
    // Null is refused here, whereas the string and binary types take it like an empty text.
    EXPECT_EQ(validated(boolean, nullptr), valueError(237));
    EXPECT_EQ(boolean.getWSFacet(), DatatypeValidator::COLLAPSE);
    // There is no enumeration to ask for, although the error above speaks of one.
    EXPECT_EQ(boolean.getEnumString(), nullptr);
}

TEST_F(BooleanDatatypeValidatorTest, ValuesCompareByTruthAndNeverBelow)
{
    BooleanDatatypeValidator boolean;
    struct Case {
        const char16_t* left;
        const char16_t* right;
        int result;
    };
    // Anything but equal truth gives 1, in either order, so the result cannot serve for sorting. A
    // text that is not a boolean equals nothing, not even itself: "yes" against "yes" gives 1.
    const Case cases[] = {
        { u"1", u"true", 0 },
        { u"0", u"false", 0 },
        { u"false", u"0", 0 },
        { u"true", u"false", 1 },
        { u"false", u"true", 1 },
        { u"true", u"yes", 1 },
        { u"yes", u"yes", 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(boolean.compare(XStr(c.left), XStr(c.right)), c.result) << narrow(XStr(c.left));
}

TEST_F(BooleanDatatypeValidatorTest, OnlyPatternsRestrictIt)
{
    BooleanDatatypeValidator boolean;
    // "1" means the same as "true" but is refused, because the pattern sees the text and not the
    // truth value.
    DatatypeValidator* const words = derive(held, &boolean, { { u"pattern", u"true|false" } });
    EXPECT_EQ(validated(*words, u"true"), accepted());
    EXPECT_EQ(validated(*words, u"1"),
        valueError(231, u"Value '1' does not match regular expression facet 'true|false'"));
    // Both patterns must match. "1" fits the new pattern and fails the inherited one; "false" fits
    // the inherited one and fails the new.
    DatatypeValidator* const onlyTrue = derive(held, words, { { u"pattern", u"t.*|1" } });
    EXPECT_EQ(validated(*onlyTrue, u"true"), accepted());
    EXPECT_EQ(validated(*onlyTrue, u"1"), valueError(231));
    EXPECT_EQ(validated(*onlyTrue, u"false"), valueError(231));
    EXPECT_EQ(onlyTrue->getType(), DatatypeValidator::Boolean);

    CountingMemoryManager manager;
    BooleanDatatypeValidator counted(&manager);
    // Each call below is given a table of its own, which the refused construction has to free.
    // Even fixed, which the string types accept, is an invalid tag here.
    EXPECT_EQ(outcomeOf([&] { counted.newInstance(makeFacets({ { u"length", u"1" } }, &manager), 0, 0, &manager); }),
        facetError(164, u"Invalid Facet Tag 'length'"));
    EXPECT_EQ(outcomeOf([&] { counted.newInstance(makeFacets({ { u"fixed", u"8" } }, &manager), 0, 0, &manager); }),
        facetError(164, u"Invalid Facet Tag 'fixed'"));
    EXPECT_EQ(outcomeOf([&] {
        counted.newInstance(
            makeFacets({ { u"pattern", u"1" } }, &manager), makeEnums({ u"true" }, &manager), 0, &manager);
    }),
        facetError(164, u"Invalid Facet Tag 'enumeration'"));
    // Enumerations without facets are not used, but not lost either.
    delete counted.newInstance(0, makeEnums({ u"true" }, &manager), 0, &manager);
    // Covers the three refusals and the type that was built and deleted above.
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

// A long chain of restrictions is walked in a loop, root first.
TEST_F(BooleanDatatypeValidatorTest, ALongChainOfRestrictionsIsWalkedWithoutRecursion)
{
    BooleanDatatypeValidator boolean;
    DatatypeValidator* type = derive(held, &boolean, { { u"pattern", u"true|1|0" } });
    // The pattern at level 2500 is narrower than the root's, and the others accept any text that
    // is not empty. "0" passes the root and fails in the middle, while "false" and "yes" already
    // fail at the root.
    for (int level = 0; level < 5000; ++level)
        type = derive(held, type, { { u"pattern", level == 2500 ? u"true|1" : u".+" } });
    std::vector<Outcome> outcomes;
    // Only the validation runs on the small stack; the outcomes are compared after that thread has
    // ended.
    runOnSmallStack([&] {
        for (const char16_t* value : { u"true", u"false", u"0", u"yes" })
            outcomes.push_back(validated(*type, value));
    });
    EXPECT_EQ(outcomes, (std::vector<Outcome> { accepted(),
                            valueError(231, u"Value 'false' does not match regular expression facet 'true|1|0'"),
                            valueError(231, u"Value '0' does not match regular expression facet 'true|1'"),
                            valueError(231, u"Value 'yes' does not match regular expression facet 'true|1|0'") }));
}

} // namespace
} // namespace tolvar::test
