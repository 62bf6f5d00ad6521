// A cursor over the tree under a root, restricted by a what-to-show mask
// and a filter: a rejected node is hidden with its subtree, a skipped one
// alone. Each move returns the node moved to, or null and stays.
#ifndef TOLVAR_DOM_DOMTREEWALKER_HPP
#define TOLVAR_DOM_DOMTREEWALKER_HPP

namespace tolvar {

class DOMNode;
class DOMNodeFilter;

class DOMTreeWalker {
public:
    virtual ~DOMTreeWalker() {}

    virtual DOMNode* getRoot() = 0;
    virtual unsigned long getWhatToShow() = 0;
    virtual DOMNodeFilter* getFilter() = 0;
    virtual bool getExpandEntityReferences() = 0;
    virtual DOMNode* getCurrentNode() = 0;
    virtual DOMNode* parentNode() = 0;
    virtual DOMNode* firstChild() = 0;
    virtual DOMNode* lastChild() = 0;
    virtual DOMNode* previousSibling() = 0;
    virtual DOMNode* nextSibling() = 0;
    virtual DOMNode* previousNode() = 0;
    virtual DOMNode* nextNode() = 0;
    // Any node, also one outside the root's subtree; null is
    // NOT_SUPPORTED_ERR.
    virtual void setCurrentNode(DOMNode* currentNode) = 0;
    // Nothing to do: the memory stays with the document.
    virtual void release() = 0;

protected:
    DOMTreeWalker() {}
    DOMTreeWalker(const DOMTreeWalker&) {}
    DOMTreeWalker& operator=(const DOMTreeWalker&) { return *this; }
};

} // namespace tolvar

#endif
