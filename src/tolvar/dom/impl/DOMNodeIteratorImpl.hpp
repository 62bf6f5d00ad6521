// A node iterator over the subtree of a root, with its what-to-show mask,
// filter and entity-reference flag. It keeps a reference node (the node
// last returned) and the direction of the last move; the document lists
// it and, before any child leaves its parent, lets it move the reference
// node off that child's subtree. Reject and skip are the same to an
// iterator: the node is not returned, its descendants still are. Placed
// in the document's arena; detach takes it off the document's list.
#ifndef TOLVAR_DOM_IMPL_DOMNODEITERATORIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMNODEITERATORIMPL_HPP

#include <tolvar/dom/DOMNodeIterator.hpp>

namespace tolvar {

class DOMDocument;

class DOMNodeIteratorImpl : public DOMNodeIterator {
public:
    DOMNodeIteratorImpl(DOMDocument* doc, DOMNode* root, unsigned long whatToShow, DOMNodeFilter* nodeFilter,
        bool expandEntityRef);
    DOMNodeIteratorImpl(const DOMNodeIteratorImpl& other);
    // Copies everything but the reference node, which becomes other's root.
    DOMNodeIteratorImpl& operator=(const DOMNodeIteratorImpl& other);
    ~DOMNodeIteratorImpl() override;

    // These answer also after detach.
    DOMNode* getRoot() override { return fRoot; }
    unsigned long getWhatToShow() override { return fWhatToShow; }
    DOMNodeFilter* getFilter() override { return fNodeFilter; }
    bool getExpandEntityReferences() override { return fExpandEntityReferences; }

    DOMNode* nextNode() override;
    DOMNode* previousNode() override;
    void detach() override;
    void release() override;

    // Called before node leaves its parent; a detached iterator refuses
    // with INVALID_STATE_ERR, so the removal does not happen.
    void removeNode(DOMNode* node);

    bool isDetached() const { return fDetached; }

private:
    void checkAttached() const;
    bool acceptNode(const DOMNode* node) const;
    // Document order within the root's subtree.
    DOMNode* nextInDocument(DOMNode* node, bool visitChildren) const;
    DOMNode* previousInDocument(DOMNode* node) const;

    DOMNode* fRoot;
    DOMDocument* fDocument;
    unsigned long fWhatToShow;
    DOMNodeFilter* fNodeFilter;
    bool fExpandEntityReferences;
    bool fDetached;
    DOMNode* fCurrentNode;
    bool fForward;
};

} // namespace tolvar

#endif
