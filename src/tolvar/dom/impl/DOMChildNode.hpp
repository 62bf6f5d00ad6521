// The child part of every node class whose nodes can be children: the links
// to the siblings. The previous links of a parent's children form a ring
// (the first child's names the last), so the last child is one step away.
#ifndef TOLVAR_DOM_IMPL_DOMCHILDNODE_HPP
#define TOLVAR_DOM_IMPL_DOMCHILDNODE_HPP

namespace tolvar {

class DOMNode;

class DOMChildNode {
public:
    DOMChildNode()
        : fPreviousSibling(0)
        , fNextSibling(0)
    {
    }
    // A copy is never linked.
    DOMChildNode(const DOMChildNode&)
        : fPreviousSibling(0)
        , fNextSibling(0)
    {
    }
    ~DOMChildNode() {}

    DOMNode* getNextSibling() const { return fNextSibling; }
    // node is the node that embeds this part.
    DOMNode* getPreviousSibling(const DOMNode* node) const;
    DOMNode* getParentNode(const DOMNode* node) const;

    DOMNode* fPreviousSibling;
    DOMNode* fNextSibling;

private:
    DOMChildNode& operator=(const DOMChildNode&) = delete;
};

} // namespace tolvar

#endif
