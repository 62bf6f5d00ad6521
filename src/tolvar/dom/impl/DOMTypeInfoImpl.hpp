// The type of an element or attribute. The strings are pooled in the
// document, so they live as long as it does.
#ifndef TOLVAR_DOM_IMPL_DOMTYPEINFOIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMTYPEINFOIMPL_HPP

#include <tolvar/dom/DOMTypeInfo.hpp>

namespace tolvar {

class DOMDocumentImpl;

class DOMTypeInfoImpl : public DOMTypeInfo {
public:
    DOMTypeInfoImpl();
    DOMTypeInfoImpl(const XMLCh* name, const XMLCh* namespaceURI, DOMDocumentImpl* impl);
    ~DOMTypeInfoImpl() override;

    const XMLCh* getName() const override;
    const XMLCh* getNamespace() const override;

private:
    DOMTypeInfoImpl(const DOMTypeInfoImpl&) = delete;
    DOMTypeInfoImpl& operator=(const DOMTypeInfoImpl&) = delete;

    const XMLCh* typeName;
    const XMLCh* typeNamespace;
};

} // namespace tolvar

#endif
