/*
 * Builds mixed content models from short textual specs and compares their answer for a list of
 * children: -1 when the content fits, otherwise the zero-based position of the child that does
 * not. specOf parses the spec into a tree, the model is built from that tree, and Children turns a
 * second text into the names to check. In these texts a number in braces is the URI id of a name
 * and # stands for character data. Further tests cover duplicate names, URI ids put back, and
 * memory use while building and checking.
 */
#include <tolvar/validators/common/MixedContentModel.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>

#include "support/ContentSpecText.hpp"
#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/FailEachAllocation.hpp"
#include "support/LibraryFixture.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class MixedContentModelTest : public LibraryFixture {
protected:
    struct Case {
        const char* children;
        int expected;
    };

    // The same table runs over both chain shapes, so an answer that depended on how the choices
    // nest would show up in one of the two passes.
    void check(const bool dtd, const char* spec, std::initializer_list<Case> cases, const bool ordered = false)
    {
        for (const Chain chain : { Chain::Right, Chain::Left }) {
            std::unique_ptr<ContentSpecNode> tree(specOf(spec, &mm, chain));
            MixedContentModel model(dtd, tree.get(), ordered, &mm);
            for (const Case& c : cases) {
                Children children(c.children, &mm);
                EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), c.expected)
                    << spec << " with '" << c.children << "'";
            }
        }
    }

    CountingMemoryManager mm;
};

TEST_F(MixedContentModelTest, ChildrenAmongCharacterData)
{
    // DTD matching compares raw names, so p:a is refused by an entry a. Positions count from 0: in
    // 'a c' the stray c gives 1.
    check(true, "(#PCDATA|a|b)*",
        { { "b # a b", -1 }, { "", -1 }, { "# #", -1 }, { "a c", 1 }, { "# c", 1 }, { "p:a", 0 } });
    check(true, "(#PCDATA)", { { "#", -1 }, { "a", 0 } });
    // Here the prefix is ignored and the URI id counts: x:b{3} fits p:b{3}, while a{3} misses
    // a{2}. Character data takes up a position, so b{2} after # is reported as 1.
    check(false, "(#PCDATA|a{2}|p:b{3})*", { { "a{2} x:b{3} #", -1 }, { "a{3}", 0 }, { "# b{2}", 1 } });
}

TEST_F(MixedContentModelTest, WildcardEntriesAdmitByNamespace)
{
    check(false, "(#PCDATA|##any)*", { { "a{1} b{2} #", -1 } });
    // A named entry admits just its own element: b{1} shares the namespace of a{1} but is refused,
    // whereas ##ns{2} takes both x{2} and y{2}.
    check(false, "(#PCDATA|a{1}|##ns{2})*", { { "a{1} x{2} y{2}", -1 }, { "x{3}", 0 }, { "b{1}", 0 } });
    check(false, "(#PCDATA|##other{2})*", { { "x{1} y{3}", -1 }, { "x{1} y{2}", 1 } });
    // Only the plain wildcard types are entries.
    check(false, "(#PCDATA|##any~lax)*", { { "x{1}", 0 } });
}

TEST_F(MixedContentModelTest, TheOrderedModeComparesEachChildWithItsEntry)
{
    // Character data uses up no entry, and running out of children early is accepted, as the empty
    // list shows. A child beyond the entries fails at its own position: the four entries take a,
    // x, y and z, so w gives 4.
    check(false, "(a{1},##other{2},##ns{2},##any)",
        { { "# # a{1}", -1 }, { "", -1 }, { "a{1} x{3} y{2} z{9}", -1 }, { "b{1}", 0 }, { "a{1} x{2}", 1 },
            { "a{1} x{1} y{3}", 2 }, { "a{1} x{1} y{2} z{1} w{1}", 4 } },
        true);
}

TEST_F(MixedContentModelTest, DuplicateNames)
{
    // p:a and q:a differ as raw names under DTD rules, but are duplicates once both carry URI id 1
    // and prefixes are ignored. Equal local names with ids 1 and 2 stay distinct.
    struct Row {
        bool dtd;
        const char* spec;
        bool dups;
    } rows[] = {
        { true, "(#PCDATA|a|a)", true },
        { true, "(#PCDATA|a|b)", false },
        { true, "(#PCDATA|a|b|c|d|b)*", true },
        { true, "(#PCDATA|p:a|q:a)*", false },
        { false, "(#PCDATA|p:a{1}|q:a{1})*", true },
        { false, "(#PCDATA|a{1}|a{2})*", false },
        { true, "(#PCDATA)", false },
    };
    for (const Row& row : rows) {
        std::unique_ptr<ContentSpecNode> tree(specOf(row.spec, &mm));
        const MixedContentModel model(row.dtd, tree.get(), false, &mm);
        EXPECT_EQ(model.hasDups(), row.dups) << row.spec;
    }
}

