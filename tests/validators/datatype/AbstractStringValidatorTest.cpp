/*
 * Exercises restriction of string types: which facets may be set together, which may tighten a
 * base, and which values the finished chain then takes. Facets travel through makeFacets into a
 * constructor or newInstance, and values through validated, so that a refusal comes back as an
 * Outcome of type, code and message to compare with the expected one. Validators made with derive
 * belong to held and stay alive while types built on them are in use. The last test frees its own
 * objects instead, because it counts the blocks of a local memory manager.
 */
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"
#include "support/CountingMemoryManager.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using AbstractStringValidatorTest = DatatypeTest;

// One set of facets and what building a type from it must give. An accepted() outcome means that
// the constructor returns without throwing.
struct FacetCase {
    FacetList facets;
    Outcome outcome;
};

// Calls the constructor directly, so a type can also be built with no base at all, which leaves
// only its own facets to be checked. The object is deleted as soon as it exists; if the
// constructor throws, the delete is not reached and the exception becomes the returned Outcome.
Outcome constructed(FacetList facets, DatatypeValidator* base = 0)
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    return outcomeOf([&] { delete new (manager) StringDatatypeValidator(base, makeFacets(facets), 0, 0, manager); });
}

TEST_F(AbstractStringValidatorTest, OwnLengthFacetsAreReadAndCheckedTogether)
{
    // The bounds are inclusive: minLength 5 with maxLength 3 fails with 162, but 3 with 3 passes.
    // A number too large to hold, 99999999999, fails with the same code as the malformed 1.5,
    // while a negative one has a code of its own. Spaces around a number are tolerated, as " 4 "
    // shows. For fixed, a negative number is refused just like a word.
    const FacetCase cases[] = {
        { { { u"length", u"5" }, { u"maxLength", u"3" } },
            facetError(160, u"It is an error for both length and maxLength to be members of facets") },
        { { { u"length", u"5" }, { u"minLength", u"3" } },
            facetError(161, u"It is an error for both length and minLength to be members of facets") },
        { { { u"minLength", u"5" }, { u"maxLength", u"3" } },
            facetError(162, u"Value of maxLength '3' must be greater than the value of minLength '5'") },
        { { { u"minLength", u"3" }, { u"maxLength", u"3" } }, accepted() },
        { { { u"length", u"x" } }, facetError(154, u"Length Value 'x' is invalid") },
        { { { u"maxLength", u"1.5" } }, facetError(155, u"maxLength Value '1.5' is invalid") },
        { { { u"minLength", u"" } }, facetError(156, u"minLength Value '' is invalid") },
        { { { u"maxLength", u"99999999999" } }, facetError(155) },
        { { { u"length", u"-1" } }, facetError(157, u"Length Value '-1' must be a nonNegativeInteger") },
        { { { u"maxLength", u"-2" } }, facetError(158, u"maxLength Value '-2' must be a nonNegativeInteger") },
        { { { u"minLength", u"-3" } }, facetError(159, u"minLength Value '-3' must be a nonNegativeInteger") },
        { { { u"length", u" 4 " } }, accepted() },
        { { { u"fixed", u"abc" } }, facetError(226, u"internal Error: fixed") },
        { { { u"fixed", u"-4" } }, facetError(226) },
        { { { u"fixed", u"4" }, { u"maxLength", u"2" } }, accepted() },
        { { { u"totalDigits", u"3" } }, facetError(164, u"Invalid Facet Tag 'totalDigits'") },
    };
    // The expected outcome is streamed as well, so that a failure tells which row of the table it
    // belongs to.
    for (const FacetCase& c : cases)
        EXPECT_EQ(constructed(c.facets), c.outcome) << c.outcome;
}

