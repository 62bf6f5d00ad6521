/*
 * Tests the nodes of the syntax tree from which a DFA is built: which types each constructor
 * accepts, and the nullability and the first and last position sets computed from the children.
 * The fixture builds trees with leaf, unary and binary, and setBits then gives every node its bit
 * count before any set is read. The members helper turns a set into a plain list for comparison.
 * Deleting a root releases the whole tree, which the last test confirms by counting blocks.
 */
#include <tolvar/validators/common/CMNode.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/common/CMAny.hpp>
#include <tolvar/validators/common/CMBinaryOp.hpp>
#include <tolvar/validators/common/CMElementLeaf.hpp>
#include <tolvar/validators/common/CMStateSet.hpp>
#include <tolvar/validators/common/CMUnaryOp.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/SmallStackThread.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tolvar::test {
namespace {

class CMNodeTest : public LibraryFixture {
protected:
    // All leaves are given the same name, because only the position tells them apart in these
    // tests.
    CMNode* leaf(const int position) { return new (&mm) CMElementLeaf(&name, position, &mm); }
    CMNode* binary(ContentSpecNode::NodeTypes type, CMNode* left, CMNode* right)
    {
        return new (&mm) CMBinaryOp(type, left, right, &mm);
    }
    CMNode* unary(ContentSpecNode::NodeTypes type, CMNode* child) { return new (&mm) CMUnaryOp(type, child, &mm); }

    // Sets every node's bit count, as the DFA builder does.
    static void setBits(CMNode* node, const int bits)
    {
        // An explicit list of pending nodes replaces recursion, since the deep tree test calls
        // this on a small stack with thousands of levels.
        std::vector<CMNode*> pending { node };
        while (!pending.empty()) {
            CMNode* const cur = pending.back();
            pending.pop_back();
            cur->setMaxStates(bits);
            // The type decides which cast is valid. The range test below relies on the unary types
            // lying together in the enum, from ZeroOrOne to OneOrMore; leaves and wildcards match
            // neither branch and have no children to visit.
            if (cur->getType() == ContentSpecNode::Choice || cur->getType() == ContentSpecNode::Sequence) {
                pending.push_back(static_cast<CMBinaryOp*>(cur)->getLeft());
                pending.push_back(static_cast<CMBinaryOp*>(cur)->getRight());
            } else if (cur->getType() >= ContentSpecNode::ZeroOrOne && cur->getType() <= ContentSpecNode::OneOrMore) {
                pending.push_back(static_cast<CMUnaryOp*>(cur)->getChild());
            }
        }
    }

    static std::vector<unsigned int> members(const CMStateSet& set)
    {
        // Bits are read in rising order, so the result can be compared directly with a sorted
        // literal.
        std::vector<unsigned int> out;
        for (unsigned int bit = 0; bit < set.getBitCount(); ++bit) {
            if (set.getBit(bit))
                out.push_back(bit);
        }
        return out;
    }

    // Declared before the name that allocates from it, so that it is destroyed after that name.
    CountingMemoryManager mm;
    QName name { XStr("a"), 0, &mm };
};

TEST_F(CMNodeTest, ConstructorsRefuseTypesOfOtherNodeKinds)
{
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { CMAny any(ContentSpecNode::Leaf, 0, 0, &mm); }, XMLExcepts::SpecTypeNotValid, &info));
    EXPECT_EQ(info.message, u"The spec type is not valid for CMAny");
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { CMAny any(ContentSpecNode::All, 0, 0, &mm); }, XMLExcepts::SpecTypeNotValid));

    std::unique_ptr<CMNode> left(leaf(0));
    std::unique_ptr<CMNode> right(leaf(1));
    // ZeroOrMore takes a single child, so the binary node must refuse it; the unary node below
    // refuses Choice for the opposite reason.
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { CMBinaryOp op(ContentSpecNode::ZeroOrMore, left.get(), right.get(), &mm); },
        XMLExcepts::BinaryOperationNodeHadUnaryNode, &info));
    EXPECT_EQ(info.message, u"The binary operation node had a unary node type");
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { CMUnaryOp op(ContentSpecNode::Choice, left.get(), &mm); }, XMLExcepts::UnaryOperationNodeHadBinaryNode,
        &info));
    EXPECT_EQ(info.message, u"The unary operation node had a binary node type");
    // The refused children were not adopted: the holders still delete them.
}

TEST_F(CMNodeTest, WildcardsOfEveryProcessingModeAreAccepted)
{
    // Each of the three namespace forms appears twice, once plain and once with a lax or skip
    // mode, and the type must come back with its mode intact.
    for (const auto type : { ContentSpecNode::Any, ContentSpecNode::AnyOther, ContentSpecNode::AnyNamespace,
             ContentSpecNode::AnyLax, ContentSpecNode::AnyOtherSkip, ContentSpecNode::AnyNamespaceSkip }) {
        CMAny any(type, 5, 2, &mm);
        EXPECT_EQ(any.getType(), type);
        EXPECT_EQ(any.getURI(), 5u);
        EXPECT_EQ(any.getPosition(), 2);
    }
}

