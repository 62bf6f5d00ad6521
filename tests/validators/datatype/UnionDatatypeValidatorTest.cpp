/*
 * Tests how a union validator picks a member type for a text and what a restriction of a union
 * adds. The fixture builds one union of a boolean validator and chain->nmtoken; the tests validate
 * or compare texts with it, put it into a list or derive restrictions from it, then check for
 * acceptance or for an error code, in places with its message. The union keeps the member it
 * matched last, so getMatchedMemberType speaks of the validations made before it. A digits
 * validator defined here serves as a member whose comparison can throw.
 */
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/validators/datatype/BooleanDatatypeValidator.hpp>
#include <tolvar/validators/datatype/ListDatatypeValidator.hpp>
#include <tolvar/validators/datatype/UnionDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

// Digits only; its comparison throws for anything else, as a numeric type
// does on a text that is no number.
class DigitsValidator : public DatatypeValidator {
public:
    DigitsValidator()
        : DatatypeValidator(0, 0, 0, Decimal, XMLPlatformUtils::fgMemoryManager)
    {
    }
    RefArrayVectorOf<XMLCh>* getEnumString() const override { return 0; }
    void validate(const XMLCh* const content) override { number(content); }
    // Compares by numeric value, so "01" and "1" are equal although the texts differ. Both texts
    // are converted before the comparison, so one bad text on either side throws and no result is
    // returned.
    int compare(const XMLCh* const value1, const XMLCh* const value2) override
    {
        const long left = number(value1);
        const long right = number(value2);
        return left == right ? 0 : (left < right ? -1 : 1);
    }
    DatatypeValidator* newInstance(RefHashTableOf<KVStringPair>* const, RefArrayVectorOf<XMLCh>* const, const int,
        MemoryManager* const) override
    {
        return 0;
    }

private:
    // Builds the value from left to right: "12" gives 1, then 1 * 10 + 2 = 12. Null and empty text
    // throw too, and so does a sign or a blank, since those characters lie outside '0' to '9'.
    static long number(const XMLCh* const text)
    {
        long value = 0;
        if (!text || !*text)
            ThrowXML(NumberFormatException, XMLExcepts::NullPointerEncountered);
        for (const XMLCh* p = text; *p; ++p) {
            if (*p < '0' || *p > '9')
                ThrowXML(NumberFormatException, XMLExcepts::InvalidCharsEncountered);
            value = value * 10 + (*p - '0');
        }
        return value;
    }
};

RefVectorOf<DatatypeValidator>* members(std::initializer_list<DatatypeValidator*> validators)
{
    // The false keeps the list from owning its validators. They are held by the fixture, and
    // boolean and chain->nmtoken each go into more than one union, so a list that deleted them
    // would free them twice.
    RefVectorOf<DatatypeValidator>* const list = new RefVectorOf<DatatypeValidator>(4, false);
    for (DatatypeValidator* const validator : validators)
        list->addElement(validator);
    return list;
}

class UnionDatatypeValidatorTest : public DatatypeTest {
protected:
    // The base comes first because the chain and the validators are registered with held. The
    // union comes last, since its member list needs boolean and chain->nmtoken to exist.
    void SetUp() override
    {
        DatatypeTest::SetUp();
        chain = new StringChain(held);
        boolean = held.add(new BooleanDatatypeValidator());
        digits = held.add(new DigitsValidator());
        booleanOrToken = held.add(new UnionDatatypeValidator(members({ boolean, chain->nmtoken }), 0));
    }
    void TearDown() override
    {
        // The chain was built on held, so it goes before the base fixture is torn down.
        delete chain;
        DatatypeTest::TearDown();
    }

    StringChain* chain = 0;
    BooleanDatatypeValidator* boolean = 0;
    DigitsValidator* digits = 0;
    UnionDatatypeValidator* booleanOrToken = 0;
};

