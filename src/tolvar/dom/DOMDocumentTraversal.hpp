// The node-iterator and tree-walker factories of a document.
#ifndef TOLVAR_DOM_DOMDOCUMENTTRAVERSAL_HPP
#define TOLVAR_DOM_DOMDOCUMENTTRAVERSAL_HPP

namespace tolvar {

// Creates iterators and walkers that start from a given root and select nodes by a type mask and a
// filter object.
class DOMNode;
class DOMNodeFilter;
class DOMNodeIterator;
class DOMTreeWalker;

class DOMDocumentTraversal {
public:
    virtual ~DOMDocumentTraversal() {}

    // In the DOM standard whatToShow has bit nodeType - 1 set for a type to show: text, type 3,
    // gives 1 << 2 = 4.
    virtual DOMNodeIterator* createNodeIterator(DOMNode* root, unsigned long whatToShow, DOMNodeFilter* filter,
        bool entityReferenceExpansion) = 0;
    virtual DOMTreeWalker* createTreeWalker(DOMNode* root, unsigned long whatToShow, DOMNodeFilter* filter,
        bool entityReferenceExpansion) = 0;

protected:
    DOMDocumentTraversal() {}
    DOMDocumentTraversal(const DOMDocumentTraversal&) {}

private:
    DOMDocumentTraversal& operator=(const DOMDocumentTraversal&) = delete;
};

} // namespace tolvar

#endif
