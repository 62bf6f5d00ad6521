/*
 * Combines the position sets of two subtrees for a choice or a sequence. The children's sets are
 * read through their caching getters, and both children must be non-null by then.
 */
#include <tolvar/validators/common/CMBinaryOp.hpp>

#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/common/CMStateSet.hpp>

namespace tolvar {

CMBinaryOp::CMBinaryOp(const ContentSpecNode::NodeTypes type, CMNode* const leftToAdopt, CMNode* const rightToAdopt,
    MemoryManager* const manager)
    : CMNode(type, manager)
    , fLeft(0)
    , fRight(0)
{
    if (type != ContentSpecNode::Choice && type != ContentSpecNode::Sequence)
        ThrowXML(RuntimeException, XMLExcepts::BinaryOperationNodeHadUnaryNode);
    fLeft = leftToAdopt;
    fRight = rightToAdopt;
}

CMBinaryOp::~CMBinaryOp()
{
    // The children are unlinked first and handed to deleteTree, which takes subtrees apart in a
    // loop, so deep trees are not destroyed by recursion.
    CMNode* const left = fLeft;
    CMNode* const right = fRight;
    fLeft = 0;
    fRight = 0;
    deleteTree(left);
    deleteTree(right);
}

void CMBinaryOp::calcFirstPos(CMStateSet& toSet) const
{
    toSet = fLeft->getFirstPos();
    // A sequence can start in its right child only if the left can be skipped: "a?, b" starts with
    // a or b, but "a, b" only with a.
    if (getType() == ContentSpecNode::Choice || fLeft->isNullable())
        toSet |= fRight->getFirstPos();
}

void CMBinaryOp::calcLastPos(CMStateSet& toSet) const
{
    if (getType() == ContentSpecNode::Choice) {
        toSet = fLeft->getLastPos();
        toSet |= fRight->getLastPos();
        return;
    }
    // The mirror of calcFirstPos: "a, b?" can end at b or, with b skipped, at a.
    toSet = fRight->getLastPos();
    if (fRight->isNullable())
        toSet |= fLeft->getLastPos();
}

} // namespace tolvar
