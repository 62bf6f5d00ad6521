/*
 * Tests the tree that describes an element's content: ownership of names and children, the text
 * form, the total occurrence ranges, copying and replacement of children. The fixture builds small
 * trees by hand with leaf and node, while specOf parses larger ones from text. Nodes adopt their
 * children unless told otherwise, so deleting a root frees its tree, and several tests compare
 * live block counts to prove it. The last test repeats formatting, copying, measuring and deleting
 * on very deep trees with little stack.
 */
#include <tolvar/validators/common/ContentSpecNode.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>

#include "support/ContentSpecText.hpp"
#include "support/CountingMemoryManager.hpp"
#include "support/FailEachAllocation.hpp"
#include "support/LibraryFixture.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace tolvar::test {
namespace {

class ContentSpecNodeTest : public LibraryFixture {
protected:
    // The temporary holder lives until the end of the full expression, and the node copies the
    // name before then, so it keeps no pointer into the holder.
    ContentSpecNode* leaf(const char* name) { return new (&mm) ContentSpecNode(QNameHolder(name, &mm).get(), &mm); }

    // Both children are adopted, so a test deletes only the root. The second may be null, as for
    // unary nodes.
    ContentSpecNode* node(ContentSpecNode::NodeTypes type, ContentSpecNode* first, ContentSpecNode* second = 0)
    {
        return new (&mm) ContentSpecNode(type, first, second, true, true, &mm);
    }

    struct QNameHolder {
        QNameHolder(const char* raw, MemoryManager* manager)
            : name(XStr(raw), 0, manager)
        {
        }
        QName* get() { return &name; }
        QName name;
    };