TEST_F(AbstractStringValidatorTest, OwnLengthFacetsAreCheckedAgainstTheBase)
{
    const StringChain chain(held);
    // A base that must build without error, the facets then set on top of it, and the outcome of
    // that second step. A base maxLength of 10 may be lowered to 5 but not raised to 20; with the
    // bit 4 in fixed, even 5 fails with 222 and only a repeated 10 passes. Mixed pairs fail when
    // no text could meet both: a base length of 4 leaves no room for maxLength 3 or minLength 5.
    struct BaseCase {
        FacetList base;
        FacetList own;
        Outcome outcome;
    };
    // The fixed entry carries facet bits: 2 minLength, 4 maxLength.
    const BaseCase cases[] = {
        { { { u"maxLength", u"10" } }, { { u"maxLength", u"20" } },
            facetError(168, u"Value of maxLength '20' must be less than or equal to the base maxLength '10'") },
        { { { u"maxLength", u"10" } }, { { u"maxLength", u"5" } }, accepted() },
        { { { u"maxLength", u"10" }, { u"fixed", u"4" } }, { { u"maxLength", u"5" } },
            facetError(222, u"maxLen '5' must be equal to base's maxLen '10' , fixed") },
        { { { u"maxLength", u"10" }, { u"fixed", u"4" } }, { { u"maxLength", u"10" } }, accepted() },
        { { { u"minLength", u"2" } }, { { u"minLength", u"1" } },
            facetError(166, u"Value of minLength '1' must be greater than or equal to the base minLength '2'") },
        { { { u"minLength", u"2" }, { u"fixed", u"2" } }, { { u"minLength", u"3" } },
            facetError(223, u"minLen '3' must be equal to base's minLen '2' , fixed") },
        { { { u"length", u"4" } }, { { u"length", u"5" } },
            facetError(165, u"Value of Length '5' must be equal to the base Length '4'") },
        { { { u"length", u"4" } }, { { u"maxLength", u"3" } },
            facetError(173, u"Value of maxLength '3' must be greater than or equal to the base Length '4'") },
        { { { u"length", u"4" } }, { { u"minLength", u"5" } },
            facetError(172, u"Value of minLength '5' must be less than or equal to the base Length '4'") },
        { { { u"maxLength", u"3" } }, { { u"length", u"4" } },
            facetError(171, u"Value of Length '4' must be less than or equal to the base maxLength '3'") },
        { { { u"maxLength", u"3" } }, { { u"minLength", u"4" } },
            facetError(167, u"Value of minLength '4' must be less than or equal to the base maxLength '3'") },
        { { { u"minLength", u"3" } }, { { u"length", u"2" } },
            facetError(170, u"Value of Length '2' must be greater than or equal to the base minLength '3'") },
        { { { u"minLength", u"3" } }, { { u"maxLength", u"2" } },
            facetError(169, u"Value of maxLength '2' must be greater than or equal to the base minLength '3'") },
    };
    for (const BaseCase& c : cases) {
        // The base is built outside outcomeOf, so an exception here fails the test instead of
        // being mistaken for the expected outcome of the row.
        DatatypeValidator* const base = derive(held, chain.string, c.base);
        EXPECT_EQ(constructed(c.own, base), c.outcome) << c.outcome;
    }
}

TEST_F(AbstractStringValidatorTest, ValuesAreMeasuredAgainstOwnAndInheritedLengths)
{
    const StringChain chain(held);
    DatatypeValidator* const upTo3 = derive(held, chain.string, { { u"maxLength", u"3" } });
    // Sets a pattern and no length, so the limit of 3 that "abcd" breaks below can only come from
    // upTo3.
    DatatypeValidator* const patterned = derive(held, upTo3, { { u"pattern", u"[a-z]*" } });
    DatatypeValidator* const atLeast2 = derive(held, chain.string, { { u"minLength", u"2" } });
    DatatypeValidator* const exactly2 = derive(held, chain.string, { { u"length", u"2" } });
    // A maxLength of 0 is a real limit and not the same as none: the empty text and null pass, "a"
    // fails with 234.
    DatatypeValidator* const empty = derive(held, chain.string, { { u"maxLength", u"0" } });

    EXPECT_EQ(validated(*patterned, u"abcd"),
        valueError(234, u"Value 'abcd' with length '4' exceeds maximum length facet of '3' "));
    EXPECT_EQ(validated(*patterned, u"abc"), accepted());
    // The inherited facet also shows in the derived type's own bits, although only a pattern was
    // given to it.
    EXPECT_EQ(patterned->getFacetsDefined() & DatatypeValidator::FACET_MAXLENGTH, DatatypeValidator::FACET_MAXLENGTH);
    EXPECT_EQ(validated(*atLeast2, u"a"),
        valueError(235, u"Value 'a' with length '1' is less than minimum length facet of '2' "));
    EXPECT_EQ(validated(*exactly2, u"abc"),
        valueError(236, u"Value 'abc' with length '3' is not equal to length facet of '2' "));
    EXPECT_EQ(validated(*exactly2, u"\U0001F600"), accepted()); // two units
    EXPECT_EQ(validated(*empty, u""), accepted());
    EXPECT_EQ(validated(*empty, nullptr), accepted());
    EXPECT_EQ(validated(*empty, u"a"), valueError(234));
}

