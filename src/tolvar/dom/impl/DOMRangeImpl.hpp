// A range of a document: two boundary points, each a container and an
// offset (characters in a text-like container, children in any other). The
// document lists its live ranges and tells them of every change, so the
// boundaries keep marking the same content. Placed in the document's arena;
// detach takes it off the document's list.
#ifndef TOLVAR_DOM_IMPL_DOMRANGEIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMRANGEIMPL_HPP

#include <tolvar/dom/DOMRange.hpp>

namespace tolvar {

class DOMDocument;

class DOMRangeImpl : public DOMRange {
public:
    // Collapsed at the start of the document.
    explicit DOMRangeImpl(DOMDocument* doc);
    DOMRangeImpl(const DOMRangeImpl& other);
    ~DOMRangeImpl() override;

    // Every operation of a detached range is INVALID_STATE_ERR.
    DOMNode* getStartContainer() const override;
    unsigned long getStartOffset() const override;
    DOMNode* getEndContainer() const override;
    unsigned long getEndOffset() const override;
    bool getCollapsed() const override;
    void detach() override;

    DOMDocument* getDocument() const { return fDoc; }
    void setStartContainer(const DOMNode* node);
    void setStartOffset(unsigned long offset);
    void setEndContainer(const DOMNode* node);
    void setEndOffset(unsigned long offset);

    // Notices from the tree; none checks for detachment.
    // After node was linked into its parent.
    void updateRangeForInsertedNode(DOMNode* node);
    // Before node is unlinked from its parent.
    void updateRangeForDeletedNode(DOMNode* node);
    // After the whole data of node was replaced.
    void receiveReplacedText(DOMNode* node);
    void updateRangeForInsertedText(DOMNode* node, unsigned long offset, int count);
    void updateRangeForDeletedText(DOMNode* node, unsigned long offset, int count);
    // After oldNode was split at offset, the rest going to newNode.
    void updateSplitInfo(DOMNode* oldNode, DOMNode* newNode, unsigned long offset);

private:
    DOMRangeImpl& operator=(const DOMRangeImpl&) = delete;

    void checkAttached() const;

    DOMNode* fStartNode;
    unsigned long fStartIndex;
    DOMNode* fEndNode;
    unsigned long fEndIndex;
    DOMDocument* fDoc;
    bool fDetached;
    DOMNode* fRemovingNode;
};

} // namespace tolvar

#endif
