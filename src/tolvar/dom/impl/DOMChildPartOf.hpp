// The layer of node classes whose nodes can be children: the child part,
// behind the parent part (or, for leaf classes, behind the node base),
// answers the parent and the siblings.
#ifndef TOLVAR_DOM_IMPL_DOMCHILDPARTOF_HPP
#define TOLVAR_DOM_IMPL_DOMCHILDPARTOF_HPP

#include <tolvar/dom/impl/DOMChildNode.hpp>

namespace tolvar {

class DOMDocument;

template <class TBase>
class DOMChildPartOf : public TBase {
public:
    ~DOMChildPartOf() override {}

    DOMNode* getParentNode() const override { return fChild.getParentNode(this); }
    DOMNode* getPreviousSibling() const override { return fChild.getPreviousSibling(this); }
    DOMNode* getNextSibling() const override { return fChild.getNextSibling(); }

protected:
    explicit DOMChildPartOf(DOMDocument* ownerDoc)
        : TBase(ownerDoc)
    {
    }
    DOMChildPartOf(const DOMChildPartOf& other)
        : TBase(other)
        , fChild(other.fChild)
    {
    }

    DOMChildNode fChild;
};

} // namespace tolvar

#endif