TEST_F(UnionDatatypeValidatorTest, TheFirstMemberThatAcceptsIsMatched)
{
    // "1" would also pass as a name token, so this shows that the order of the members decides:
    // boolean stands first and wins. "abc" is no boolean and falls through to the second member.
    EXPECT_EQ(validated(*booleanOrToken, u"1"), accepted());
    EXPECT_EQ(booleanOrToken->getMatchedMemberType(), boolean);
    EXPECT_EQ(validated(*booleanOrToken, u"abc"), accepted());
    EXPECT_EQ(booleanOrToken->getMatchedMemberType(), chain->nmtoken);
    EXPECT_EQ(validated(*booleanOrToken, u"!!"),
        valueError(252, u"Value '!!' does not match any member types (of the union) "));
    // A failed validation leaves the matched member alone: after "!!" it is still the one that
    // took "abc".
    EXPECT_EQ(booleanOrToken->getMatchedMemberType(), chain->nmtoken);
    EXPECT_EQ(booleanOrToken->getType(), DatatypeValidator::Union);
    EXPECT_EQ(booleanOrToken->getWSFacet(), DatatypeValidator::COLLAPSE);
}

TEST_F(UnionDatatypeValidatorTest, AnEnumerationMatchesThroughAnyMembersEquality)
{
    DatatypeValidator* const listed = derive(held, booleanOrToken, {}, { u"1", u"abc" });
    // "true" is not listed as text, but the boolean member calls it equal to the listed "1". "2"
    // and "false" pass a member and then equal no listed value, hence 237 and not 252.
    EXPECT_EQ(validated(*listed, u"true"), accepted());
    EXPECT_EQ(validated(*listed, u"abc"), accepted());
    EXPECT_EQ(validated(*listed, u"2"), valueError(237, u"Value '2' is not in enumeration "));
    EXPECT_EQ(validated(*listed, u"false"), valueError(237));
    EXPECT_EQ(listed->getEnumString()->size(), 2u);
    // A restriction has no member list of its own; the members are those of the union at its root.
    EXPECT_EQ(static_cast<UnionDatatypeValidator*>(listed)->getMemberTypeValidators(), nullptr);

    // Without its own enumeration a restriction takes its base's.
    DatatypeValidator* const patterned = derive(held, listed, { { u"pattern", u"[a-z0-9]{1,3}" } });
    EXPECT_EQ(patterned->getEnumString(), listed->getEnumString());
    EXPECT_EQ(validated(*patterned, u"abc"), accepted());
    // "true" would pass the inherited enumeration, as above, but has four characters where the
    // pattern takes up to three. The code 231 therefore shows that patterns are tested before the
    // enumeration.
    EXPECT_EQ(validated(*patterned, u"true"), valueError(231));
    EXPECT_EQ(validated(*patterned, u"2"), valueError(237));

    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // "a b" satisfies the new pattern ".*", yet neither member takes a text with a blank inside.
    // An enumeration value has to be valid for the base, so construction itself fails.
    EXPECT_EQ(outcomeOf([&] { delete booleanOrToken->newInstance(makeFacets({ { u"pattern", u".*" } }), makeEnums({ u"a b" }), 0, manager); }),
        facetError(174, u"Value of enumeration = 'a b' must be from the value space of base"));
}

TEST_F(UnionDatatypeValidatorTest, EveryLevelsPatternAppliesRootFirst)
{
    DatatypeValidator* const short3 = derive(held, booleanOrToken, { { u"pattern", u".{1,3}" } });
    DatatypeValidator* const letters = derive(held, short3, { { u"pattern", u"[a-z]+" } }, { u"ab", u"xyz" });
    EXPECT_EQ(validated(*letters, u"ab"), accepted());
    // "abcd" satisfies "[a-z]+" and fails just the pattern of the level above, so an inherited
    // pattern still applies. "1" is the reverse case: short enough for the root's pattern, but no
    // letter.
    EXPECT_EQ(validated(*letters, u"abcd"),
        valueError(231, u"Value 'abcd' does not match regular expression facet '.{1,3}'"));
    EXPECT_EQ(validated(*letters, u"1"), valueError(231, u"Value '1' does not match regular expression facet '[a-z]+'"));
    EXPECT_EQ(validated(*letters, u"abc"), valueError(237));
    // "!" fails "[a-z]+" too, but the error is 252: the members are tried before the patterns.
    EXPECT_EQ(validated(*letters, u"!"), valueError(252));
}

