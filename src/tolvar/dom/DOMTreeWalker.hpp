// A cursor that walks the tree under a root, restricted by a what-to-show
// mask and a filter. So far it offers its settings and its current node.
#ifndef TOLVAR_DOM_DOMTREEWALKER_HPP
#define TOLVAR_DOM_DOMTREEWALKER_HPP

namespace tolvar {

class DOMNode;
class DOMNodeFilter;

class DOMTreeWalker {
public:
    virtual ~DOMTreeWalker() {}

    virtual DOMNode* getRoot() = 0;
    virtual unsigned long getWhatToShow() = 0;
    virtual DOMNodeFilter* getFilter() = 0;
    virtual bool getExpandEntityReferences() = 0;
    virtual DOMNode* getCurrentNode() = 0;

protected:
    DOMTreeWalker() {}
    DOMTreeWalker(const DOMTreeWalker&) {}

private:
    DOMTreeWalker& operator=(const DOMTreeWalker&) = delete;
};

} // namespace tolvar

#endif