    CountingMemoryManager mm;
};

TEST_F(ContentSpecNodeTest, ALeafKeepsACopyOfItsNameAndTheOtherFormTakesItOver)
{
    QName name(XStr("p:a"), 4, &mm);
    // Counted after the local name is made, so the name's own blocks are part of the baseline.
    const std::size_t blocksBefore = mm.liveBlocks();
    {
        const ContentSpecNode copying(&name, &mm);
        ASSERT_NE(copying.getElement(), nullptr);
        EXPECT_NE(copying.getElement(), &name);
        EXPECT_EQ(u16(copying.getElement()->getRawName()), u"p:a");
        EXPECT_EQ(copying.getElement()->getURI(), 4u);
        EXPECT_EQ(copying.getType(), ContentSpecNode::Leaf);
        EXPECT_EQ(copying.getMinOccurs(), 1);
        EXPECT_EQ(copying.getMaxOccurs(), 1);
        EXPECT_EQ(copying.getFirst(), nullptr);
        EXPECT_EQ(copying.getSecond(), nullptr);
    }

    QName* const pcdata = new (&mm) QName(XStr(""), XStr(""), XMLElementDecl::fgPCDataElemId, &mm);
    {
        // The false argument means that the name is not copied: the node takes the very object and
        // deletes it, so the test must not.
        const ContentSpecNode taking(pcdata, false, &mm);
        EXPECT_EQ(taking.getElement(), pcdata);
    }
    {
        // The cast gives the null a type, which selects the constructor that takes a name.
        const ContentSpecNode unnamed(static_cast<QName*>(0), &mm);
        EXPECT_EQ(unnamed.getElement(), nullptr);
    }
    // The copy and the taken #PCDATA name went back with their nodes.
    EXPECT_EQ(mm.liveBlocks(), blocksBefore);
}

TEST_F(ContentSpecNodeTest, TextFormsOfTrees)
{
    // Nested groups of the same kind print flat, so ((a,b),(c,d)) becomes (a,b,c,d), while a group
    // of another kind keeps its parentheses. A repeated group gets a second pair, as in ((a|b))*,
    // and a wildcard prints as nothing, which leaves (a,).
    struct Row {
        const char* spec;
        const char* text;
    } rows[] = {
        { "a", "(a)" },
        { "a*", "(a)*" },
        { "p:a?", "(p:a)?" },
        { "(x,(a|b)*)", "(x,((a|b))*)" },
        { "(a|b|c)", "(a|b|c)" },
        { "(a,(b|c))", "(a,(b|c))" },
        { "(a,##any)", "(a,)" },
        { "(a,b,c)+", "(a,b,c)+" },
        { "(a&b?&c)", "All(a,b?,c)" },
        { "(a?,(b|c)+)*", "(a?,((b|c))+)*" },
        { "((a,b),(c,d))", "(a,b,c,d)" },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(formatted(*specOf(row.spec, &mm)), row.text) << row.spec;
        // Members must come out in the same order and without extra parentheses when the binary
        // nodes lean the other way.
        EXPECT_EQ(formatted(*specOf(row.spec, &mm, Chain::Left)), row.text) << row.spec << " chained left";
    }
}

TEST_F(ContentSpecNodeTest, TextFormsOfHandBuiltTrees)
{
    // ZeroOrMore(Choice(Choice(#PCDATA, a), b)): a left-nested mixed group.
    QName* const pcdata = new (&mm) QName(XStr(""), XStr(""), XMLElementDecl::fgPCDataElemId, &mm);
    // The #PCDATA leaf has an empty name, so its printed text can only come from its URI id.
    std::unique_ptr<ContentSpecNode> mixed(node(ContentSpecNode::ZeroOrMore,
        node(ContentSpecNode::Choice, node(ContentSpecNode::Choice, new (&mm) ContentSpecNode(pcdata, false, &mm),
                                          leaf("a")),
            leaf("b"))));
    EXPECT_EQ(formatted(*mixed), "(#PCDATA|a|b)*");

    // The formatter replaces what the buffer held.
    XMLBuffer buffer(4, &mm);
    buffer.set(XStr("stale text"));
    mixed->formatSpec(buffer);
    EXPECT_EQ(u16(buffer.terminatedText()), u"(#PCDATA|a|b)*");

    // A group of one particle keeps a null second child.
    std::unique_ptr<ContentSpecNode> single(node(ContentSpecNode::Sequence, leaf("a")));
    EXPECT_EQ(formatted(*single), "(a,)");
}

TEST_F(ContentSpecNodeTest, TotalRanges)
{
    // Choice over children of ranges 1 and 3, then its own maxOccurs.
    std::unique_ptr<ContentSpecNode> choice(node(ContentSpecNode::Choice, leaf("a"), leaf("b")));
    choice->getSecond()->setMaxOccurs(3);
    choice->getSecond()->setMinOccurs(2);
    choice->setMaxOccurs(2);
    choice->setMinOccurs(3);
    // The maximum takes the larger child, 3, times the node's own 2. The minimum takes the smaller
    // child, 1, times the node's own 3. The two are computed apart, so a minOccurs above maxOccurs
    // does not disturb either.
    EXPECT_EQ(choice->getMaxTotalRange(), 6);
    EXPECT_EQ(choice->getMinTotalRange(), 3);
    choice->setMaxOccurs(0);
    EXPECT_EQ(choice->getMaxTotalRange(), 0);

    // A sequence whose second child is unbounded is unbounded.
    std::unique_ptr<ContentSpecNode> sequence(node(ContentSpecNode::Sequence, leaf("a"), leaf("b")));
    sequence->getFirst()->setMinOccurs(2);
    sequence->getSecond()->setMinOccurs(0);
    // A sequence adds its children: 1 + 1 for the maximum and 2 + 0 for the minimum.
    EXPECT_EQ(sequence->getMaxTotalRange(), 2);
    EXPECT_EQ(sequence->getMinTotalRange(), 2);
    // -1 stands for unbounded, so it must be passed up as it is and not take part in the sum.
    sequence->getSecond()->setMaxOccurs(-1);
    EXPECT_EQ(sequence->getMaxTotalRange(), -1);
    sequence->getSecond()->setMaxOccurs(5);
    sequence->setMaxOccurs(-1);
    // The children now add up to 1 + 5, but the group itself is unbounded, which is enough.
    EXPECT_EQ(sequence->getMaxTotalRange(), -1);

    // A group of one particle multiplies by that particle's range.
    std::unique_ptr<ContentSpecNode> single(node(ContentSpecNode::All, leaf("a")));
    single->getFirst()->setMaxOccurs(4);
    single->getFirst()->setMinOccurs(3);
    single->setMaxOccurs(2);
    single->setMinOccurs(2);
    // With no second child the single range is used alone: 2 * 4 = 8 and 2 * 3 = 6.
    EXPECT_EQ(single->getMaxTotalRange(), 8);
    EXPECT_EQ(single->getMinTotalRange(), 6);

    // Only the groups look at their children: a unary node or a wildcard
    // gives its own occurrences.
    std::unique_ptr<ContentSpecNode> star(specOf("(a,b)*", &mm));
    star->setMaxOccurs(7);
    EXPECT_EQ(star->getMaxTotalRange(), 7);
    // The minimum is the untouched default minOccurs of 1; the star in the node's type does not
    // lower it to 0.
    EXPECT_EQ(star->getMinTotalRange(), 1);
}

TEST_F(ContentSpecNodeTest, TotalRangesPastIntMaxDoNotWrap)
{
    std::unique_ptr<ContentSpecNode> sequence(node(ContentSpecNode::Sequence, leaf("a"), leaf("b")));
    sequence->getFirst()->setMaxOccurs(INT_MAX);
    sequence->getFirst()->setMinOccurs(INT_MAX);
    sequence->getSecond()->setMaxOccurs(1);
    sequence->getSecond()->setMinOccurs(1);
    // INT_MAX + 1 does not fit in an int. A maximum then becomes unbounded, while a minimum stops
    // at INT_MAX, because -1 would make no sense as a lower limit.
    EXPECT_EQ(sequence->getMaxTotalRange(), -1);
    EXPECT_EQ(sequence->getMinTotalRange(), INT_MAX);

    // A product that passes INT_MAX, and one below it.
    std::unique_ptr<ContentSpecNode> choice(node(ContentSpecNode::Choice, leaf("a"), leaf("b")));
    choice->getFirst()->setMaxOccurs(70000);
    choice->getFirst()->setMinOccurs(70000);
    // Both children need the large minimum, since a choice takes the smaller one. For the maximum
    // the first child alone is enough.
    choice->getSecond()->setMinOccurs(70000);
    choice->setMaxOccurs(70000);
    choice->setMinOccurs(70000);
    // 70000 * 70000 is 4900000000, past the INT_MAX of 2147483647 for a 32-bit int.
    EXPECT_EQ(choice->getMaxTotalRange(), -1);
    EXPECT_EQ(choice->getMinTotalRange(), INT_MAX);
    choice->setMaxOccurs(30000);
    // 30000 * 70000 still fits, so the exact product must be returned and not an early -1.
    EXPECT_EQ(choice->getMaxTotalRange(), 2100000000);
}

TEST_F(ContentSpecNodeTest, ACopyOwnsDeepCopiesOfChildrenTheSourceOnlyPointsAt)
{
    ContentSpecNode* const a = leaf("a");
    ContentSpecNode* const b = leaf("b");
    ContentSpecNode* const source = node(ContentSpecNode::Sequence, a, node(ContentSpecNode::ZeroOrMore, b));
    // From here the source only points at a, so the test has to delete that leaf itself.
    source->setAdoptFirst(false);
    source->setMinOccurs(0);
    source->setMaxOccurs(3);

    ContentSpecNode* const copy = new (&mm) ContentSpecNode(*source);
    EXPECT_NE(copy->getFirst(), a);
    EXPECT_NE(copy->getSecond(), source->getSecond());
    EXPECT_EQ(copy->getMinOccurs(), 0);
    EXPECT_EQ(copy->getMaxOccurs(), 3);

    // The source and its leaf go first, so the checks that follow can succeed only if the copy
    // refers to none of their nodes.
    delete source;
    delete a;
    EXPECT_EQ(formatted(*copy), "(a,b*)");
    // The node's own 3 times 1 + 1; the ZeroOrMore child counts with its maxOccurs of 1, not as
    // unbounded.
    EXPECT_EQ(copy->getMaxTotalRange(), 6);
    delete copy;
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(ContentSpecNodeTest, SettingAChildDeletesTheAdoptedOneItReplaces)
{
    QName replacement(XStr("e"), 0, &mm);
    const std::size_t blocksBefore = mm.liveBlocks();
    ContentSpecNode* const group = node(ContentSpecNode::Choice, leaf("a"), leaf("b"));
    // The group adopted a, so replacing it deletes it; the block count at the end would show a
    // leaf left behind.
    group->setFirst(leaf("c"));
    EXPECT_EQ(formatted(*group), "(c|b)");

    // Moving a child elsewhere: drop the adoption, replace, restore.
    ContentSpecNode* const moved = group->getSecond();
    // While the flag is set, setSecond would delete the old child, which is still needed here.
    // Setting it again afterwards makes the group own d.
    group->setAdoptSecond(false);
    group->setSecond(leaf("d"));
    group->setAdoptSecond(true);
    ContentSpecNode* const other = node(ContentSpecNode::ZeroOrOne, moved);
    EXPECT_EQ(formatted(*group), "(c|d)");
    EXPECT_EQ(formatted(*other), "(b)?");

    // The node takes over the new name and releases the one it held, so neither is deleted here.
    group->getFirst()->setElement(new (&mm) QName(replacement));
    EXPECT_EQ(formatted(*group), "(e|d)");

    delete group;
    delete other;
    EXPECT_EQ(mm.liveBlocks(), blocksBefore);
}

TEST_F(ContentSpecNodeTest, AFailedCopyLeavesNothingBehind)
{
    // The spec mixes nested groups, a repetition, a wildcard and an optional leaf, so a failure
    // can strike while the copy is only partly built at various depths.
    std::unique_ptr<ContentSpecNode> source(specOf("(a,(b|c{2})*,##other{3},d?)", &mm));
    const long allocations = failEachAllocation(mm, [&] { delete new (&mm) ContentSpecNode(*source); });
    // Makes sure that the copy really needed many allocations and that the test did not pass on a
    // trivial tree.
    EXPECT_GT(allocations, 10);
}

// Builds a group of count leaves nested count levels deep on one side.
ContentSpecNode* deepSequence(const unsigned int count, const bool right, MemoryManager* manager)
{
    // One local name serves every leaf, since each node keeps its own copy and the name may go
    // away on return.
    QName a(XStr("a"), 0, manager);
    ContentSpecNode* tree = new (manager) ContentSpecNode(&a, manager);
    for (unsigned int index = 1; index < count; ++index) {
        ContentSpecNode* const next = new (manager) ContentSpecNode(&a, manager);
        // The new leaf goes on the opposite side from the tree so far, so every step adds one
        // level and the depth grows with count.
        tree = right ? new (manager) ContentSpecNode(ContentSpecNode::Sequence, next, tree, true, true, manager)
                     : new (manager) ContentSpecNode(ContentSpecNode::Sequence, tree, next, true, true, manager);
    }
    return tree;
}

TEST_F(ContentSpecNodeTest, DeepTreesOnEitherSideAreWalkedWithoutRecursion)
{
    // The installed manager: the counting one would track a million blocks.
    MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager;
    const unsigned int count = 200000;
    for (const bool right : { true, false }) {
        const double seconds = runOnSmallStack([&] {
            ContentSpecNode* const tree = deepSequence(count, right, manager);
            XMLBuffer buffer(1023, manager);
            tree->formatSpec(buffer);
            // The text has 200000 one-letter names, 199999 commas and two parentheses, which makes
            // 2 * count + 1 = 400001 characters.
            EXPECT_EQ(buffer.length(), 2 * count + 1);
            ContentSpecNode* const copy = new (manager) ContentSpecNode(*tree);
            // Deleted before the copy is measured, so the copy must stand on its own, and two deep
            // trees never have to be walked at once.
            delete tree;
            EXPECT_EQ(copy->getMinTotalRange(), static_cast<int>(count));
            EXPECT_EQ(copy->getMaxTotalRange(), static_cast<int>(count));
            copy->formatSpec(buffer);
            EXPECT_EQ(buffer.length(), 2 * count + 1);
            delete copy;
        });
        // The limit catches walks whose cost grows with the square of the depth: restarting from
        // the root at each of 200000 levels would take about 20000000000 steps.
        EXPECT_LT(seconds, 5 * slowdownFactor()) << (right ? "right" : "left");
    }
}

} // namespace
} // namespace tolvar::test
