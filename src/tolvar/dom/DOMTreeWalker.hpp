// A cursor that walks the tree under a root, restricted by a what-to-show
// mask and a filter.
#ifndef TOLVAR_DOM_DOMTREEWALKER_HPP
#define TOLVAR_DOM_DOMTREEWALKER_HPP

namespace tolvar {

class DOMTreeWalker {
public:
    virtual ~DOMTreeWalker() {}

protected:
    DOMTreeWalker() {}
    DOMTreeWalker(const DOMTreeWalker&) {}

private:
    DOMTreeWalker& operator=(const DOMTreeWalker&) = delete;
};

} // namespace tolvar

#endif
