// The attribute map of an element: attribute nodes only. While defaults are
// attached (the element's document type or the DOM parser gave it default
// attributes), removing an attribute that has a default puts a fresh copy
// of the default in its place. An ID attribute that leaves the map by being
// replaced is taken out of the document's ID map.
#ifndef TOLVAR_DOM_IMPL_DOMATTRMAPIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMATTRMAPIMPL_HPP

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/impl/DOMNamedNodeMapImpl.hpp>

namespace tolvar {

class DOMElement;

class DOMAttrMapImpl : public DOMNamedNodeMapImpl {
public:
    explicit DOMAttrMapImpl(DOMNode* ownerNode);
    // Starts as deep clones of defaults, attached when there is one.
    DOMAttrMapImpl(DOMNode* ownerNode, const DOMAttrMapImpl* defaults);
    ~DOMAttrMapImpl() override;

    DOMNode* setNamedItem(DOMNode* arg) override;
    DOMNode* setNamedItemNS(DOMNode* arg) override;
    DOMNode* removeNamedItem(const XMLCh* name) override;
    DOMNode* removeNamedItemNS(const XMLCh* namespaceURI, const XMLCh* localName) override;
    DOMNode* removeNamedItemAt(unsigned long index) override;

    // setNamedItem of a node known to be an attribute.
    DOMNode* setAttr(DOMAttr* attr);
    // For the DOM parser: setNamedItemNS of a new attribute of this
    // document on a map it may write, without the checks; the first
    // attribute gets a vector with room for expected ones.
    DOMNode* setAttrNSByParser(DOMAttr* attr, unsigned long expected);

    // A map of deep clones for newOwner; its defaults are not attached.
    virtual DOMAttrMapImpl* cloneAttrMap(DOMNode* newOwner);
    virtual bool defaultsAttached() const;
    virtual void setDefaultsAttached(bool attached);

    // For an element replaced by one of another name: the specified
    // attributes of srcmap move here (defaults take their place there).
    void moveSpecifiedAttributes(DOMAttrMapImpl* srcmap);
    // For an element renamed in place: the unspecified attributes are
    // dropped and defaults gives fresh unspecified ones, except where a
    // kept attribute has that name.
    void reconcileDefaultAttributes(const DOMAttrMapImpl* defaults);

    // setAttribute's step for a new attribute: lists it where
    // findNamePoint(its name) said it belongs (-1 - index).
    void insertNewAttr(DOMAttr* attr, long namePoint)
    {
        insertAt(attr, static_cast<unsigned long>(-1 - namePoint));
    }

private:
    DOMAttrMapImpl(const DOMAttrMapImpl&) = delete;
    DOMAttrMapImpl& operator=(const DOMAttrMapImpl&) = delete;

    DOMElement* ownerElement() const;

    bool fDefaultsAttached;
};

} // namespace tolvar

#endif