TEST_F(UnionDatatypeValidatorTest, RestrictionsNeedAUnionBaseAndTakeOnlyPatternAndEnumeration)
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    EXPECT_EQ(outcomeOf([&] { delete booleanOrToken->newInstance(makeFacets({ { u"length", u"1" } }), 0, 0, manager); }),
        facetError(164, u"Invalid Facet Tag 'length'"));
    EXPECT_EQ(outcomeOf([&] {
        delete new UnionDatatypeValidator(chain->string, makeFacets({ { u"pattern", u"a" } }), makeEnums({ u"a" }), 0, manager);
    }),
        facetError(230, u"Union's base validator's type '0' must be union too "));
    // The cast picks the constructor for a restriction; a plain 0 would fit the overload for a
    // member list as well. The last case casts to the list type for the same reason.
    EXPECT_EQ(outcomeOf([&] { delete new UnionDatatypeValidator(static_cast<DatatypeValidator*>(0), 0, makeEnums({ u"a" }), 0, manager); }),
        facetError(229, u"Null base validator in Union"));
    EXPECT_EQ(outcomeOf([&] { delete new UnionDatatypeValidator(static_cast<RefVectorOf<DatatypeValidator>*>(0), 0, manager); }),
        facetError(228, u"Null member type validators in Union "));
}

TEST_F(UnionDatatypeValidatorTest, ValuesAreEqualWhenSomeMemberSaysSo)
{
    EXPECT_EQ(booleanOrToken->compare(XStr(u"1"), XStr(u"true")), 0);
    EXPECT_EQ(booleanOrToken->compare(XStr(u"abc"), XStr(u"abc")), 0);
    // Unions have no order, just equality: -1 means unequal and comes back whichever way round the
    // two texts are given.
    EXPECT_EQ(booleanOrToken->compare(XStr(u"abc"), XStr(u"abd")), -1);
    EXPECT_EQ(booleanOrToken->compare(XStr(u"abd"), XStr(u"abc")), -1);

    // The digits member throws on "a"; it is passed over, not let out.
    UnionDatatypeValidator* const digitsOrToken = held.add(new UnionDatatypeValidator(members({ digits, chain->nmtoken }), 0));
    EXPECT_EQ(digitsOrToken->compare(XStr(u"a"), XStr(u"a")), 0);
    EXPECT_EQ(digitsOrToken->compare(XStr(u"a"), XStr(u"b")), -1);
    // As texts "01" and "1" differ, so the 0 can come just from the digits member. In the same way
    // "001" below matches the listed "1".
    EXPECT_EQ(digitsOrToken->compare(XStr(u"01"), XStr(u"1")), 0);
    DatatypeValidator* const listed = derive(held, digitsOrToken, {}, { u"1", u"a" });
    EXPECT_EQ(validated(*listed, u"001"), accepted());
    EXPECT_EQ(validated(*listed, u"a"), accepted());
    EXPECT_EQ(validated(*listed, u"b"), valueError(237));
    // A restriction compares through its base's members, having none itself.
    EXPECT_EQ(listed->compare(XStr(u"a"), XStr(u"a")), 0);
}

