// A tree walker over the subtree of a root, with its what-to-show mask,
// filter and entity-reference flag. Placed in the document's arena; the
// document does not list it.
#ifndef TOLVAR_DOM_IMPL_DOMTREEWALKERIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMTREEWALKERIMPL_HPP

#include <tolvar/dom/DOMTreeWalker.hpp>

namespace tolvar {

class DOMNode;
class DOMNodeFilter;

class DOMTreeWalkerImpl : public DOMTreeWalker {
public:
    DOMTreeWalkerImpl(DOMNode* root, unsigned long whatToShow, DOMNodeFilter* nodeFilter, bool expandEntityRef);
    ~DOMTreeWalkerImpl() override;

    DOMNode* getRoot() override { return fRoot; }
    unsigned long getWhatToShow() override { return fWhatToShow; }
    DOMNodeFilter* getFilter() override { return fNodeFilter; }
    bool getExpandEntityReferences() override { return fExpandEntityReferences; }
    DOMNode* getCurrentNode() override { return fCurrentNode; }

private:
    DOMTreeWalkerImpl(const DOMTreeWalkerImpl&) = delete;
    DOMTreeWalkerImpl& operator=(const DOMTreeWalkerImpl&) = delete;

    unsigned long fWhatToShow;
    DOMNodeFilter* fNodeFilter;
    DOMNode* fCurrentNode;
    DOMNode* fRoot;
    bool fExpandEntityReferences;
};

} // namespace tolvar

#endif
