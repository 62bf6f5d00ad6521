// An element node: node base, parent part, child part, then the attribute
// map, the map of default attributes (both in the document's arena, never
// null), the pooled tag name and the type record.
#ifndef TOLVAR_DOM_IMPL_DOMELEMENTIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMELEMENTIMPL_HPP

#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/impl/DOMChildPartOf.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>
#include <tolvar/dom/impl/DOMParentPartOf.hpp>

namespace tolvar {

class DOMAttrMapImpl;
class DOMTypeInfoImpl;

class DOMElementImpl : public DOMChildPartOf<DOMParentPartOf<DOMNodeBaseOf<DOMElement>>> {
public:
    DOMElementImpl(DOMDocument* ownerDoc, const XMLCh* name);
    // name is pooled in ownerDoc already.
    DOMElementImpl(DOMDocument* ownerDoc, const XMLCh* name, DOMDocumentImpl::PooledNames);
    // Clones every attribute, whatever deep says; the clone's map does not
    // bring defaults back.
    DOMElementImpl(const DOMElementImpl& other, bool deep = false);
    ~DOMElementImpl() override;

    const XMLCh* getNodeName() const override;
    short getNodeType() const override;
    DOMNamedNodeMap* getAttributes() const override;
    bool hasAttributes() const override;
    DOMNode* cloneNode(bool deep) const override;
    bool isEqualNode(const DOMNode* arg) const override;
    // The inherited base URI, resolved against an xml:base attribute.
    const XMLCh* getBaseURI() const override;
    void release() override;

    const XMLCh* getTagName() const override;
    // "" when there is no such attribute.
    const XMLCh* getAttribute(const XMLCh* name) const override;
    DOMAttr* getAttributeNode(const XMLCh* name) const override;
    DOMNodeList* getElementsByTagName(const XMLCh* name) const override;
    void setAttribute(const XMLCh* name, const XMLCh* value) override;
    DOMAttr* setAttributeNode(DOMAttr* newAttr) override;
    DOMAttr* removeAttributeNode(DOMAttr* oldAttr) override;
    void removeAttribute(const XMLCh* name) override;
    const XMLCh* getAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) const override;
    // The whole qualified name is the local name looked for, so a prefixed
    // name always makes a new attribute.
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

    // The attributes follow, whatever deep says.
    virtual void setReadOnly(bool readOnly, bool deep);
    virtual DOMAttr* setDefaultAttributeNode(DOMAttr* attr);
    virtual DOMAttr* setDefaultAttributeNodeNS(DOMAttr* attr);
    virtual DOMAttrMapImpl* getDefaultAttributes() const;
    // Without a namespace URI in place; with one, a new namespaced element
    // takes this one's place, children and specified attributes.
    virtual DOMNode* rename(const XMLCh* namespaceURI, const XMLCh* name);
    virtual void setTypeInfo(const XMLCh* typeName, const XMLCh* typeURI);
    // For the DOM parser: a record of the document that other nodes share
    // (records never change).
    void shareTypeInfo(DOMTypeInfoImpl* record) { fTypeInfo = record; }
    // The attribute map, without the virtual call.
    DOMAttrMapImpl* getAttrMap() const { return fAttrMap; }
    virtual void setupDefaultAttributes();
    // For the DOM parser, which made the element while its document's
    // builderAddsDefaults was set and has put in its attributes and the
    // defaults of its declaration: the document type's defaults for its
    // name that the two maps still lack, cloned once, as if the element had
    // taken all of them when it was made and the parser's had replaced them.
    void completeDefaultAttributes();

    // The tag name of an element node, without a virtual call.
    static const XMLCh* tagNameOf(const DOMNode* element)
    {
        return static_cast<const DOMElementImpl*>(element)->fTagName;
    }
    // The value of the xml:base attribute of an element, or null when it
    // has none or an empty one.
    static const XMLCh* xmlBaseOf(const DOMNode* element);
    // The base URI of an element whose inherited base URI is known: that
    // one, resolved against the element's xml:base when it has one.
    static const XMLCh* baseURIFrom(const DOMNode* element, const XMLCh* inherited);
    // Whether two elements hold equal attributes, in any order.
    static bool attributesEqual(const DOMNode* element, const DOMNode* other);
    // setReadOnly's step for the attributes of an element of a subtree.
    static void setAttributesReadOnly(DOMNode* element, bool readOnly);

protected:
    DOMDocumentImpl* ownerImpl() const { return static_cast<DOMDocumentImpl*>(fParent.fOwnerDocument); }
    // The attribute map of the document type's definition for this
    // element's name, or null.
    const DOMAttrMapImpl* declaredDefaults() const;
    // The release steps, the node parked under kind.
    void releaseAs(DOMDocumentImpl::NodeObjectType kind);
    void checkWritable() const;

    DOMAttrMapImpl* fAttrMap;
    // Made when first asked for, unless the document type gave the element
    // defaults: most elements have none and are never asked.
    mutable DOMAttrMapImpl* fDefaultAttrMap;
    const XMLCh* fTagName;
    mutable DOMTypeInfoImpl* fTypeInfo;

private:
    DOMElementImpl& operator=(const DOMElementImpl&) = delete;
};

} // namespace tolvar

#endif
