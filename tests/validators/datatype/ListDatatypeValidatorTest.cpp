/*
 * Exercises the list validator: how a text is split on white space, how the items reach the item
 * type, and in what order the facets are checked. The fixture builds a plain list over nmtoken,
 * and the tests use it directly, derive restrictions from it, or build lists over other item
 * types. Outcomes are compared by error code and, where one is given, by message text. The codes
 * matter because several tests use values that break more than one rule, so the code shows which
 * check came first.
 */
#include <tolvar/util/Janitor.hpp>
#include <tolvar/validators/datatype/IDREFDatatypeValidator.hpp>
#include <tolvar/validators/datatype/ListDatatypeValidator.hpp>
#include <tolvar/validators/datatype/NCNameDatatypeValidator.hpp>
#include <tolvar/validators/datatype/NameDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

// NMTOKENS over a hand-made NMTOKEN.
class ListDatatypeValidatorTest : public DatatypeTest {
protected:
    // The list gets nmtoken as its item type, with no facets and no enumeration. The list is
    // handed to held, while the chain object stays with the fixture.
    void SetUp() override
    {
        DatatypeTest::SetUp();
        chain = new StringChain(held);
        nmtokens = held.add(new ListDatatypeValidator(chain->nmtoken, 0, 0, 0));
    }
    void TearDown() override
    {
        // The fixture made the chain object with new, so it frees it here, before the base fixture
        // is torn down.
        delete chain;
        DatatypeTest::TearDown();
    }

    StringChain* chain = 0;
    ListDatatypeValidator* nmtokens = 0;
};

TEST_F(ListDatatypeValidatorTest, WhiteSpaceSeparatesItems)
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> items;
    };
    // Space, tab, line feed and carriage return separate items, and a run of them counts as one
    // separator. Leading and trailing separators give no empty items, so the text with a, b, c and
    // a final newline has three items. U+3000 and U+00A0 are ordinary characters here and stay
    // inside their item.
    const Case cases[] = {
        { u"", {} },
        { u" \t\r\n", {} },
        { u"a", { u"a" } },
        { u"a  b\tc\n", { u"a", u"b", u"c" } },
        { u"\r\na", { u"a" } },
        { u"a\u3000b \u00A0c", { u"a\u3000b", u"\u00A0c" } },
    };
    for (const Case& c : cases) {
        // The caller owns the vector that tokenize returns, so the Janitor deletes it at the end
        // of each pass.
        Janitor<RefArrayVectorOf<XMLCh>> items(ListDatatypeValidator::tokenize(XStr(c.text), manager));
        std::vector<std::u16string> got;
        for (unsigned int i = 0; i < items->size(); ++i)
            got.push_back(u16(items->elementAt(i)));
        EXPECT_EQ(got, c.items) << narrow(XStr(c.text));
    }
    // A null text gives an empty vector, not a null pointer, so callers may ask for its size
    // straight away.
    Janitor<RefArrayVectorOf<XMLCh>> none(ListDatatypeValidator::tokenize(0, manager));
    EXPECT_EQ(none->size(), 0u);
}

TEST_F(ListDatatypeValidatorTest, EachItemIsAValueOfTheItemType)
{
    // An empty or null text has no items, so the item type is never asked. Its pattern would
    // refuse an empty string.
    EXPECT_EQ(validated(*nmtokens, u""), accepted());
    EXPECT_EQ(validated(*nmtokens, nullptr), accepted());
    EXPECT_EQ(validated(*nmtokens, u" a  b\tc\n"), accepted());
    // U+3000 is no separator, and no name character either.
    EXPECT_EQ(validated(*nmtokens, u"a\u3000b"),
        valueError(231, u"Value 'a\u3000b' does not match regular expression facet '\\c+'"));
    // The text splits into 'a' and '!'. The first item passes and the second fails the item type's
    // pattern, which refuses the whole list.
    EXPECT_EQ(validated(*nmtokens, u"a !"), valueError(231));
    EXPECT_EQ(nmtokens->getItemTypeDTV(), chain->nmtoken);
    EXPECT_FALSE(nmtokens->isAtomic());
    EXPECT_EQ(nmtokens->getWSFacet(), DatatypeValidator::COLLAPSE);
    EXPECT_EQ(nmtokens->getType(), DatatypeValidator::List);
}