// The three values tell the order of the checks. "bc" matches both patterns. "a" passes the root's
// and fails on the derived type's. "e" matches neither, so the pattern named in its message is the
// one that was tried first, the root's.
TEST_F(AbstractStringValidatorTest, EveryPatternOfTheChainAppliesTheRootsFirst)
{
    const StringChain chain(held);
    DatatypeValidator* const root = derive(held, chain.string, { { u"pattern", u"[a-c]+" } });
    DatatypeValidator* const derived = derive(held, root, { { u"pattern", u"[b-d]+" } });
    EXPECT_EQ(validated(*derived, u"bc"), accepted());
    EXPECT_EQ(validated(*derived, u"a"),
        valueError(231, u"Value 'a' does not match regular expression facet '[b-d]+'"));
    EXPECT_EQ(validated(*derived, u"e"),
        valueError(231, u"Value 'e' does not match regular expression facet '[a-c]+'"));
    EXPECT_EQ(validated(*root, u"a"), accepted());
}

// A long chain of restrictions is walked in a loop: checking a value at
// its end fits on a small thread stack.
TEST_F(AbstractStringValidatorTest, ALongChainOfRestrictionsIsWalkedWithoutRecursion)
{
    const StringChain chain(held);
    DatatypeValidator* type = derive(held, chain.string, { { u"pattern", u"[a-z]+" } });
    // Puts a second pattern at level 2500, with length facets on both sides of it, so a walk that
    // skips the middle of the chain would be noticed. "ABC" fails the first pattern, "xyz" passes
    // it but has a z that the middle one excludes, and "abcdefghij" passes both yet has ten
    // characters where nine are allowed.
    for (int level = 0; level < 5000; ++level) {
        if (level == 2500)
            type = derive(held, type, { { u"pattern", u"[a-y]+" } });
        else
            type = derive(held, type, { { u"maxLength", u"9" } });
    }
    std::vector<Outcome> outcomes;
    // Only the validation runs on the small stack. The chain is built before it, and the outcomes
    // are compared afterwards on the test's own thread.
    runOnSmallStack([&] {
        for (const char16_t* value : { u"abc", u"ABC", u"xyz", u"abcdefghij" })
            outcomes.push_back(validated(*type, value));
    });
    EXPECT_EQ(outcomes, (std::vector<Outcome> { accepted(), valueError(231, u"Value 'ABC' does not match regular expression facet '[a-z]+'"),
                            valueError(231, u"Value 'xyz' does not match regular expression facet '[a-y]+'"),
                            valueError(234) }));
}

TEST_F(AbstractStringValidatorTest, APatternThatDoesNotCompileFailsEveryValue)
{
    const StringChain chain(held);
    DatatypeValidator* const broken = derive(held, chain.string, { { u"pattern", u"[a" } });
    // The second round shows that the failed attempt leaves nothing behind: the same error is
    // raised again and there is still no compiled expression. The message is tested on its own
    // because an expectation given only a code leaves the text open.
    for (int round = 0; round < 2; ++round) {
        const Outcome outcome = validated(*broken, u"a");
        EXPECT_EQ(outcome, valueError(292));
        EXPECT_FALSE(outcome.message.empty());
        EXPECT_EQ(broken->getRegex(), nullptr);
    }
}

