// A range of a document: two boundary points, each a container node and an
// offset (characters in text, comments, CDATA sections and processing
// instructions; children in any other node), kept in place while the tree
// is edited. Its contents can be read, cloned, extracted, deleted and
// wrapped. After detach almost every operation is INVALID_STATE_ERR.
#ifndef TOLVAR_DOM_DOMRANGE_HPP
#define TOLVAR_DOM_DOMRANGE_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMDocumentFragment;
class DOMNode;

class DOMRange {
public:
    enum CompareHow {
        START_TO_START = 0,
        START_TO_END = 1,
        END_TO_END = 2,
        END_TO_START = 3
    };

    virtual ~DOMRange() {}

    virtual DOMNode* getStartContainer() const = 0;
    virtual unsigned long getStartOffset() const = 0;
    virtual DOMNode* getEndContainer() const = 0;
    virtual unsigned long getEndOffset() const = 0;
    virtual bool getCollapsed() const = 0;
    virtual DOMNode* getCommonAncestorContainer() const = 0;
    virtual void setStart(const DOMNode* refNode, unsigned long offset) = 0;
    virtual void setEnd(const DOMNode* refNode, unsigned long offset) = 0;
    virtual void setStartBefore(const DOMNode* refNode) = 0;
    virtual void setStartAfter(const DOMNode* refNode) = 0;
    virtual void setEndBefore(const DOMNode* refNode) = 0;
    virtual void setEndAfter(const DOMNode* refNode) = 0;
    virtual void collapse(bool toStart) = 0;
    virtual void selectNode(const DOMNode* refNode) = 0;
    virtual void selectNodeContents(const DOMNode* refNode) = 0;
    // Where this range's point lies against sourceRange's: -1 before, 0 at,
    // 1 after.
    virtual short compareBoundaryPoints(CompareHow how, const DOMRange* sourceRange) const = 0;
    virtual void deleteContents() = 0;
    virtual DOMDocumentFragment* extractContents() = 0;
    virtual DOMDocumentFragment* cloneContents() const = 0;
    virtual void insertNode(DOMNode* newNode) = 0;
    virtual void surroundContents(DOMNode* newParent) = 0;
    virtual DOMRange* cloneRange() const = 0;
    // The text inside, pooled by the document.
    virtual const XMLCh* toString() const = 0;
    virtual void detach() = 0;
    // Detaches; the memory stays with the document.
    virtual void release() = 0;

protected:
    DOMRange() {}
    DOMRange(const DOMRange&) {}

private:
    DOMRange& operator=(const DOMRange&) = delete;
};

} // namespace tolvar

#endif
