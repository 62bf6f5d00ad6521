#include <tolvar/validators/common/CMUnaryOp.hpp>

#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/common/CMStateSet.hpp>

namespace tolvar {

CMUnaryOp::CMUnaryOp(const ContentSpecNode::NodeTypes type, CMNode* const nodeToAdopt, MemoryManager* const manager)
    : CMNode(type, manager)
    , fChild(0)
{
    if (type != ContentSpecNode::ZeroOrOne && type != ContentSpecNode::ZeroOrMore
        && type != ContentSpecNode::OneOrMore)
        ThrowXML(RuntimeException, XMLExcepts::UnaryOperationNodeHadBinaryNode);
    fChild = nodeToAdopt;
}

CMUnaryOp::~CMUnaryOp()
{
    CMNode* const child = fChild;
    fChild = 0;
    deleteTree(child);
}

void CMUnaryOp::calcFirstPos(CMStateSet& toSet) const
{
    toSet = fChild->getFirstPos();
}

void CMUnaryOp::calcLastPos(CMStateSet& toSet) const
{
    toSet = fChild->getLastPos();
}

} // namespace tolvar
