// An attribute node: node base and parent part (no sibling links), then the
// pooled name and the type record. The value is held as the children, text
// nodes and entity references. While the attribute sits in an element's
// map its owner pointer is that element; an ID attribute is registered in
// the document's ID map under its value.
#ifndef TOLVAR_DOM_IMPL_DOMATTRIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMATTRIMPL_HPP

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>
#include <tolvar/dom/impl/DOMParentPartOf.hpp>

namespace tolvar {

class DOMTypeInfoImpl;

class DOMAttrImpl : public DOMParentPartOf<DOMNodeBaseOf<DOMAttr>> {
public:
    // Specified, not owned, no type record yet.
    DOMAttrImpl(DOMDocument* ownerDoc, const XMLCh* name);
    // name is pooled in ownerDoc already.
    DOMAttrImpl(DOMDocument* ownerDoc, const XMLCh* name, DOMDocumentImpl::PooledNames);
    // The value is always copied, whatever deep says; an ID copy is
    // registered under the same value.
    DOMAttrImpl(const DOMAttrImpl& other, bool deep = false);
    ~DOMAttrImpl() override;

    const XMLCh* getNodeName() const override;
    const XMLCh* getNodeValue() const override;
    short getNodeType() const override;
    DOMNode* cloneNode(bool deep) const override;
    void setNodeValue(const XMLCh* value) override;
    void release() override;

    const XMLCh* getName() const override;
    bool getSpecified() const override;
    const XMLCh* getValue() const override;
    void setValue(const XMLCh* value) override;
    DOMElement* getOwnerElement() const override;
    bool isId() const override;
    const DOMTypeInfo* getTypeInfo() const override;

    virtual void setSpecified(bool specified);
    virtual DOMNode* rename(const XMLCh* namespaceURI, const XMLCh* name);
    virtual void setTypeInfo(const XMLCh* typeName, const XMLCh* typeURI);
    // For the DOM parser: a record of the document that other nodes share
    // (records never change).
    void shareTypeInfo(DOMTypeInfoImpl* record) { fTypeInfo = record; }
    // For the DOM parser: setValue on a new attribute, not yet an ID, with
    // length units of chars, which need not be terminated.
    void setValueByParser(const XMLCh* chars, unsigned int length);
    // Marks the attribute as an ID and adds it to the document's ID map
    // (made on first need); nothing when it is one already.
    virtual void registerId();
    virtual void unregisterId();

    // Points the attribute at element without owning it, so that
    // getOwnerElement still answers null.
    void setOwnerElement(DOMElement* element);

    // getName without the virtual call.
    const XMLCh* attrName() const { return fAttrName; }

protected:
    DOMDocumentImpl* ownerImpl() const { return static_cast<DOMDocumentImpl*>(fParent.fOwnerDocument); }
    // The release steps, the node parked under kind.
    void releaseAs(DOMDocumentImpl::NodeObjectType kind);
    // Refuses a rename that would fail half way: a read-only attribute or
    // owner is NO_MODIFICATION_ALLOWED_ERR (7).
    void checkRenamable() const;

    const XMLCh* fAttrName;
    mutable DOMTypeInfoImpl* fTypeInfo;

private:
    DOMAttrImpl& operator=(const DOMAttrImpl&) = delete;
};

} // namespace tolvar

#endif
