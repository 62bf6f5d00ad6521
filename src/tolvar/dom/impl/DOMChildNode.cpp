/*
 * Answers a child's previous sibling and parent; a first child reports no previous sibling,
 * although its link names the last child.
 */
#include <tolvar/dom/impl/DOMChildNode.hpp>

#include <tolvar/dom/impl/DOMCasts.hpp>

namespace tolvar {

DOMNode* DOMChildNode::getPreviousSibling(const DOMNode* node) const
{
    return castToNodeImpl(node)->isFirstChild() ? 0 : fPreviousSibling;
}

DOMNode* DOMChildNode::getParentNode(const DOMNode* node) const
{
    return parentOfChild(node);
}

} // namespace tolvar
