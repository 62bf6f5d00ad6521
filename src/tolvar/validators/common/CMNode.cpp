#include <tolvar/validators/common/CMNode.hpp>

#include <tolvar/util/Janitor.hpp>
#include <tolvar/validators/common/CMBinaryOp.hpp>
#include <tolvar/validators/common/CMStateSet.hpp>
#include <tolvar/validators/common/CMUnaryOp.hpp>
#include <tolvar/validators/common/TreeWalkStack.hpp>

namespace tolvar {

namespace {

bool isBinary(const ContentSpecNode::NodeTypes type)
{
    return type == ContentSpecNode::Choice || type == ContentSpecNode::Sequence;
}

bool isUnary(const ContentSpecNode::NodeTypes type)
{
    return type == ContentSpecNode::ZeroOrOne || type == ContentSpecNode::ZeroOrMore
        || type == ContentSpecNode::OneOrMore;
}

// The children of a node (none for a leaf); the constructors admit only
// these types for the inner node classes.
unsigned int childrenOf(const CMNode* const node, const CMNode* children[2])
{
    if (isBinary(node->getType())) {
        const CMBinaryOp* const op = static_cast<const CMBinaryOp*>(node);
        children[0] = op->getLeft();
        children[1] = op->getRight();
        return 2;
    }
    if (isUnary(node->getType())) {
        children[0] = static_cast<const CMUnaryOp*>(node)->getChild();
        return 1;
    }
    return 0;
}

// A post-order walk: visit runs for a node once its children are done.
// skip tells whether a subtree needs no visit (its answer is cached).
template <class TSkip, class TVisit>
void postOrder(CMNode* const root, MemoryManager* const manager, TSkip skip, TVisit visit)
{
    struct Entry {
        CMNode* node;
        bool expanded;
    };
    detail::TreeWalkStack<Entry> stack(manager);
    stack.push({ root, false });
    while (!stack.empty()) {
        const Entry entry = stack.pop();
        CMNode* const node = entry.node;
        if (!node || skip(*node))
            continue;
        const CMNode* children[2] = { 0, 0 };
        const unsigned int count = childrenOf(node, children);
        if (entry.expanded || count == 0) {
            visit(*node);
            continue;
        }
        stack.push({ node, true });
        for (unsigned int index = count; index-- > 0;)
            stack.push({ const_cast<CMNode*>(children[index]), false });
    }
}

} // namespace

CMNode::CMNode(const ContentSpecNode::NodeTypes type, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fType(type)
    , fFirstPos(0)
    , fLastPos(0)
    , fMaxStates(-1)
    , fNullable(-1)
{
}

CMNode::~CMNode()
{
    delete fFirstPos;
    delete fLastPos;
}

const CMStateSet& CMNode::getFirstPos()
{
    if (!fFirstPos)
        buildPositionSets(true);
    return *fFirstPos;
}

const CMStateSet& CMNode::getLastPos()
{
    if (!fLastPos)
        buildPositionSets(false);
    return *fLastPos;
}

void CMNode::buildPositionSets(const bool first)
{
    // Children first, so that each node's calculation reads cached sets
    // one level down and never recurses.
    postOrder(
        this, fMemoryManager, [first](CMNode& node) { return (first ? node.fFirstPos : node.fLastPos) != 0; },
        [first](CMNode& node) {
            const unsigned int bits = node.fMaxStates < 0 ? 0 : static_cast<unsigned int>(node.fMaxStates);
            CMStateSet* const set = new (node.fMemoryManager) CMStateSet(bits, node.fMemoryManager);
            Janitor<CMStateSet> janSet(set);
            if (first)
                node.calcFirstPos(*set);
            else
                node.calcLastPos(*set);
            (first ? node.fFirstPos : node.fLastPos) = janSet.orphan();
        });
}

bool CMNode::cachedNullable() const
{
    if (fNullable < 0) {
        postOrder(
            const_cast<CMNode*>(this), fMemoryManager, [](CMNode& node) { return node.fNullable >= 0; },
            [](CMNode& node) {
                const CMNode* children[2] = { 0, 0 };
                const unsigned int count = childrenOf(&node, children);
                bool nullable;
                if (count == 0) {
                    nullable = node.isNullable();
                } else if (node.fType == ContentSpecNode::Choice) {
                    nullable = children[0]->isNullable() || children[1]->isNullable();
                } else if (node.fType == ContentSpecNode::Sequence) {
                    nullable = children[0]->isNullable() && children[1]->isNullable();
                } else {
                    nullable = node.fType != ContentSpecNode::OneOrMore || children[0]->isNullable();
                }
                node.fNullable = nullable ? 1 : 0;
            });
    }
    return fNullable == 1;
}

void CMNode::deleteTree(CMNode* cur)
{
    // The tree is taken apart from the top: a node's left (or only) child
    // is either unlinked and deleted at once when it has no right child
    // to keep, or rotated up so that the node becomes its right child.
    // Whatever waits always hangs on the right of the current node.
    while (cur) {
        if (isBinary(cur->fType)) {
            CMBinaryOp* const op = static_cast<CMBinaryOp*>(cur);
            CMNode* const left = op->fLeft;
            if (!left) {
                CMNode* const right = op->fRight;
                op->fRight = 0;
                delete op;
                cur = right;
            } else if (isBinary(left->fType)) {
                CMBinaryOp* const leftOp = static_cast<CMBinaryOp*>(left);
                op->fLeft = leftOp->fRight;
                leftOp->fRight = op;
                cur = leftOp;
            } else if (isUnary(left->fType)) {
                CMUnaryOp* const leftOp = static_cast<CMUnaryOp*>(left);
                op->fLeft = leftOp->fChild;
                leftOp->fChild = 0;
                delete leftOp;
            } else {
                op->fLeft = 0;
                delete left;
            }
        } else if (isUnary(cur->fType)) {
            CMUnaryOp* const op = static_cast<CMUnaryOp*>(cur);
            CMNode* const child = op->fChild;
            op->fChild = 0;
            delete op;
            cur = child;
        } else {
            delete cur;
            cur = 0;
        }
    }
}

} // namespace tolvar
