// A document-order view of the nodes under a root, restricted by a
// what-to-show mask and a filter. So far it offers its settings and detach.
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
    virtual void detach() = 0;

protected:
    DOMNodeIterator() {}
    DOMNodeIterator(const DOMNodeIterator&) {}

private:
    DOMNodeIterator& operator=(const DOMNodeIterator&) = delete;
};

} // namespace tolvar

#endif