TEST_F(UnionDatatypeValidatorTest, AUnionIsAtomicWhenAllItsMembersAre)
{
    EXPECT_TRUE(booleanOrToken->isAtomic());
    DatatypeValidator* const restricted = derive(held, booleanOrToken, { { u"pattern", u".*" } });
    EXPECT_TRUE(restricted->isAtomic());
    ListDatatypeValidator* const tokens = held.add(new ListDatatypeValidator(chain->nmtoken, 0, 0, 0));
    UnionDatatypeValidator* const withList = held.add(new UnionDatatypeValidator(members({ boolean, tokens }), 0));
    EXPECT_FALSE(withList->isAtomic());
    // Built without members, a union is not atomic, accepts no value and finds even identical
    // texts unequal, because there is no member to say otherwise.
    UnionDatatypeValidator bare;
    EXPECT_FALSE(bare.isAtomic());
    EXPECT_EQ(validated(bare, u"a"), valueError(252));
    EXPECT_EQ(bare.compare(XStr(u"a"), XStr(u"a")), -1);
}

TEST_F(UnionDatatypeValidatorTest, AUnionIsSubstitutableByItselfAndByItsMembersDerivations)
{
    EXPECT_TRUE(booleanOrToken->isSubstitutableBy(booleanOrToken));
    EXPECT_TRUE(booleanOrToken->isSubstitutableBy(chain->nmtoken));
    DatatypeValidator* const fromBoolean = derive(held, boolean, { { u"pattern", u"1" } });
    EXPECT_TRUE(booleanOrToken->isSubstitutableBy(fromBoolean));
    // chain->token is neither a member nor derived from one, so it is refused although
    // chain->nmtoken is accepted.
    EXPECT_FALSE(booleanOrToken->isSubstitutableBy(chain->token));
    DatatypeValidator* const restricted = derive(held, booleanOrToken, { { u"pattern", u".*" } });
    // Once a facet is added the members no longer substitute for the type: a value of boolean need
    // not meet the restriction.
    EXPECT_FALSE(restricted->isSubstitutableBy(boolean));
    EXPECT_TRUE(restricted->isSubstitutableBy(restricted));
}

TEST_F(UnionDatatypeValidatorTest, AUnionMayBeAListsItemType)
{
    ListDatatypeValidator* const list = held.add(new ListDatatypeValidator(booleanOrToken, 0, 0, 0));
    EXPECT_EQ(validated(*list, u"1 abc false"), accepted());
    // The list validates its items through the union in turn, so the matched member is that of the
    // last item, "false".
    EXPECT_EQ(booleanOrToken->getMatchedMemberType(), boolean);
    EXPECT_EQ(validated(*list, u"1 !"), valueError(252));
}

// A long chain of restrictions is walked in a loop: the root's members,
// then every level's pattern root first.
TEST_F(UnionDatatypeValidatorTest, ALongChainOfRestrictionsIsWalkedWithoutRecursion)
{
    DatatypeValidator* type = derive(held, booleanOrToken, { { u"pattern", u"[a-z0-9]+" } });
    // The one narrower pattern sits in the middle of the chain. "xyz" fails it alone, because of
    // the z, which proves that inner levels are tested and not just the two ends.
    for (int level = 0; level < 5000; ++level)
        type = derive(held, type, { { u"pattern", level == 2500 ? u"[a-y0-9]+" : u".+" } });
    std::vector<Outcome> outcomes;
    runOnSmallStack([&] {
        for (const char16_t* value : { u"1", u"abc", u"!!", u"ABC", u"xyz" })
            outcomes.push_back(validated(*type, value));
    });
    EXPECT_EQ(outcomes, (std::vector<Outcome> { accepted(), accepted(), valueError(252),
                            valueError(231, u"Value 'ABC' does not match regular expression facet '[a-z0-9]+'"),
                            valueError(231, u"Value 'xyz' does not match regular expression facet '[a-y0-9]+'") }));
    // "ABC" and "xyz" fail on patterns, after a member has already taken them, so the matched
    // member is the name token type and no longer the boolean that took "1".
    EXPECT_EQ(booleanOrToken->getMatchedMemberType(), chain->nmtoken);
}

} // namespace
} // namespace tolvar::test
