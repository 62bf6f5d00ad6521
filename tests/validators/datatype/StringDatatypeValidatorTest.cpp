/*
 * Exercises the string validator and the types restricted from it, chiefly through the whiteSpace
 * facet. The validator does not normalise a value: it refuses one that is not already in the form
 * its facet asks for. Tests on values go through validate, and tests on facets go through
 * newInstance, which throws when a restriction conflicts with its base. Each test builds its own
 * chain from string to normalizedString, token and nmtoken.
 */
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using StringDatatypeValidatorTest = DatatypeTest;

TEST_F(StringDatatypeValidatorTest, ValuesMustAlreadyBeNormalised)
{
    const StringChain chain(held);
    struct Case {
        DatatypeValidator* validator;
        const char16_t* value;
        Outcome outcome;
    };
    // The types differ in what they let through. string takes any white space, normalizedString
    // takes spaces in any number but no tab or carriage return, and token also refuses spaces at
    // the ends or in a row. An nmtoken must match its pattern besides, so 'a b' and the empty text
    // pass as tokens but fail there with 231.
    const Case cases[] = {
        { chain.string, u" any\ttext\n ", accepted() },
        { chain.string, nullptr, accepted() },
        { chain.normalizedString, u"a  b ", accepted() },
        { chain.normalizedString, u"a\tb", valueError(244, u"Value 'a\tb' is not whitespace replaced ") },
        { chain.normalizedString, u"a\rb", valueError(244) },
        { chain.token, u"a b", accepted() },
        { chain.token, u"", accepted() },
        { chain.token, u" a", valueError(245, u"Value ' a' is not a whitespace collapsed ") },
        { chain.token, u"a ", valueError(245) },
        { chain.token, u"a  b", valueError(245) },
        { chain.token, u"a\nb", valueError(245) },
        { chain.nmtoken, u"a-b.c:d", accepted() },
        { chain.nmtoken, u"a b", valueError(231) },
        { chain.nmtoken, u"", valueError(231) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(validated(*c.validator, c.value), c.outcome) << c.outcome;
}

// A pattern that admits white space leaves the white-space check to do.
TEST_F(StringDatatypeValidatorTest, PatternsThatAllowSpacesStillHaveValuesChecked)
{
    const StringChain chain(held);
    // The pattern matches both 'a  b' and ' a' as texts, so the refusals with 245 below can come
    // from the white-space check alone.
    DatatypeValidator* const spaced = derive(held, chain.token, { { u"pattern", u"[a-z ]+" } });
    DatatypeValidator* const any = derive(held, chain.token, { { u"pattern", u".*" } });
    DatatypeValidator* const replaced = derive(held, chain.normalizedString, { { u"pattern", u"[a-z\t]+" } });
    // This type has no pattern of its own. It must still check white space, since the pattern it
    // inherits lets spaces through.
    DatatypeValidator* const underAny = derive(held, any, { { u"maxLength", u"9" } });
    EXPECT_EQ(validated(*spaced, u"a b"), accepted());
    EXPECT_EQ(validated(*spaced, u"a  b"), valueError(245));
    EXPECT_EQ(validated(*spaced, u" a"), valueError(245));
    EXPECT_EQ(validated(*any, u"a\tb"), valueError(245));
    EXPECT_EQ(validated(*underAny, u"a  b"), valueError(245));
    EXPECT_EQ(validated(*replaced, u"a\tb"), valueError(244));
    EXPECT_EQ(validated(*chain.nmtoken, u"ab"), accepted());
    // The pattern of nmtoken matches no white space, so the flag is set. It is clear for spaced,
    // which derives from token and has a space in its character class.
    EXPECT_TRUE(chain.nmtoken->getPatternExcludesSpaces());
    EXPECT_FALSE(spaced->getPatternExcludesSpaces());
}

TEST_F(StringDatatypeValidatorTest, WhiteSpaceMayOnlyTighten)
{
    const StringChain chain(held);
    struct Case {
        DatatypeValidator* base;
        const char16_t* whiteSpace;
        Outcome outcome;
    };
    // From loosest to tightest the values are preserve, replace and collapse, and a restriction
    // may keep its base's value or move towards collapse. The names are matched exactly, so
    // 'Collapse' with a capital is an unknown value, as is the empty text.
    const Case cases[] = {
        { chain.token, u"preserve",
            facetError(176, u"It is an error if whiteSpace = 'preserve' or 'replace' and base.whiteSpace = 'collapse'.") },
        { chain.token, u"replace", facetError(176) },
        { chain.token, u"collapse", accepted() },
        { chain.normalizedString, u"preserve",
            facetError(177, u"It is an error if whiteSpace = 'preserve' and base.whiteSpace = 'replace'.") },
        { chain.normalizedString, u"collapse", accepted() },
        { chain.string, u"Collapse",
            facetError(175, u"Value of whitespace 'Collapse' must be one of 'preserve', 'replace', 'collapse'") },
        { chain.string, u"", facetError(175) },
    };
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    for (const Case& c : cases) {
        EXPECT_EQ(outcomeOf([&] {
            // An accepted restriction returns a new validator that the caller owns, so it is
            // deleted at once. A refused one throws before there is anything to delete.
            delete c.base->newInstance(makeFacets({ { u"whiteSpace", c.whiteSpace } }), 0, 0, manager);
        }),
            c.outcome)
            << narrow(XStr(c.whiteSpace));
    }
}

TEST_F(StringDatatypeValidatorTest, AFixedWhiteSpaceCannotChange)
{
    const StringChain chain(held);
    DatatypeValidator* const fixedReplace =
        derive(held, chain.string, { { u"whiteSpace", u"replace" }, { u"fixed", u"16384" } });
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // Going from replace to collapse is a tightening that would otherwise be accepted, as it is
    // for normalizedString. Because the base's facet is fixed, any other value is an error, while
    // repeating replace is still allowed.
    EXPECT_EQ(outcomeOf([&] {
        delete fixedReplace->newInstance(makeFacets({ { u"whiteSpace", u"collapse" } }), 0, 0, manager);
    }),
        facetError(225, u"whitespace 'collapse' must be equal to base's whitespace 'replace' , fixed"));
    EXPECT_EQ(outcomeOf([&] {
        delete fixedReplace->newInstance(makeFacets({ { u"whiteSpace", u"replace" } }), 0, 0, manager);
    }),
        accepted());
}

TEST_F(StringDatatypeValidatorTest, AStringTypeWithoutItsOwnWhiteSpaceTakesTheBases)
{
    const StringChain chain(held);
    EXPECT_EQ(chain.string->getWSFacet(), DatatypeValidator::PRESERVE);
    EXPECT_EQ(chain.normalizedString->getWSFacet(), DatatypeValidator::REPLACE);
    // With no whiteSpace facet given, the type takes over collapse from token and also enforces
    // it, so 'a  b' is refused although it is well within the length of 8.
    DatatypeValidator* const fromToken = derive(held, chain.token, { { u"maxLength", u"8" } });
    EXPECT_EQ(fromToken->getWSFacet(), DatatypeValidator::COLLAPSE);
    EXPECT_EQ(validated(*fromToken, u"a  b"), valueError(245));
    DatatypeValidator* const fromString = derive(held, chain.string, { { u"maxLength", u"8" } });
    EXPECT_EQ(fromString->getWSFacet(), DatatypeValidator::PRESERVE);
    // An inherited value shows in getWSFacet but is not marked among the type's own facets. Code
    // that needs to know whether a type set the facet itself has to look at this bit.
    EXPECT_EQ(fromString->getFacetsDefined() & DatatypeValidator::FACET_WHITESPACE, 0);
    EXPECT_EQ(fromToken->getType(), DatatypeValidator::String);
}

TEST_F(StringDatatypeValidatorTest, ValuesCompareAsTexts)
{
    const StringChain chain(held);
    // The comparison orders texts: a text that begins another comes before it, as 'a' before 'ab',
    // and null counts as empty.
    EXPECT_EQ(chain.string->compare(XStr(u"a"), XStr(u"a")), 0);
    EXPECT_LT(chain.string->compare(XStr(u"a"), XStr(u"b")), 0);
    EXPECT_GT(chain.string->compare(XStr(u"ab"), XStr(u"a")), 0);
    EXPECT_EQ(chain.string->compare(0, XStr(u"")), 0);
}

} // namespace
} // namespace tolvar::test
