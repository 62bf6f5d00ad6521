// A node iterator over the subtree of a root, with its what-to-show mask,
// filter and entity-reference flag. The document lists it and tells it of
// every child removal; detach takes it off the list. Placed in the
// document's arena.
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
    ~DOMNodeIteratorImpl() override;

    DOMNode* getRoot() override { return fRoot; }
    unsigned long getWhatToShow() override { return fWhatToShow; }
    DOMNodeFilter* getFilter() override { return fNodeFilter; }
    bool getExpandEntityReferences() override { return fExpandEntityReferences; }
    void detach() override;

    // Called before node leaves its parent; a detached iterator refuses
    // with INVALID_STATE_ERR, so the removal does not happen.
    void removeNode(DOMNode* node);

    bool isDetached() const { return fDetached; }

private:
    DOMNodeIteratorImpl& operator=(const DOMNodeIteratorImpl&) = delete;

    DOMNode* fRoot;
    DOMDocument* fDocument;
    unsigned long fWhatToShow;
    DOMNodeFilter* fNodeFilter;
    bool fExpandEntityReferences;
    bool fDetached;
};

} // namespace tolvar

#endif
