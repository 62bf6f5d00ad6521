/*
 * Pins down the type at the top of the hierarchy: it takes whatever text it is given, null
 * included, tells texts apart only as equal or not, and cannot be restricted through newInstance.
 */
#include <tolvar/validators/datatype/AnySimpleTypeDatatypeValidator.hpp>
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>

#include "DatatypeTestSupport.hpp"
#include "support/CountingMemoryManager.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

using AnySimpleTypeDatatypeValidatorTest = DatatypeTest;

TEST_F(AnySimpleTypeDatatypeValidatorTest, EveryValueIsValid)
{
    AnySimpleTypeDatatypeValidator any;
    for (const char16_t* value : { u"", u" x\t", u"\U0001F600", u"<>&" })
        EXPECT_EQ(validated(any, value), accepted());
    EXPECT_EQ(validated(any, nullptr), accepted());
    EXPECT_EQ(any.getWSFacet(), DatatypeValidator::PRESERVE);
    EXPECT_FALSE(any.isAtomic());
    EXPECT_EQ(any.getEnumString(), nullptr);
    EXPECT_EQ(any.getFinalSet(), 4);
    EXPECT_EQ(any.getType(), DatatypeValidator::AnySimpleType);

    // An unrelated type may stand in for it, and so may a null one.
    StringDatatypeValidator other;
    EXPECT_TRUE(any.isSubstitutableBy(&other));
    EXPECT_TRUE(any.isSubstitutableBy(0));
}

// Equal texts are the same value, so a fixed "x" holds for the value "x".
TEST_F(AnySimpleTypeDatatypeValidatorTest, EqualTextsCompareEqual)
{
    AnySimpleTypeDatatypeValidator any;
    EXPECT_EQ(any.compare(XStr(u"x"), XStr(u"x")), 0);
    EXPECT_EQ(any.compare(0, XStr(u"")), 0);
    // Both orders give -1, so the result means "different" and must not be used for sorting.
    EXPECT_EQ(any.compare(XStr(u"a"), XStr(u"b")), -1);
    EXPECT_EQ(any.compare(XStr(u"b"), XStr(u"a")), -1);
}

TEST_F(AnySimpleTypeDatatypeValidatorTest, RestrictingItIsNotAllowedAndFreesWhatItIsGiven)
{
    CountingMemoryManager manager;
    AnySimpleTypeDatatypeValidator any(&manager);
    EXPECT_EQ(outcomeOf([&] {
        // The call throws, yet it has taken over the facets and the enumeration. Nothing else was
        // allocated from this manager, so a count of zero shows that both were freed.
        any.newInstance(makeFacets({ { u"length", u"1" } }, &manager), makeEnums({ u"a" }, &manager), 0, &manager);
    }),
        runtimeError(294, u"Operation is not allowed"));
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
