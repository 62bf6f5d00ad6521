// The layer of node classes whose nodes can have children: the parent part,
// right behind the node base, answers the child operations, the owner
// document and the comparison of children.
#ifndef TOLVAR_DOM_IMPL_DOMPARENTPARTOF_HPP
#define TOLVAR_DOM_IMPL_DOMPARENTPARTOF_HPP

#include <tolvar/dom/impl/DOMParentNode.hpp>

namespace tolvar {

template <class TBase>
class DOMParentPartOf : public TBase {
public:
    ~DOMParentPartOf() override {}

    DOMNodeList* getChildNodes() const override { return fParent.getChildNodes(); }
    DOMNode* getFirstChild() const override { return fParent.getFirstChild(); }
    DOMNode* getLastChild() const override { return fParent.getLastChild(); }
    bool hasChildNodes() const override { return fParent.hasChildNodes(); }
    DOMNode* insertBefore(DOMNode* newChild, DOMNode* refChild) override
    {
        return fParent.insertBefore(newChild, refChild);
    }
    DOMNode* replaceChild(DOMNode* newChild, DOMNode* oldChild) override
    {
        return fParent.replaceChild(newChild, oldChild);
    }
    DOMNode* removeChild(DOMNode* oldChild) override { return fParent.removeChild(oldChild); }
    DOMNode* appendChild(DOMNode* newChild) override { return fParent.appendChild(newChild); }
    void normalize() override { fParent.normalize(); }
    bool isEqualNode(const DOMNode* arg) const override { return fParent.isEqualNode(arg); }
    DOMDocument* getOwnerDocument() const override { return fParent.getOwnerDocument(); }

protected:
    explicit DOMParentPartOf(DOMDocument* ownerDoc)
        : TBase(ownerDoc)
        , fParent(ownerDoc)
    {
    }
    DOMParentPartOf(const DOMParentPartOf& other)
        : TBase(other)
        , fParent(other.fParent)
    {
    }

    DOMParentNode fParent;
};

} // namespace tolvar

#endif