TEST_F(ListDatatypeValidatorTest, LengthsCountItems)
{
    // A length facet on a list counts items, not characters. The text 'a  b\tc\n' has seven
    // characters but three items, so maxLength 2 refuses it with length '3', while the message
    // still quotes the text with its white space as given.
    DatatypeValidator* const some = derive(held, nmtokens, { { u"minLength", u"1" } });
    DatatypeValidator* const few = derive(held, nmtokens, { { u"maxLength", u"2" } });
    DatatypeValidator* const pair = derive(held, nmtokens, { { u"length", u"2" } });
    EXPECT_EQ(validated(*some, u""), valueError(235, u"Value '' with length '0' is less than minimum length facet of '1' "));
    // Two spaces are two characters but no items, so minLength 1 refuses them.
    EXPECT_EQ(validated(*some, u"  "), valueError(235));
    EXPECT_EQ(validated(*few, u"a  b\tc\n"),
        valueError(234, u"Value 'a  b\tc\n' with length '3' exceeds maximum length facet of '2' "));
    EXPECT_EQ(validated(*few, u"a  b\n"), accepted());
    EXPECT_EQ(validated(*pair, u"a b c"), valueError(236));
    EXPECT_EQ(validated(*pair, u" a b "), accepted());

    // A restriction of a restriction: the item type, then the base's facets.
    DatatypeValidator* const one = derive(held, few, { { u"maxLength", u"1" } });
    EXPECT_EQ(validated(*one, u"a b"), valueError(234));
    // A single '!' satisfies both maxLength facets, so code 231 shows that the item type is still
    // consulted two restrictions down.
    EXPECT_EQ(validated(*one, u"!"), valueError(231));
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // A restriction may not loosen its base: 3 is more than the 2 that few allows, so newInstance
    // throws and there is nothing to delete.
    EXPECT_EQ(outcomeOf([&] { delete few->newInstance(makeFacets({ { u"maxLength", u"3" } }), 0, 0, manager); }),
        facetError(168));
}

TEST_F(ListDatatypeValidatorTest, EnumerationTextsAreComparedItemByItem)
{
    // The enumeration text 'a  b' stands for the two items a and b, so the amount and kind of
    // white space in a value make no difference.
    DatatypeValidator* const listed = derive(held, nmtokens, {}, { u"a  b", u"c" });
    EXPECT_EQ(validated(*listed, u"a b"), accepted());
    EXPECT_EQ(validated(*listed, u"a  b"), accepted());
    EXPECT_EQ(validated(*listed, u"\ta\nb "), accepted());
    // The order of items counts: b then a is another list than a then b. In the next check 'c c'
    // fails because it has two items where the listed 'c' has one.
    EXPECT_EQ(validated(*listed, u"b a"), valueError(237, u"Value 'b a' is not in enumeration "));
    EXPECT_EQ(validated(*listed, u"c c"), valueError(237));

    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // The text splits into 'b' and '!', and '!' is no nmtoken. The constructor reports this as a
    // facet error that quotes the whole enumeration text, not the failing item.
    EXPECT_EQ(outcomeOf([&] { delete new ListDatatypeValidator(chain->nmtoken, 0, makeEnums({ u"a", u"b !" }), 0, manager); }),
        facetError(174, u"Value of enumeration = 'b !' must be from the value space of base"));
    // A restriction of a list checks its texts as lists of the base.
    EXPECT_EQ(outcomeOf([&] { delete listed->newInstance(0, makeEnums({ u"b a" }), 0, manager); }), valueError(237));
}

TEST_F(ListDatatypeValidatorTest, ThePatternAppliesToTheWholeText)
{
    DatatypeValidator* const letters = derive(held, nmtokens, { { u"pattern", u"[a-z]+" } });
    EXPECT_EQ(validated(*letters, u"ab"), accepted());
    // Both 'ab' and 'cd' match the pattern by themselves. The value is refused because the space
    // between them does not, so the pattern is not applied item by item.
    EXPECT_EQ(validated(*letters, u"ab cd"),
        valueError(231, u"Value 'ab cd' does not match regular expression facet '[a-z]+'"));
    // Deriving with an unclosed group succeeds, and the error appears when a value is validated.
    // The second call must fail in the same way, so a failed compile may not be mistaken for a
    // finished one.
    DatatypeValidator* const broken = derive(held, nmtokens, { { u"pattern", u"(a" } });
    EXPECT_EQ(validated(*broken, u"a"), valueError(292));
    EXPECT_EQ(validated(*broken, u"a"), valueError(292));
}

TEST_F(ListDatatypeValidatorTest, ListsCompareByLengthThenItems)
{
    // The number of items is compared first, giving 1 or -1. With equal counts the items decide:
    // in 'a b' and 'a c' the first items are equal and b comes before c. A null text compares
    // equal to an empty one.
    EXPECT_EQ(nmtokens->compare(XStr(u"a b"), XStr(u"a")), 1);
    EXPECT_EQ(nmtokens->compare(XStr(u"a"), XStr(u"a b")), -1);
    EXPECT_EQ(nmtokens->compare(XStr(u"a  b"), XStr(u" a b")), 0);
    EXPECT_LT(nmtokens->compare(XStr(u"a b"), XStr(u"a c")), 0);
    EXPECT_GT(nmtokens->compare(XStr(u"b a"), XStr(u"a b")), 0);
    EXPECT_EQ(nmtokens->compare(0, XStr(u"")), 0);
}

