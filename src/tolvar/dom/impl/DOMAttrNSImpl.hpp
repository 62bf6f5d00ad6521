// A namespaced attribute: the plain attribute with its namespace URI, prefix
// and local name, all pooled.
#ifndef TOLVAR_DOM_IMPL_DOMATTRNSIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMATTRNSIMPL_HPP

#include <tolvar/dom/impl/DOMAttrImpl.hpp>

namespace tolvar {

class DOMQualifiedName;

class DOMAttrNSImpl : public DOMAttrImpl {
public:
    // Without namespace parts.
    DOMAttrNSImpl(DOMDocument* ownerDoc, const XMLCh* name);
    // NAMESPACE_ERR (14) for a malformed name or a broken prefix rule.
    DOMAttrNSImpl(DOMDocument* ownerDoc, const XMLCh* namespaceURI, const XMLCh* qualifiedName);
    // The same, for a qualified name pooled in ownerDoc already.
    DOMAttrNSImpl(DOMDocument* ownerDoc, const XMLCh* namespaceURI, const XMLCh* qualifiedName,
        DOMDocumentImpl::PooledNames pooled);
    // From parts pooled in ownerDoc, as an earlier attribute of the same
    // arguments has them.
    DOMAttrNSImpl(DOMDocument* ownerDoc, const XMLCh* qualifiedName, const XMLCh* namespaceURI,
        const XMLCh* localName, const XMLCh* prefix, DOMDocumentImpl::PooledNames pooled)
        : DOMAttrImpl(ownerDoc, qualifiedName, pooled)
        , fNamespace(namespaceURI)
        , fLocalPart(localName)
        , fPrefixPart(prefix)
    {
    }
    DOMAttrNSImpl(const DOMAttrNSImpl& other, bool deep = false);
    ~DOMAttrNSImpl() override;

    DOMNode* cloneNode(bool deep) const override;
    const XMLCh* getNamespaceURI() const override;
    const XMLCh* getPrefix() const override;
    const XMLCh* getLocalName() const override;
    void setPrefix(const XMLCh* prefix) override;
    void release() override;
    // Always in place; the attribute leaves its element's map and comes
    // back under its new name.
    DOMNode* rename(const XMLCh* namespaceURI, const XMLCh* name) override;

    void setName(const XMLCh* namespaceURI, const XMLCh* qualifiedName);

private:
    DOMAttrNSImpl& operator=(const DOMAttrNSImpl&) = delete;

    void takeName(const DOMQualifiedName& name);

    const XMLCh* fNamespace;
    const XMLCh* fLocalPart;
    const XMLCh* fPrefixPart;
};

} // namespace tolvar

#endif