TEST_F(MixedContentModelTest, TheSpecialCheckMatchesLeavesBySubstitutionRules)
{
    // Leaf entries are asked in list order, with no name comparison first.
    std::unique_ptr<ContentSpecNode> tree(specOf("(a{1}|##ns{2})*", &mm));
    MixedContentModel model(false, tree.get(), false, &mm);
    Children fitting("a{1} # a{1}", &mm);
    EXPECT_EQ(model.validateContentSpecial(fitting.data(), fitting.size(), 0, 0, 0), -1);
    // A child that is not the entry's element needs the resolver to rule
    // out a substitution group.
    Children other("x{2}", &mm);
    // x{2} would fit ##ns{2}, but the leaf a{1} comes first in the list, so the substitution
    // question arises before the wildcard is reached.
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { model.validateContentSpecial(other.data(), other.size(), 0, 0, 0); },
        XMLExcepts::SubstitutionGroupComparatorNoGrammarResolver));
}

TEST_F(MixedContentModelTest, TheUniqueParticleCheckOnlyPutsTheURIIdsBack)
{
    // The names carry indexes into the caller's table; character data keeps its id.
    unsigned int orgURIs[] = { 50, 51, 52 };
    std::unique_ptr<ContentSpecNode> tree(specOf("(#PCDATA|a{2}|b{1}|b{2})*", &mm));
    MixedContentModel model(false, tree.get(), false, &mm);
    EXPECT_FALSE(model.hasDups());
    model.checkUniqueParticleAttribution(0, 0, 0, 0, orgURIs);
    EXPECT_EQ(tree->getFirst()->getFirst()->getElement()->getURI(), XMLElementDecl::fgPCDataElemId);
    // Index 2 has become 52 and index 1 has become 51, so the children must now carry the table's
    // values.
    Children children("a{52} b{51} b{52} #", &mm);
    EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), -1);
    Children old("a{2}", &mm);
    EXPECT_EQ(model.validateContent(old.data(), old.size(), 0), 0);
}

TEST_F(MixedContentModelTest, ANullTreeThrows)
{
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { MixedContentModel model(true, 0, false, &mm); }, XMLExcepts::ParentElementNoContentSpecNode, &info));
    EXPECT_EQ(info.message, u"The parent element has no content spec node");
}

TEST_F(MixedContentModelTest, ALongChainOfNamesIsCollectedWithoutRecursion)
{
    std::string spec = "(#PCDATA";
    // The chain gets about 20000 nodes deep; code that called itself once per node would need as
    // many stack frames.
    for (int index = 0; index < 20000; ++index)
        spec += "|n" + std::to_string(index);
    spec += ")*";
    std::unique_ptr<ContentSpecNode> tree(specOf(spec, XMLPlatformUtils::fgMemoryManager));
    MixedContentModel model(true, tree.get());
    Children children("n19999 # n0 n1234", XMLPlatformUtils::fgMemoryManager);
    EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), -1);
    EXPECT_FALSE(model.hasDups());
}

TEST_F(MixedContentModelTest, AFailedBuildLeavesNothingBehind)
{
    std::unique_ptr<ContentSpecNode> tree(specOf("(#PCDATA|a|b|##other{2}|c)*", &mm));
    for (const bool dtd : { true, false }) {
        // The tree is built outside the lambda, so its own allocations stay out of the exercise.
        // Asking for more than 3 keeps the test from passing on a build that hardly allocates.
        const long allocations = failEachAllocation(mm, [&] { MixedContentModel model(dtd, tree.get(), false, &mm); });
        EXPECT_GT(allocations, 3);
    }
}

TEST_F(MixedContentModelTest, CheckingAllocatesNothing)
{
    std::unique_ptr<ContentSpecNode> tree(specOf("(#PCDATA|p:a|b)*", &mm));
    MixedContentModel model(true, tree.get(), false, &mm);
    Children children("b # p:a b", &mm);
    // The results are dropped: a raw name may be built on first request, so asking here keeps that
    // allocation out of the count taken next.
    for (unsigned int index = 0; index < children.size(); ++index)
        children.data()[index]->getRawName();
    const std::size_t before = mm.allocations();
    EXPECT_EQ(model.validateContent(children.data(), children.size(), 0), -1);
    EXPECT_EQ(mm.allocations(), before);
}

} // namespace
} // namespace tolvar::test
