/*
 * Tests a content model that accepts its members in any order, each at most once. Most tests go
 * through check(), which parses a spec tree from text, builds a model over it and compares the
 * result of validateContent with an expected number. That number is -1 when the children are
 * accepted, otherwise the index of the first child that does not fit, or the child count when a
 * required member is still absent at the end.
 */
#include <tolvar/validators/common/AllContentModel.hpp>

#include <tolvar/util/RuntimeException.hpp>

#include "support/ContentSpecText.hpp"
#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

class AllContentModelTest : public LibraryFixture {
protected:
    struct Case {
        const char* children;
        int expected;
    };

    void check(const char* spec, const bool isMixed, std::initializer_list<Case> cases)
    {
        // A group of several members is a tree of binary nodes that may lean either way, and the
        // verdicts must be the same for both.
        for (const Chain chain : { Chain::Right, Chain::Left }) {
            std::unique_ptr<ContentSpecNode> tree(specOf(spec, &mm, chain));
            AllContentModel model(tree.get(), isMixed, &mm);
            for (const Case& c : cases) {
                Children children(c.children, &mm);
                EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), c.expected)
                    << spec << " with '" << c.children << "'";
            }
        }
    }

    CountingMemoryManager mm;
};

TEST_F(AllContentModelTest, EachMemberAtMostOnceInAnyOrderAndEveryRequiredOne)
{
    // In "a b" every child fits but the required c never comes, so the result is the count, 2. In
    // "a c b b" the second b is a repeat and its own index, 3, is returned.
    check("(a&b?&c)", false,
        { { "c a", -1 }, { "a b c", -1 }, { "c b a", -1 }, { "a a", 1 }, { "a b", 2 }, { "", 0 }, { "a x", 1 },
            { "a c b b", 3 } });
    check("(a?&b?)", false, { { "", -1 }, { "b", -1 }, { "b a", -1 }, { "b b", 1 } });
    // Members match by URI id and local part.
    check("(p:a{1}&b{2})", false, { { "q:a{1} b{2}", -1 }, { "a{2} b{2}", 0 } });
}

TEST_F(AllContentModelTest, MixedGroupsSkipCharacterData)
{
    // Skipped character data still counts in the index: "# a #" lacks b and reports 3, not 1.
    check("(a&b)", true, { { "# a # b #", -1 }, { "# a #", 3 } });
    check("(a&b)", false, { { "# a b", 0 } });
}

TEST_F(AllContentModelTest, GroupsOfOtherParticlesAndNullTreesThrow)
{
    // Each second member is something other than a leaf or an optional leaf: a repetition, a
    // choice, an optional sequence and a wildcard.
    for (const char* spec : { "(a&b*)", "(a&(b|c))", "(a&(b,c)?)", "(a&##any)" }) {
        std::unique_ptr<ContentSpecNode> tree(specOf(spec, &mm));
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<RuntimeException>(
            [&] { AllContentModel model(tree.get(), false, &mm); }, XMLExcepts::UnknownContentSpecType, &info))
            << spec;
        EXPECT_EQ(info.message, u"Unknown content spec type");
    }
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { AllContentModel model(0, false, &mm); }, XMLExcepts::ParentElementNoContentSpecNode));
}

TEST_F(AllContentModelTest, TheSpecialCheckAsksTheSubstitutionRules)
{
    std::unique_ptr<ContentSpecNode> tree(specOf("(a{1}&b{1}?)", &mm));
    AllContentModel model(tree.get(), false, &mm);
    Children first("a{1}", &mm);
    // The child equals the first member and b is optional, so no substitution lookup is needed and
    // the null arguments do no harm.
    EXPECT_EQ(model.validateContentSpecial(first.data(), first.size(), 0, 0, 0), -1);
    Children second("b{1} a{1}", &mm);
    // Here b is compared with the member a first. They differ, so the substitution rules are
    // asked, and without a grammar resolver that throws.
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { model.validateContentSpecial(second.data(), second.size(), 0, 0, 0); },
        XMLExcepts::SubstitutionGroupComparatorNoGrammarResolver));
}

TEST_F(AllContentModelTest, LargeGroupsWork)
{
    // More members than the flags kept on the stack.
    std::string spec = "(m0";
    // The children are m299 followed by m1 to m298, which is 299 names without m0. The first check
    // therefore fails at 299, adding m0 completes the group, and a repeated m7 then fails at index
    // 300.
    std::string children = "m299";
    for (int index = 1; index < 300; ++index) {
        spec += "&m" + std::to_string(index);
        if (index < 299)
            children += " m" + std::to_string(index);
    }
    spec += ")";
    check(spec.c_str(), false, { { children.c_str(), 299 } });
    check(spec.c_str(), false, { { (children + " m0").c_str(), -1 }, { (children + " m0 m7").c_str(), 300 } });
}

TEST_F(AllContentModelTest, CheckingASmallGroupAllocatesNothing)
{
    std::unique_ptr<ContentSpecNode> tree(specOf("(a&b?&c)", &mm));
    AllContentModel model(tree.get(), false, &mm);
    Children children("c b a", &mm);
    // Taken after the tree, model and children exist, so only allocations made by the check itself
    // can change it.
    const std::size_t before = mm.allocations();
    EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), -1);
    EXPECT_EQ(mm.allocations(), before);
    EXPECT_EQ(model.getContentLeafNameTypeVector(), nullptr);
    EXPECT_EQ(model.getTransition(1, 1), XMLContentModel::gInvalidTrans);
}

} // namespace
} // namespace tolvar::test
