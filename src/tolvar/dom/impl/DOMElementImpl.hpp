// An element node: node base, parent part, child part, then the attribute
// maps, the pooled tag name and the type record. So far an element keeps no
// attributes: the attribute operations are NOT_SUPPORTED_ERR and both maps
// stay null.
#ifndef TOLVAR_DOM_IMPL_DOMELEMENTIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMELEMENTIMPL_HPP

#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/impl/DOMChildPartOf.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>
#include <tolvar/dom/impl/DOMParentPartOf.hpp>

namespace tolvar {

class DOMAttrMapImpl;
class DOMTypeInfoImpl;

class DOMElementImpl : public DOMChildPartOf<DOMParentPartOf<DOMNodeBaseOf<DOMElement>>> {
public:
    DOMElementImpl(DOMDocument* ownerDoc, const XMLCh* name);
    DOMElementImpl(const DOMElementImpl& other, bool deep = false);
    ~DOMElementImpl() override;

    const XMLCh* getNodeName() const override;
    short getNodeType() const override;
    DOMNamedNodeMap* getAttributes() const override;
    bool hasAttributes() const override;
    DOMNode* cloneNode(bool deep) const override;
    bool isEqualNode(const DOMNode* arg) const override;
    const XMLCh* getBaseURI() const override;
    void release() override;

    const XMLCh* getTagName() const override;
    const XMLCh* getAttribute(const XMLCh* name) const override;
    DOMAttr* getAttributeNode(const XMLCh* name) const override;
    DOMNodeList* getElementsByTagName(const XMLCh* name) const override;
    void setAttribute(const XMLCh* name, const XMLCh* value) override;
    DOMAttr* setAttributeNode(DOMAttr* newAttr) override;
    DOMAttr* removeAttributeNode(DOMAttr* oldAttr) override;
    void removeAttribute(const XMLCh* name) override;
    const XMLCh* getAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) const override;
    void setAttributeNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName, const XMLCh* value) override;
    void removeAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) override;
    DOMAttr* getAttributeNodeNS(const XMLCh* namespaceURI, const XMLCh* localName) const override;
    DOMAttr* setAttributeNodeNS(DOMAttr* newAttr) override;
    DOMNodeList* getElementsByTagNameNS(const XMLCh* namespaceURI, const XMLCh* localName) const override;
    bool hasAttribute(const XMLCh* name) const override;
    bool hasAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) const override;
    void setIdAttribute(const XMLCh* name) override;
    void setIdAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) override;
    void setIdAttributeNode(const DOMAttr* idAttr) override;
    // Never null: a record without name and namespace until one is set.
    const DOMTypeInfo* getTypeInfo() const override;

    virtual void setReadOnly(bool readOnly, bool deep);
    virtual DOMAttr* setDefaultAttributeNode(DOMAttr* attr);
    virtual DOMAttr* setDefaultAttributeNodeNS(DOMAttr* attr);
    virtual DOMAttrMapImpl* getDefaultAttributes() const;
    virtual DOMNode* rename(const XMLCh* namespaceURI, const XMLCh* name);
    virtual void setTypeInfo(const XMLCh* typeName, const XMLCh* typeURI);
    virtual void setupDefaultAttributes();

protected:
    DOMDocumentImpl* ownerImpl() const;

    DOMAttrMapImpl* fAttrMap;
    DOMAttrMapImpl* fDefaultAttrMap;
    const XMLCh* fTagName;
    mutable DOMTypeInfoImpl* fTypeInfo;

private:
    DOMElementImpl& operator=(const DOMElementImpl&) = delete;
};

} // namespace tolvar

#endif
