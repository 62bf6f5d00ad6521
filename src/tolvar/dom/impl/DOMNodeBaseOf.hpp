// The first layer of every node class: the interface, then the node base,
// which answers every DOMNode operation with its defaults. The layers above
// (parent part, child part, character data) and the concrete class replace
// the answers that belong to them, so the virtual tables stay those of the
// interface.
#ifndef TOLVAR_DOM_IMPL_DOMNODEBASEOF_HPP
#define TOLVAR_DOM_IMPL_DOMNODEBASEOF_HPP

#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/impl/DOMNodeImpl.hpp>

namespace tolvar {

template <class TInterface>
class DOMNodeBaseOf : public TInterface {
public:
    ~DOMNodeBaseOf() override {}

    const XMLCh* getNodeValue() const override;
    DOMNode* getParentNode() const override;
    DOMNodeList* getChildNodes() const override;
    DOMNode* getFirstChild() const override;
    DOMNode* getLastChild() const override;
    DOMNode* getPreviousSibling() const override;
    DOMNode* getNextSibling() const override;
    DOMNamedNodeMap* getAttributes() const override;
    DOMDocument* getOwnerDocument() const override;
    DOMNode* insertBefore(DOMNode* newChild, DOMNode* refChild) override;
    DOMNode* replaceChild(DOMNode* newChild, DOMNode* oldChild) override;
    DOMNode* removeChild(DOMNode* oldChild) override;
    DOMNode* appendChild(DOMNode* newChild) override;
    bool hasChildNodes() const override;
    void setNodeValue(const XMLCh* nodeValue) override;
    void normalize() override;
    bool isSupported(const XMLCh* feature, const XMLCh* version) const override;
    const XMLCh* getNamespaceURI() const override;
    const XMLCh* getPrefix() const override;
    const XMLCh* getLocalName() const override;
    void setPrefix(const XMLCh* prefix) override;
    bool hasAttributes() const override;
    bool isSameNode(const DOMNode* other) const override;
    bool isEqualNode(const DOMNode* arg) const override;
    void* setUserData(const XMLCh* key, void* data, DOMUserDataHandler* handler) override;
    void* getUserData(const XMLCh* key) const override;
    const XMLCh* getBaseURI() const override;
    short compareTreePosition(const DOMNode* other) const override;
    const XMLCh* getTextContent() const override;
    void setTextContent(const XMLCh* textContent) override;
    const XMLCh* lookupNamespacePrefix(const XMLCh* namespaceURI, bool useDefault) const override;
    bool isDefaultNamespace(const XMLCh* namespaceURI) const override;
    const XMLCh* lookupNamespaceURI(const XMLCh* prefix) const override;
    DOMNode* getInterface(const XMLCh* feature) override;

protected:
    // Owned by ownerDoc (null only while the document node itself is built).
    explicit DOMNodeBaseOf(DOMDocument* ownerDoc);
    DOMNodeBaseOf(const DOMNodeBaseOf& other);

    DOMNodeImpl fNode;
};

} // namespace tolvar

#include <tolvar/dom/impl/DOMNodeBaseOf.tpp>

#endif
