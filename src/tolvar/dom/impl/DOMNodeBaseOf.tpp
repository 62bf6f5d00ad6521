// Template definitions of DOMNodeBaseOf: every answer is the node base's.

namespace tolvar {

template <class TInterface>
DOMNodeBaseOf<TInterface>::DOMNodeBaseOf(DOMDocument* ownerDoc)
    : fNode(ownerDoc)
{
}

template <class TInterface>
DOMNodeBaseOf<TInterface>::DOMNodeBaseOf(const DOMNodeBaseOf& other)
    : TInterface(other)
    , fNode(other.fNode)
{
}

template <class TInterface>
const XMLCh* DOMNodeBaseOf<TInterface>::getNodeValue() const
{
    return fNode.getNodeValue();
}

template <class TInterface>
DOMNode* DOMNodeBaseOf<TInterface>::getParentNode() const
{
    return fNode.getParentNode();
}

template <class TInterface>
DOMNodeList* DOMNodeBaseOf<TInterface>::getChildNodes() const
{
    return fNode.getChildNodes();
}

template <class TInterface>
DOMNode* DOMNodeBaseOf<TInterface>::getFirstChild() const
{
    return fNode.getFirstChild();
}

template <class TInterface>
DOMNode* DOMNodeBaseOf<TInterface>::getLastChild() const
{
    return fNode.getLastChild();
}

template <class TInterface>
DOMNode* DOMNodeBaseOf<TInterface>::getPreviousSibling() const
{
    return fNode.getPreviousSibling();
}

template <class TInterface>
DOMNode* DOMNodeBaseOf<TInterface>::getNextSibling() const
{
    return fNode.getNextSibling();
}

template <class TInterface>
DOMNamedNodeMap* DOMNodeBaseOf<TInterface>::getAttributes() const
{
    return fNode.getAttributes();
}

template <class TInterface>
DOMDocument* DOMNodeBaseOf<TInterface>::getOwnerDocument() const
{
    return fNode.getOwnerDocument();
}

template <class TInterface>
DOMNode* DOMNodeBaseOf<TInterface>::insertBefore(DOMNode* newChild, DOMNode* refChild)
{
    return fNode.insertBefore(newChild, refChild);
}

template <class TInterface>
DOMNode* DOMNodeBaseOf<TInterface>::replaceChild(DOMNode* newChild, DOMNode* oldChild)
{
    return fNode.replaceChild(newChild, oldChild);
}

template <class TInterface>
DOMNode* DOMNodeBaseOf<TInterface>::removeChild(DOMNode* oldChild)
{
    return fNode.removeChild(oldChild);
}

template <class TInterface>
DOMNode* DOMNodeBaseOf<TInterface>::appendChild(DOMNode* newChild)
{
    return fNode.appendChild(newChild);
}

template <class TInterface>
bool DOMNodeBaseOf<TInterface>::hasChildNodes() const
{
    return fNode.hasChildNodes();
}

template <class TInterface>
void DOMNodeBaseOf<TInterface>::setNodeValue(const XMLCh* nodeValue)
{
    fNode.setNodeValue(nodeValue);
}

template <class TInterface>
void DOMNodeBaseOf<TInterface>::normalize()
{
    fNode.normalize();
}

template <class TInterface>
bool DOMNodeBaseOf<TInterface>::isSupported(const XMLCh* feature, const XMLCh* version) const
{
    return fNode.isSupported(feature, version);
}

template <class TInterface>
const XMLCh* DOMNodeBaseOf<TInterface>::getNamespaceURI() const
{
    return fNode.getNamespaceURI();
}

template <class TInterface>
const XMLCh* DOMNodeBaseOf<TInterface>::getPrefix() const
{
    return fNode.getPrefix();
}

template <class TInterface>
const XMLCh* DOMNodeBaseOf<TInterface>::getLocalName() const
{
    return fNode.getLocalName();
}

template <class TInterface>
void DOMNodeBaseOf<TInterface>::setPrefix(const XMLCh* prefix)
{
    fNode.setPrefix(prefix);
}

template <class TInterface>
bool DOMNodeBaseOf<TInterface>::hasAttributes() const
{
    return fNode.hasAttributes();
}

template <class TInterface>
bool DOMNodeBaseOf<TInterface>::isSameNode(const DOMNode* other) const
{
    return fNode.isSameNode(other);
}

template <class TInterface>
bool DOMNodeBaseOf<TInterface>::isEqualNode(const DOMNode* arg) const
{
    return fNode.isEqualNode(arg);
}

template <class TInterface>
void* DOMNodeBaseOf<TInterface>::setUserData(const XMLCh* key, void* data, DOMUserDataHandler* handler)
{
    return fNode.setUserData(key, data, handler);
}

template <class TInterface>
void* DOMNodeBaseOf<TInterface>::getUserData(const XMLCh* key) const
{
    return fNode.getUserData(key);
}

template <class TInterface>
const XMLCh* DOMNodeBaseOf<TInterface>::getBaseURI() const
{
    return fNode.getBaseURI();
}

template <class TInterface>
short DOMNodeBaseOf<TInterface>::compareTreePosition(const DOMNode* other) const
{
    return fNode.compareTreePosition(other);
}

template <class TInterface>
const XMLCh* DOMNodeBaseOf<TInterface>::getTextContent() const
{
    return fNode.getTextContent();
}

template <class TInterface>
void DOMNodeBaseOf<TInterface>::setTextContent(const XMLCh* textContent)
{
    fNode.setTextContent(textContent);
}

template <class TInterface>
const XMLCh* DOMNodeBaseOf<TInterface>::lookupNamespacePrefix(const XMLCh* namespaceURI, bool useDefault) const
{
    return fNode.lookupNamespacePrefix(namespaceURI, useDefault);
}

template <class TInterface>
bool DOMNodeBaseOf<TInterface>::isDefaultNamespace(const XMLCh* namespaceURI) const
{
    return fNode.isDefaultNamespace(namespaceURI);
}

template <class TInterface>
const XMLCh* DOMNodeBaseOf<TInterface>::lookupNamespaceURI(const XMLCh* prefix) const
{
    return fNode.lookupNamespaceURI(prefix);
}

template <class TInterface>
DOMNode* DOMNodeBaseOf<TInterface>::getInterface(const XMLCh* feature)
{
    return fNode.getInterface(feature);
}

} // namespace tolvar
