// An attribute node: a name and a value held as the attribute's children,
// with its owner element while it belongs to one.
#ifndef TOLVAR_DOM_DOMATTR_HPP
#define TOLVAR_DOM_DOMATTR_HPP

#include <tolvar/dom/DOMNode.hpp>

namespace tolvar {

class DOMElement;
class DOMTypeInfo;

class DOMAttr : public DOMNode {
public:
    ~DOMAttr() override {}

    virtual const XMLCh* getName() const = 0;
    // False for an attribute that came from a default.
    virtual bool getSpecified() const = 0;
    // Never null: an attribute without children reads as "".
    virtual const XMLCh* getValue() const = 0;
    virtual void setValue(const XMLCh* value) = 0;
    virtual DOMElement* getOwnerElement() const = 0;
    virtual bool isId() const = 0;
    virtual const DOMTypeInfo* getTypeInfo() const = 0;

protected:
    DOMAttr() {}
    DOMAttr(const DOMAttr& other) : DOMNode(other) {}
};

} // namespace tolvar

#endif
