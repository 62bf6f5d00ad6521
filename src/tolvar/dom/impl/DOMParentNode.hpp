// The parent part of every node class whose nodes can have children: the
// owner document, the first child and the live child list. It links and
// unlinks children under the rules of isKidOK, tells the document's ranges
// and node iterators, and counts each change on the document.
#ifndef TOLVAR_DOM_IMPL_DOMPARENTNODE_HPP
#define TOLVAR_DOM_IMPL_DOMPARENTNODE_HPP

#include <tolvar/dom/impl/DOMNodeImpl.hpp>
#include <tolvar/dom/impl/DOMNodeListImpl.hpp>

namespace tolvar {

class DOMDocument;
class DOMNode;

class DOMParentNode {
public:
    explicit DOMParentNode(DOMDocument* ownerDoc)
        : fOwnerDocument(ownerDoc)
        , fFirstChild(0)
    {
    }
    // Same owner document, no children (cloneChildren copies them).
    DOMParentNode(const DOMParentNode& other)
        : fOwnerDocument(other.fOwnerDocument)
        , fFirstChild(0)
    {
    }
    ~DOMParentNode() {}

    DOMDocument* getOwnerDocument() const { return fOwnerDocument; }
    DOMDocument* getDocument() const { return fOwnerDocument; }
    void setOwnerDocument(DOMDocument* doc) { fOwnerDocument = doc; }

    DOMNodeList* getChildNodes() const;
    DOMNode* getFirstChild() const { return fFirstChild; }
    DOMNode* getLastChild() const { return lastChild(); }
    bool hasChildNodes() const { return fFirstChild != 0; }
    DOMNode* lastChild() const;
    void lastChild(DOMNode* node);

    DOMNode* insertBefore(DOMNode* newChild, DOMNode* refChild);
    DOMNode* appendChild(DOMNode* newChild) { return insertBefore(newChild, 0); }
    DOMNode* removeChild(DOMNode* oldChild);
    DOMNode* replaceChild(DOMNode* newChild, DOMNode* oldChild);
    // appendChild of a node just made by this document, of a kind this
    // parent takes, when the parent is known to be writable: the checks
    // of insertBefore hold, so only the link, the count and the ranges'
    // notice remain.
    void appendNewChild(DOMNode* newChild);

    // Merges adjacent text nodes throughout the subtree.
    void normalize();
    // Appends deep clones of other's children, in order.
    void cloneChildren(const DOMNode* other);
    // Releases every child with its subtree (the node itself is left).
    void release();
    bool isEqualNode(const DOMNode* arg) const;

    int changes() const;
    // Defined with the document (DOMDocumentImpl.hpp), whose counter it
    // bumps.
    inline void changed();

    DOMDocument* fOwnerDocument;
    DOMNode* fFirstChild;
    DOMNodeListImpl fChildNodeList;

private:
    DOMParentNode& operator=(const DOMParentNode&) = delete;

    void linkChild(DOMNode* newChild, DOMNode* refChild);
    void insertFragment(DOMNode* fragment, DOMNode* refChild);
};

} // namespace tolvar

#endif
