/*
 * Builds on the namespaced element and adds a line and column that are set at construction and
 * read back through the getters.
 */
#include <tolvar/dom/impl/XSDElementNSImpl.hpp>

#include <tolvar/dom/impl/DOMCasts.hpp>

namespace tolvar {

XSDElementNSImpl::XSDElementNSImpl(DOMDocument* ownerDoc, const XMLCh* name)
    : DOMElementNSImpl(ownerDoc, name)
    , fLine(0)
    , fColumn(0)
{
}

XSDElementNSImpl::XSDElementNSImpl(DOMDocument* ownerDoc, const XMLCh* namespaceURI, const XMLCh* qualifiedName,
    int lineNo, int columnNo)
    : DOMElementNSImpl(ownerDoc, namespaceURI, qualifiedName)
    , fLine(lineNo)
    , fColumn(columnNo)
{
}

// The position is copied along with the element, so a clone reports the place of its original,
// whether the copy is deep or not.
XSDElementNSImpl::XSDElementNSImpl(const XSDElementNSImpl& other, bool deep)
    : DOMElementNSImpl(other, deep)
    , fLine(other.fLine)
    , fColumn(other.fColumn)
{
}

XSDElementNSImpl::~XSDElementNSImpl()
{
}

DOMNode* XSDElementNSImpl::cloneNode(bool deep) const
{
    return ownerImpl()->cloneNodeOf(*this, deep);
}

} // namespace tolvar
