// An element node: a tag name and attributes, looked up by name or by
// namespace URI and local name.
#ifndef TOLVAR_DOM_DOMELEMENT_HPP
#define TOLVAR_DOM_DOMELEMENT_HPP

#include <tolvar/dom/DOMNode.hpp>

namespace tolvar {

// Offers attribute access in two parallel forms, one keyed by the attribute's full name and one by
// namespace URI and local name. Either form can work with plain string values or with DOMAttr
// nodes, which the owner document creates.
class DOMAttr;
class DOMTypeInfo;

class DOMElement : public DOMNode {
public:
    ~DOMElement() override {}

    virtual const XMLCh* getTagName() const = 0;
    virtual const XMLCh* getAttribute(const XMLCh* name) const = 0;
    virtual DOMAttr* getAttributeNode(const XMLCh* name) const = 0;
    virtual DOMNodeList* getElementsByTagName(const XMLCh* name) const = 0;
    virtual void setAttribute(const XMLCh* name, const XMLCh* value) = 0;
    // By the DOM standard this returns the attribute that the new one replaced, or null if there
    // was none; the new one must not already belong to another element.
    virtual DOMAttr* setAttributeNode(DOMAttr* newAttr) = 0;
    virtual DOMAttr* removeAttributeNode(DOMAttr* oldAttr) = 0;
    virtual void removeAttribute(const XMLCh* name) = 0;
    virtual const XMLCh* getAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) const = 0;
    // Takes a qualified name, while the matching get and remove take the local part: an attribute
    // set as "p:a" is read back with "a" and the same URI.
    virtual void setAttributeNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName, const XMLCh* value) = 0;
    virtual void removeAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) = 0;
    virtual DOMAttr* getAttributeNodeNS(const XMLCh* namespaceURI, const XMLCh* localName) const = 0;
    virtual DOMAttr* setAttributeNodeNS(DOMAttr* newAttr) = 0;
    virtual DOMNodeList* getElementsByTagNameNS(const XMLCh* namespaceURI, const XMLCh* localName) const = 0;
    virtual bool hasAttribute(const XMLCh* name) const = 0;
    virtual bool hasAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) const = 0;
    virtual void setIdAttribute(const XMLCh* name) = 0;
    virtual void setIdAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) = 0;
    virtual void setIdAttributeNode(const DOMAttr* idAttr) = 0;
    virtual const DOMTypeInfo* getTypeInfo() const = 0;

protected:
    DOMElement() {}
    DOMElement(const DOMElement& other) : DOMNode(other) {}
};

} // namespace tolvar

#endif
