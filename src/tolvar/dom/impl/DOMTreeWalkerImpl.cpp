#include <tolvar/dom/impl/DOMTreeWalkerImpl.hpp>

namespace tolvar {

DOMTreeWalkerImpl::DOMTreeWalkerImpl(DOMNode* root, unsigned long whatToShow, DOMNodeFilter* nodeFilter,
    bool expandEntityRef)
    : fWhatToShow(whatToShow)
    , fNodeFilter(nodeFilter)
    , fCurrentNode(root)
    , fRoot(root)
    , fExpandEntityReferences(expandEntityRef)
{
}

DOMTreeWalkerImpl::~DOMTreeWalkerImpl()
{
}

} // namespace tolvar