TEST_F(CMNodeTest, ALeafWithoutANameMakesItsOwn)
{
    // With a null name the leaf still returns a QName, one with the invalid element id and an
    // empty local part, so callers of getElement need no null check.
    CMElementLeaf leaf(0, 3, &mm);
    ASSERT_NE(leaf.getElement(), nullptr);
    EXPECT_EQ(leaf.getElement()->getURI(), XMLElementDecl::fgInvalidElemId);
    EXPECT_EQ(u16(leaf.getElement()->getLocalPart()), u"");
    EXPECT_EQ(leaf.getPosition(), 3);
    leaf.setPosition(4);
    EXPECT_EQ(leaf.getPosition(), 4);
}

TEST_F(CMNodeTest, FirstAndLastPositionsAndNullability)
{
    // Sequence(a*, b): first {a, b}, last {b}.
    std::unique_ptr<CMNode> starFirst(binary(ContentSpecNode::Sequence, unary(ContentSpecNode::ZeroOrMore, leaf(0)), leaf(1)));
    setBits(starFirst.get(), 2);
    // The star may match nothing, so b can also come first, while b is required and therefore the
    // only possible last position.
    EXPECT_EQ(members(starFirst->getFirstPos()), (std::vector<unsigned int> { 0, 1 }));
    EXPECT_EQ(members(starFirst->getLastPos()), (std::vector<unsigned int> { 1 }));
    EXPECT_FALSE(starFirst->isNullable());

    // Sequence(a, b*): first {a}, last {a, b}.
    std::unique_ptr<CMNode> starLast(binary(ContentSpecNode::Sequence, leaf(0), unary(ContentSpecNode::ZeroOrMore, leaf(1))));
    setBits(starLast.get(), 2);
    EXPECT_EQ(members(starLast->getFirstPos()), (std::vector<unsigned int> { 0 }));
    // The mirror case: b* may match nothing, so a can be last as well as b.
    EXPECT_EQ(members(starLast->getLastPos()), (std::vector<unsigned int> { 0, 1 }));

    // Choice(a?, (b|c)+): nullable through its first branch.
    std::unique_ptr<CMNode> choice(binary(ContentSpecNode::Choice, unary(ContentSpecNode::ZeroOrOne, leaf(0)),
        unary(ContentSpecNode::OneOrMore, binary(ContentSpecNode::Choice, leaf(1), leaf(2)))));
    // Only three positions are used, but 70 bits is more than the 64 that a state set keeps
    // without allocating, so this tree works with the larger form of the sets.
    setBits(choice.get(), 70);
    EXPECT_TRUE(choice->isNullable());
    // A choice takes the union of its branches: position 0 from the left, 1 and 2 from the right.
    EXPECT_EQ(members(choice->getFirstPos()), (std::vector<unsigned int> { 0, 1, 2 }));
    EXPECT_EQ(members(choice->getLastPos()), (std::vector<unsigned int> { 0, 1, 2 }));
    // The sets are made once.
    EXPECT_EQ(&choice->getFirstPos(), &choice->getFirstPos());

    // A leaf at position -1 is empty: nullable, with no position.
    std::unique_ptr<CMNode> empty(binary(ContentSpecNode::Sequence, leaf(-1), leaf(1)));
    setBits(empty.get(), 2);
    EXPECT_TRUE(static_cast<CMBinaryOp*>(empty.get())->getLeft()->isNullable());
    // The empty left leaf adds no position, and being nullable it lets the right leaf's position 1
    // through.
    EXPECT_EQ(members(empty->getFirstPos()), (std::vector<unsigned int> { 1 }));
    CMAny emptyAny(ContentSpecNode::Any, 0, -1, &mm);
    EXPECT_TRUE(emptyAny.isNullable());
}

TEST_F(CMNodeTest, DeepTreesAreMeasuredAndDeletedWithoutRecursion)
{
    // Deep enough that a frame per level would overflow the small stack.
    const unsigned int count = 5000;
    // Measuring and deleting both happen inside the thread, because the destructor has to get
    // through as many levels as the set computation.
    runOnSmallStack([&] {
        for (const bool right : { true, false }) {
            // (a, a, ..., a)? chained to one side, under one more unary node.
            CMNode* tree = leaf(0);
            // Each leaf added here is optional, which leaves position 0 as the only one that must
            // be matched.
            for (unsigned int position = 1; position < count; ++position) {
                CMNode* const next = unary(ContentSpecNode::ZeroOrOne, leaf(static_cast<int>(position)));
                tree = right ? binary(ContentSpecNode::Sequence, next, tree) : binary(ContentSpecNode::Sequence, tree, next);
            }
            tree = unary(ContentSpecNode::OneOrMore, tree);
            setBits(tree, static_cast<int>(count));
            // The one required leaf ends a right chain and begins a left one.
            EXPECT_FALSE(tree->isNullable());
            // In the right chain the 4999 optional leaves come before leaf 0, so all 5000
            // positions can be first and only 0 can be last. The left chain starts with leaf 0 and
            // gives the mirror result.
            EXPECT_EQ(members(tree->getFirstPos()).size(), right ? count : 1u);
            EXPECT_EQ(members(tree->getLastPos()).size(), right ? 1u : count);
            EXPECT_TRUE(tree->getFirstPos().getBit(0) && tree->getLastPos().getBit(0));
            delete tree;
        }
    });
    // With both trees gone, any further live block would be a node or state set that the deletion
    // missed.
    EXPECT_EQ(mm.liveBlocks(), 3u); // the fixture's name
}

} // namespace
} // namespace tolvar::test
