// A tree walker over the subtree of a root, with its what-to-show mask,
// filter and entity-reference flag. Each node is accepted, skipped (hidden,
// its children visible in its place) or rejected (hidden with its
// subtree); a kind the mask leaves out is skipped unless the filter
// rejects it. The lookups behind the moves are loops, whatever the depth
// or the number of hidden siblings. Placed in the document's arena; the
// document neither lists it nor tells it of changes.
#ifndef TOLVAR_DOM_IMPL_DOMTREEWALKERIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMTREEWALKERIMPL_HPP

#include <tolvar/dom/DOMTreeWalker.hpp>

namespace tolvar {

class DOMNode;
class DOMNodeFilter;

class DOMTreeWalkerImpl : public DOMTreeWalker {
public:
    DOMTreeWalkerImpl(DOMNode* root, unsigned long whatToShow, DOMNodeFilter* nodeFilter, bool expandEntityRef);
    DOMTreeWalkerImpl(const DOMTreeWalkerImpl& other);
    DOMTreeWalkerImpl& operator=(const DOMTreeWalkerImpl& other);
    ~DOMTreeWalkerImpl() override;

    DOMNode* getRoot() override { return fRoot; }
    unsigned long getWhatToShow() override { return fWhatToShow; }
    DOMNodeFilter* getFilter() override { return fNodeFilter; }
    bool getExpandEntityReferences() override { return fExpandEntityReferences; }
    DOMNode* getCurrentNode() override { return fCurrentNode; }

    DOMNode* parentNode() override;
    DOMNode* firstChild() override;
    DOMNode* lastChild() override;
    DOMNode* previousSibling() override;
    DOMNode* nextSibling() override;
    DOMNode* previousNode() override;
    DOMNode* nextNode() override;
    void setCurrentNode(DOMNode* currentNode) override;
    void release() override;

private:
    enum Verdict {
        ACCEPT,
        REJECT,
        SKIP
    };

    Verdict acceptNode(const DOMNode* node) const;

    // The visible neighbours of a node, none changing the current node.
    DOMNode* getParentNode(DOMNode* node) const;
    DOMNode* getFirstChild(DOMNode* node) const;
    DOMNode* getLastChild(DOMNode* node) const;
    DOMNode* getNextSibling(DOMNode* node) const;
    DOMNode* getPreviousSibling(DOMNode* node) const;

    // The first visible node from candidate on, in the order of the
    // visible siblings: a skipped node is entered, a hidden one passed,
    // and at the end of a skipped parent's children the parent's own next
    // siblings follow. The walk never climbs to top (null: no bound) nor
    // past the root.
    DOMNode* firstVisibleFrom(DOMNode* candidate, const DOMNode* top) const;
    DOMNode* lastVisibleFrom(DOMNode* candidate, const DOMNode* top) const;
    DOMNode* nextCandidate(DOMNode* node, const DOMNode* top) const;
    DOMNode* previousCandidate(DOMNode* node, const DOMNode* top) const;

    unsigned long fWhatToShow;
    DOMNodeFilter* fNodeFilter;
    DOMNode* fCurrentNode;
    DOMNode* fRoot;
    bool fExpandEntityReferences;
};

} // namespace tolvar

#endif