TEST_F(ListDatatypeValidatorTest, OnlyTheStringFacetsRestrictIt)
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    // The facet is refused as such: its value is the same collapse that the list already reports
    // through getWSFacet.
    EXPECT_EQ(outcomeOf([&] { delete nmtokens->newInstance(makeFacets({ { u"whiteSpace", u"collapse" } }), 0, 0, manager); }),
        facetError(164, u"Invalid Facet Tag 'whiteSpace'"));
    EXPECT_EQ(outcomeOf([&] { delete new ListDatatypeValidator(0, makeFacets({ { u"length", u"1" } }), makeEnums({ u"a" }), 0, manager); }),
        facetError(227, u"Null base validator in List "));
}

TEST_F(ListDatatypeValidatorTest, AListWithoutAnItemTypeRefusesEveryValue)
{
    // Constructing a list without an item type is allowed, and the error comes on first use. The
    // empty text is refused too, although it has no item to check, so the test for the item type
    // comes before the split.
    ListDatatypeValidator bare;
    EXPECT_EQ(validated(bare, u"a"), facetError(227));
    EXPECT_EQ(validated(bare, u""), facetError(227));
    EXPECT_EQ(outcomeOf([&] { bare.compare(XStr(u"a"), XStr(u"a")); }), facetError(227));
    EXPECT_EQ(bare.getItemTypeDTV(), nullptr);
}

// IDREFS: every item up to the first refused one is entered as used.
TEST_F(ListDatatypeValidatorTest, ItemsReachTheItemTypesTable)
{
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    DatatypeValidator* const name = held.add(new NameDatatypeValidator(chain->token, 0, 0, 0, manager));
    DatatypeValidator* const ncname = held.add(new NCNameDatatypeValidator(name, 0, 0, 0, manager));
    IDREFDatatypeValidator* const idref = held.add(new IDREFDatatypeValidator(ncname, 0, 0, 0, manager));
    ListDatatypeValidator* const idrefs = held.add(new ListDatatypeValidator(idref, 0, 0, 0, manager));
    RefHashTableOf<XMLRefInfo> table(29, true);
    // The table is set on the item type, not on the list. The getter returns the idref object
    // itself, which is why the table can later be cleared through idref.
    static_cast<IDREFDatatypeValidator*>(idrefs->getItemTypeDTV())->setIDRefList(&table);

    // The items are taken from left to right: p is entered, 1x is refused, and q is never reached.
    // The entry for p is not taken back when the list fails.
    EXPECT_EQ(validated(*idrefs, u"p 1x q"), valueError(246, u"Value '1x' is not valid NCName "));
    EXPECT_TRUE(table.containsKey(XStr(u"p")));
    EXPECT_TRUE(table.get(XStr(u"p"))->getUsed());
    EXPECT_FALSE(table.containsKey(XStr(u"q")));
    // The table is local to this test while idref stays in held, so the pointer is cleared before
    // the table goes away.
    idref->setIDRefList(0);
}

// A long chain of restrictions is walked in a loop: the items, then every
// level's pattern root first, then the lengths.
TEST_F(ListDatatypeValidatorTest, ALongChainOfRestrictionsIsWalkedWithoutRecursion)
{
    DatatypeValidator* type = derive(held, nmtokens, { { u"pattern", u"[a-z ]+" } });
    // The other 4999 levels repeat maxLength 3, which is allowed because an equal limit loosens
    // nothing.
    for (int level = 0; level < 5000; ++level) {
        if (level == 2500)
            type = derive(held, type, { { u"pattern", u"[a-y ]+" } });
        else
            type = derive(held, type, { { u"maxLength", u"3" } });
    }
    std::vector<Outcome> outcomes;
    // With 5000 levels, a walk that took one stack frame per level would need thousands of frames,
    // which the small stack is there to expose.
    runOnSmallStack([&] {
        // The refused values stop at successive stages. 'a !' breaks the root pattern too but is
        // reported for its item; 'A B' breaks both patterns and is reported for the root's; 'z y'
        // passes the root and fails the later one; 'a b c d' passes both and has four items where
        // three are allowed.
        for (const char16_t* value : { u"a b", u"a !", u"A B", u"z y", u"a b c d" })
            outcomes.push_back(validated(*type, value));
    });
    EXPECT_EQ(outcomes, (std::vector<Outcome> { accepted(), valueError(231, u"Value '!' does not match regular expression facet '\\c+'"),
                            valueError(231, u"Value 'A B' does not match regular expression facet '[a-z ]+'"),
                            valueError(231, u"Value 'z y' does not match regular expression facet '[a-y ]+'"),
                            valueError(234) }));
}

} // namespace
} // namespace tolvar::test
