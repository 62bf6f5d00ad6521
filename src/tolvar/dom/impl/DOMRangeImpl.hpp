// A range of a document: two boundary points, each a container and an
// offset (characters in a text-like container: text, CDATA section,
// comment, processing instruction; children in any other). The document
// lists its live ranges and tells them of every change, so the boundaries
// keep marking the same content. Content operations move, copy or remove
// the nodes wholly inside, copy the partly selected ones shallowly and cut
// text-like boundary containers; every walk is a loop. Placed in the
// document's arena; detach takes it off the document's list.
#ifndef TOLVAR_DOM_IMPL_DOMRANGEIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMRANGEIMPL_HPP

#include <tolvar/dom/DOMRange.hpp>

namespace tolvar {

class DOMDocument;

class DOMRangeImpl : public DOMRange {
public:
    enum TraversalType {
        EXTRACT_CONTENTS = 1,
        CLONE_CONTENTS = 2,
        DELETE_CONTENTS = 3,
        // The walk of an extraction that changes nothing and refuses what
        // the extraction would fail on.
        CHECK_CONTENTS = 4
    };

    // Collapsed at the start of the document.
    explicit DOMRangeImpl(DOMDocument* doc);
    DOMRangeImpl(const DOMRangeImpl& other);
    ~DOMRangeImpl() override;

    DOMNode* getStartContainer() const override;
    unsigned long getStartOffset() const override;
    DOMNode* getEndContainer() const override;
    unsigned long getEndOffset() const override;
    bool getCollapsed() const override;
    DOMNode* getCommonAncestorContainer() const override;

    // A null node, or one under a document type, entity or notation, is
    // INVALID_NODE_TYPE_ERR; an offset past the container's length
    // INDEX_SIZE_ERR; a node of another document collapses the range onto
    // the boundary being set and is WRONG_DOCUMENT_ERR.
    void setStart(const DOMNode* refNode, unsigned long offset) override;
    void setEnd(const DOMNode* refNode, unsigned long offset) override;
    void setStartBefore(const DOMNode* refNode) override;
    void setStartAfter(const DOMNode* refNode) override;
    void setEndBefore(const DOMNode* refNode) override;
    void setEndAfter(const DOMNode* refNode) override;
    void collapse(bool toStart) override;
    // A text-like node is selected by its data; a node without parent
    // leaves the range as it is.
    void selectNode(const DOMNode* refNode) override;
    void selectNodeContents(const DOMNode* refNode) override;
    short compareBoundaryPoints(CompareHow how, const DOMRange* sourceRange) const override;

    void deleteContents() override;
    // Refuses, before anything moves, what the move would fail on.
    DOMDocumentFragment* extractContents() override;
    DOMDocumentFragment* cloneContents() const override;
    // Into a text-like start container at its offset (the container split
    // there), else before the child at the start offset.
    void insertNode(DOMNode* newNode) override;
    // Moves the contents into newParent, which takes their place; every
    // refusal comes before anything moves.
    void surroundContents(DOMNode* newParent) override;
    DOMRange* cloneRange() const override;
    const XMLCh* toString() const override;
    void detach() override;
    void release() override;

    DOMDocument* getDocument() const { return fDoc; }
    // Stored as given, unchecked; every reader clamps what it reads.
    void setStartContainer(const DOMNode* node);
    void setStartOffset(unsigned long offset);
    void setEndContainer(const DOMNode* node);
    void setEndOffset(unsigned long offset);
    // parent->removeChild(child), without this range hearing of it.
    DOMNode* removeChild(DOMNode* parent, DOMNode* child);

    // Notices from the tree; none checks for detachment. Each costs O(1)
    // unless a boundary sits in the changed node's parent (its index is
    // counted) or inside a removed subtree (the boundary climbs to it).
    // After node was linked into its parent.
    void updateRangeForInsertedNode(DOMNode* node);
    // Before node is unlinked from its parent.
    void updateRangeForDeletedNode(DOMNode* node);
    // After the whole data of node was replaced.
    void receiveReplacedText(DOMNode* node);
    void updateRangeForInsertedText(DOMNode* node, unsigned long offset, unsigned long count);
    void updateRangeForDeletedText(DOMNode* node, unsigned long offset, unsigned long count);
    // After oldNode was split at offset, the rest going to newNode.
    void updateSplitInfo(DOMNode* oldNode, DOMNode* newNode, unsigned long offset);

private:
    DOMRangeImpl& operator=(const DOMRangeImpl&) = delete;

    void checkAttached() const;
    void validateNode(const DOMNode* node) const;
    void checkIndex(const DOMNode* node, unsigned long offset) const;
    bool inThisDocument(const DOMNode* node) const;
    // Steps after a boundary moved: collapse onto it when the other one
    // is in another tree or on its wrong side.
    void startMoved();
    void endMoved();
    void setStartIn(const DOMNode* parent, unsigned long offset);
    void setEndIn(const DOMNode* parent, unsigned long offset);
    void checkRelativeNode(const DOMNode* refNode, bool forStart);

    DOMDocumentFragment* traverseContents(TraversalType how);
    DOMDocumentFragment* traverseSameContainer(TraversalType how);
    DOMDocumentFragment* traverseCommonStartContainer(DOMNode* endAncestor, TraversalType how);
    DOMDocumentFragment* traverseCommonEndContainer(DOMNode* startAncestor, TraversalType how);
    DOMDocumentFragment* traverseCommonAncestors(DOMNode* startAncestor, DOMNode* endAncestor, TraversalType how);
    DOMNode* traverseLeftBoundary(DOMNode* root, TraversalType how);
    DOMNode* traverseRightBoundary(DOMNode* root, TraversalType how);
    DOMNode* traverseNode(DOMNode* node, bool fullySelected, bool isLeft, TraversalType how);
    DOMNode* traverseFullySelected(DOMNode* node, TraversalType how);
    DOMNode* traversePartiallySelected(DOMNode* node, TraversalType how);
    DOMNode* traverseTextNode(DOMNode* node, bool isLeft, TraversalType how);
    DOMDocumentFragment* newResult(TraversalType how) const;

    void checkSurround(const DOMNode* newParent);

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
