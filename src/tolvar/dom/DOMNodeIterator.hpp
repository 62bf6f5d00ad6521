// A document-order view of the nodes under a root, restricted by a
// what-to-show mask and a filter. It stays usable while the tree changes:
// the reference node moves off a subtree that is removed.
#ifndef TOLVAR_DOM_DOMNODEITERATOR_HPP
#define TOLVAR_DOM_DOMNODEITERATOR_HPP

namespace tolvar {

class DOMNode;
class DOMNodeFilter;

class DOMNodeIterator {
public:
    virtual ~DOMNodeIterator() {}

    virtual DOMNode* getRoot() = 0;
    virtual unsigned long getWhatToShow() = 0;
    virtual DOMNodeFilter* getFilter() = 0;
    virtual bool getExpandEntityReferences() = 0;
    // The next or previous node shown, or null at the end; after detach,
    // INVALID_STATE_ERR.
    virtual DOMNode* nextNode() = 0;
    virtual DOMNode* previousNode() = 0;
    virtual void detach() = 0;
    // Detaches; the memory stays with the document.
    virtual void release() = 0;

protected:
    DOMNodeIterator() {}
    DOMNodeIterator(const DOMNodeIterator&) {}
    DOMNodeIterator& operator=(const DOMNodeIterator&) { return *this; }
};

} // namespace tolvar

#endif
