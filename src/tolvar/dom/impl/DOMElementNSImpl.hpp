// A namespaced element: the plain element with its namespace URI, prefix
// and local name, all pooled. Default attributes are looked up by the
// qualified name.
#ifndef TOLVAR_DOM_IMPL_DOMELEMENTNSIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMELEMENTNSIMPL_HPP

#include <tolvar/dom/impl/DOMElementImpl.hpp>

namespace tolvar {

class DOMQualifiedName;

class DOMElementNSImpl : public DOMElementImpl {
public:
    // Without namespace parts.
    DOMElementNSImpl(DOMDocument* ownerDoc, const XMLCh* name);
    // NAMESPACE_ERR (14) for a malformed name or a broken prefix rule.
    DOMElementNSImpl(DOMDocument* ownerDoc, const XMLCh* namespaceURI, const XMLCh* qualifiedName);
    // From parts pooled in ownerDoc, as an earlier element of the same
    // arguments has them.
    DOMElementNSImpl(DOMDocument* ownerDoc, const XMLCh* qualifiedName, const XMLCh* namespaceURI,
        const XMLCh* localName, const XMLCh* prefix, DOMDocumentImpl::PooledNames pooled)
        : DOMElementImpl(ownerDoc, qualifiedName, pooled)
        , fNamespace(namespaceURI)
        , fLocalPart(localName)
        , fPrefixPart(prefix)
    {
    }
    DOMElementNSImpl(const DOMElementNSImpl& other, bool deep = false);
    ~DOMElementNSImpl() override;

    DOMNode* cloneNode(bool deep) const override;
    const XMLCh* getNamespaceURI() const override;
    const XMLCh* getPrefix() const override;
    const XMLCh* getLocalName() const override;
    void setPrefix(const XMLCh* prefix) override;
    const XMLCh* getBaseURI() const override;
    void release() override;
    // Always in place.
    DOMNode* rename(const XMLCh* namespaceURI, const XMLCh* name) override;

    void setName(const XMLCh* namespaceURI, const XMLCh* qualifiedName);

private:
    DOMElementNSImpl& operator=(const DOMElementNSImpl&) = delete;

    void takeName(const DOMQualifiedName& name);

protected:
    const XMLCh* fNamespace;
    const XMLCh* fLocalPart;
    const XMLCh* fPrefixPart;
};

} // namespace tolvar

#endif
