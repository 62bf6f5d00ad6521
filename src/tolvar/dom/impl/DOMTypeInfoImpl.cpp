/*
 * Pairs a type name with its namespace, both null by default or both taken from the document's
 * string pool, and returns the stored pointers without copying or freeing them.
 */
#include <tolvar/dom/impl/DOMTypeInfoImpl.hpp>

#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

namespace tolvar {

DOMTypeInfoImpl::DOMTypeInfoImpl()
    : typeName(0)
    , typeNamespace(0)
{
}

DOMTypeInfoImpl::DOMTypeInfoImpl(const XMLCh* name, const XMLCh* namespaceURI, DOMDocumentImpl* impl)
    : typeName(impl->getPooledString(name))
    , typeNamespace(impl->getPooledString(namespaceURI))
{
}

DOMTypeInfoImpl::~DOMTypeInfoImpl()
{
}

const XMLCh* DOMTypeInfoImpl::getName() const
{
    return typeName;
}

const XMLCh* DOMTypeInfoImpl::getNamespace() const
{
    return typeNamespace;
}

} // namespace tolvar
