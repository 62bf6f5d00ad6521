#include <tolvar/validators/schema/SubstitutionGroupComparator.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class SubstitutionGroupComparatorTest : public LibraryFixture {};

TEST_F(SubstitutionGroupComparatorTest, TheNameRules)
{
    SubstitutionGroupComparator comparator(0, 0);
    QName a1(XStr("p:a"), 1);
    QName a1Again(XStr("q:a"), 1);
    QName a2(XStr("a"), 2);
    QName b1(XStr("b"), 1);

    EXPECT_TRUE(comparator.isEquivalentTo(0, 0));
    EXPECT_FALSE(comparator.isEquivalentTo(&a1, 0));
    EXPECT_FALSE(comparator.isEquivalentTo(0, &a1));
    EXPECT_TRUE(comparator.isEquivalentTo(&a1, &a1));
    EXPECT_TRUE(comparator.isEquivalentTo(&a1, &a1Again));

    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { comparator.isEquivalentTo(&a1, &b1); },
        XMLExcepts::SubstitutionGroupComparatorNoGrammarResolver, &info));
    EXPECT_EQ(info.message, u"SubstitutionGroupComparator has no grammar resolver");
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { comparator.isEquivalentTo(&a1, &a2); }, XMLExcepts::SubstitutionGroupComparatorNoGrammarResolver));
}

TEST_F(SubstitutionGroupComparatorTest, ReservedIdsAndUnknownElementsNeverSubstitute)
{
    XMLStringPool pool(17);
    // The resolver is only passed on by this comparator; a pool alone
    // still counts as missing it.
    SubstitutionGroupComparator poolOnly(0, &pool);
    QName b1(XStr("b"), 1);
    QName pcdata(XStr(""), XMLElementDecl::fgPCDataElemId);
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { poolOnly.isEquivalentTo(&pcdata, &b1); }, XMLExcepts::SubstitutionGroupComparatorNoGrammarResolver));
}

TEST_F(SubstitutionGroupComparatorTest, WildcardsAdmitByNamespace)
{
    SubstitutionGroupComparator comparator(0, 0);
    QName x1(XStr("x"), 1);
    QName x2(XStr("x"), 2);
    QName eoc(XStr(""), XMLContentModel::gEOCFakeId);
    QName invalid(XStr(""), XMLElementDecl::fgInvalidElemId);
    // An any-namespace wildcard of 1, then an any-other wildcard of 1.
    EXPECT_TRUE(comparator.isAllowedByWildcard(0, &x1, 1, false));
    EXPECT_FALSE(comparator.isAllowedByWildcard(0, &x2, 1, false));
    EXPECT_FALSE(comparator.isAllowedByWildcard(0, &x1, 1, true));
    EXPECT_TRUE(comparator.isAllowedByWildcard(0, &x2, 1, true));
    EXPECT_FALSE(comparator.isAllowedByWildcard(0, &eoc, 1, true));
    EXPECT_FALSE(comparator.isAllowedByWildcard(0, &invalid, 1, true));
}

} // namespace
} // namespace tolvar::test