TEST_F(AbstractStringValidatorTest, EnumerationTextsMustBeValuesOfTheBase)
{
    const StringChain chain(held);
    DatatypeValidator* const letters = derive(held, chain.string, { { u"pattern", u"[a-z]+" } });
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // The texts are checked while the type is being made, by the rules of the base: "ab" passes
    // [a-z]+ and "c1" stops the construction.
    EXPECT_EQ(outcomeOf([&] { delete letters->newInstance(0, makeEnums({ u"ab", u"c1" }), 0, manager); }),
        valueError(231, u"Value 'c1' does not match regular expression facet '[a-z]+'"));

    DatatypeValidator* const ab = derive(held, chain.string, {}, { u"a", u"b" });
    EXPECT_EQ(outcomeOf([&] { delete ab->newInstance(0, makeEnums({ u"c" }), 0, manager); }),
        valueError(237, u"Value 'c' is not in enumeration "));

    // Without its own enumeration a derived type takes the base's.
    DatatypeValidator* const shorter = derive(held, ab, { { u"maxLength", u"1" } });
    // Compares the pointers, not the contents: the derived type uses the very vector of its base,
    // so the base has to outlive it.
    EXPECT_EQ(shorter->getEnumString(), ab->getEnumString());
    EXPECT_EQ(validated(*shorter, u"b"), accepted());
    EXPECT_EQ(validated(*shorter, u"c"), valueError(237, u"Value 'c' is not in enumeration "));
    EXPECT_EQ(validated(*ab, u""), valueError(237, u"Value '' is not in enumeration "));
}

TEST_F(AbstractStringValidatorTest, FixedFacetsAreInherited)
{
    const StringChain chain(held);
    DatatypeValidator* const base = derive(held, chain.string, { { u"maxLength", u"10" }, { u"fixed", u"4" } });
    // Gives no fixed entry, so the bit reported below comes from the base; the new minLength does
    // not become fixed.
    DatatypeValidator* const derived = derive(held, base, { { u"minLength", u"1" } });
    EXPECT_EQ(base->getFixed(), DatatypeValidator::FACET_MAXLENGTH);
    EXPECT_EQ(derived->getFixed(), DatatypeValidator::FACET_MAXLENGTH);
}

// Whatever a refused construction was given or made is freed.
TEST_F(AbstractStringValidatorTest, ARefusedConstructionFreesItsFacetsAndTexts)
{
    CountingMemoryManager manager;
    StringDatatypeValidator root(&manager);
    DatatypeValidator* const letters =
        root.newInstance(makeFacets({ { u"pattern", u"[a-z]+" }, { u"maxLength", u"4" } }, &manager), 0, 0, &manager);
    letters->validate(XStr(u"abc")); // compiles the base's pattern, which it keeps
    // The count is taken after the first validation. Taken earlier, it would miss the compiled
    // pattern, and the comparisons below would report those blocks as lost.
    const std::size_t live = manager.liveBlocks();

    // Each list is refused for a different reason: 9 is above the base's maxLength of 4, "x" is no
    // number, "Collapse" has the wrong case, and a minLength of 5 cannot be met within 4.
    const FacetList refused[] = {
        { { u"maxLength", u"9" } },
        { { u"length", u"x" } },
        { { u"whiteSpace", u"Collapse" } },
        { { u"minLength", u"5" } },
    };
    for (const FacetList& facets : refused) {
        // Any refusal will do here, since the codes are covered by the tests above; what matters
        // is that the block count returns to its former value.
        EXPECT_NE(outcomeOf([&] { delete letters->newInstance(makeFacets(facets, &manager), 0, 0, &manager); }),
            accepted());
        EXPECT_EQ(manager.liveBlocks(), live);
    }
    EXPECT_NE(outcomeOf([&] {
        // Here the facets are acceptable and the text "a1" is not, so the refusal comes with both
        // a facet table and an enumeration handed over, and both must be freed.
        delete letters->newInstance(
            makeFacets({ { u"pattern", u"a+" } }, &manager), makeEnums({ u"a", u"a1" }, &manager), 0, &manager);
    }),
        accepted());
    EXPECT_EQ(manager.liveBlocks(), live);
    // Goes before root and manager, the locals it was built from and still depends on.
    delete letters;
}

} // namespace
} // namespace tolvar::test
