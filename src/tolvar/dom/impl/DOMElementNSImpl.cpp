/*
 * Names an element by four pointers that belong together: the inherited tag name, the prefix, the
 * local part and the namespace. Construction from a qualified name, setName and rename all let
 * DOMQualifiedName split and check the name, then take its parts through takeName. Setting a
 * prefix keeps namespace and local part and rebuilds only the tag name from them. Whatever changes
 * the name of an element already in use has to report it to the document through changed.
 */
#include <tolvar/dom/impl/DOMElementNSImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMAttrMapImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMQualifiedName.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

// All three parts stay null, so setPrefix refuses this element with NAMESPACE_ERR until setName or
// rename gives it a namespace.
DOMElementNSImpl::DOMElementNSImpl(DOMDocument* ownerDoc, const XMLCh* name)
    : DOMElementImpl(ownerDoc, name)
    , fNamespace(0)
    , fLocalPart(0)
    , fPrefixPart(0)
{
}

DOMElementNSImpl::DOMElementNSImpl(DOMDocument* ownerDoc, const XMLCh* namespaceURI, const XMLCh* qualifiedName)
    : DOMElementImpl(ownerDoc, qualifiedName)
    , fNamespace(0)
    , fLocalPart(0)
    , fPrefixPart(0)
{
    // The plain constructor has pooled the name.
    takeName(DOMQualifiedName(ownerImpl(), namespaceURI, qualifiedName, DOMNode::ELEMENT_NODE, fTagName));
}

DOMElementNSImpl::DOMElementNSImpl(const DOMElementNSImpl& other, bool deep)
    : DOMElementImpl(other, deep)
    , fNamespace(other.fNamespace)
    , fLocalPart(other.fLocalPart)
    , fPrefixPart(other.fPrefixPart)
{
}

DOMElementNSImpl::~DOMElementNSImpl()
{
}

DOMNode* DOMElementNSImpl::cloneNode(bool deep) const
{
    return ownerImpl()->cloneNodeOf(*this, DOMDocumentImpl::KIND_ELEMENT_NS, deep);
}

const XMLCh* DOMElementNSImpl::getNamespaceURI() const
{
    return fNamespace;
}

const XMLCh* DOMElementNSImpl::getPrefix() const
{
    return fPrefixPart;
}

const XMLCh* DOMElementNSImpl::getLocalName() const
{
    return fLocalPart;
}

// Every check stands before the first assignment, so a refused prefix leaves the element as it
// was.
void DOMElementNSImpl::setPrefix(const XMLCh* prefix)
{
    checkWritable();
    DOMDocumentImpl* const doc = ownerImpl();
    const bool none = !prefix || !*prefix;
    if (!none && !doc->isXMLName(prefix))
        throw DOMException(DOMException::INVALID_CHARACTER_ERR, 0);
    // This test comes before the removal branch, so even a null prefix is refused on an element
    // without a namespace.
    if (!fNamespace || !*fNamespace)
        throw DOMException(DOMException::NAMESPACE_ERR, 0);
    // A null and an empty prefix both remove it: p:item becomes item, and the tag name then shares
    // the pointer of the local part.
    if (none) {
        fPrefixPart = 0;
        fTagName = fLocalPart;
        doc->DOMDocumentImpl::changed();
        return;
    }
    if (XMLString::equals(prefix, DOMNodeImpl::getXmlString())
        && !XMLString::equals(fNamespace, DOMNodeImpl::getXmlURIString()))
        throw DOMException(DOMException::NAMESPACE_ERR, 0);
    // A colon is legal in an XML name, so a prefix such as a:b gets past the name check and has to
    // be caught here.
    if (XMLString::indexOf(prefix, XMLCh(':')) >= 0)
        throw DOMException(DOMException::NAMESPACE_ERR, 0);
    fPrefixPart = doc->getPooledString(prefix);
    fTagName = DOMQualifiedName::join(doc, fPrefixPart, fLocalPart);
    // Live lists that matched the old name must look again.
    doc->DOMDocumentImpl::changed();
}

const XMLCh* DOMElementNSImpl::getBaseURI() const
{
    // xml:base is looked up by namespace for a namespaced element.
    return DOMNodeImpl::baseURIOf(this);
}

// The kind has to match this class, because the node is parked under it for the document.
void DOMElementNSImpl::release()
{
    releaseAs(DOMDocumentImpl::KIND_ELEMENT_NS);
}

DOMNode* DOMElementNSImpl::rename(const XMLCh* namespaceURI, const XMLCh* name)
{
    DOMNode* const parent = getParentNode();
    if (fNode.isReadOnly() || (parent && castToNodeImpl(parent)->isReadOnly()))
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
    DOMDocumentImpl* const doc = ownerImpl();
    if (!name || !doc->isXMLName(name))
        throw DOMException(DOMException::INVALID_CHARACTER_ERR, 0);
    // The qualified name is complete before takeName runs, so a name it rejects by throwing leaves
    // the old four parts in place.
    takeName(DOMQualifiedName(doc, namespaceURI, name, DOMNode::ELEMENT_NODE));
    fAttrMap->reconcileDefaultAttributes(getDefaultAttributes());
    doc->DOMDocumentImpl::changed();
    return this;
}

// Changes the names alone: unlike rename it neither tests the read-only flag, nor reconciles
// default attributes, nor calls changed.
void DOMElementNSImpl::setName(const XMLCh* namespaceURI, const XMLCh* qualifiedName)
{
    takeName(DOMQualifiedName(ownerImpl(), namespaceURI, qualifiedName, DOMNode::ELEMENT_NODE));
}

// Stores the pointers without copying text. Callers pass a temporary, so the strings have to live
// in the document's pool and not in the DOMQualifiedName.
void DOMElementNSImpl::takeName(const DOMQualifiedName& name)
{
    fTagName = name.fName;
    fPrefixPart = name.fPrefix;
    fLocalPart = name.fLocalPart;
    fNamespace = name.fNamespace;
}

} // namespace tolvar
