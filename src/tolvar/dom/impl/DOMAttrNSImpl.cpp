/*
 * Adds namespace parts to the plain attribute and keeps them in step with its node name.
 * DOMQualifiedName checks and splits a qualified name, and takeName copies the resulting pointers
 * into the fields. An attribute on an element sits in a map sorted by name, so setPrefix refiles
 * it after the change, while rename takes it out, changes it and puts it back.
 */
#include <tolvar/dom/impl/DOMAttrNSImpl.hpp>

#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMAttrMapImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMQualifiedName.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

// The local name stays null, which DOMAttrMapImpl takes as the sign to handle the attribute by its
// plain node name.
DOMAttrNSImpl::DOMAttrNSImpl(DOMDocument* ownerDoc, const XMLCh* name)
    : DOMAttrImpl(ownerDoc, name)
    , fNamespace(0)
    , fLocalPart(0)
    , fPrefixPart(0)
{
}

DOMAttrNSImpl::DOMAttrNSImpl(DOMDocument* ownerDoc, const XMLCh* namespaceURI, const XMLCh* qualifiedName)
    : DOMAttrImpl(ownerDoc, qualifiedName)
    , fNamespace(0)
    , fLocalPart(0)
    , fPrefixPart(0)
{
    // The plain constructor has pooled the name.
    takeName(DOMQualifiedName(ownerImpl(), namespaceURI, qualifiedName, DOMNode::ATTRIBUTE_NODE, fAttrName));
}

DOMAttrNSImpl::DOMAttrNSImpl(DOMDocument* ownerDoc, const XMLCh* namespaceURI, const XMLCh* qualifiedName,
    DOMDocumentImpl::PooledNames pooled)
    : DOMAttrImpl(ownerDoc, qualifiedName, pooled)
    , fNamespace(0)
    , fLocalPart(0)
    , fPrefixPart(0)
{
    takeName(DOMQualifiedName(ownerImpl(), namespaceURI, qualifiedName, DOMNode::ATTRIBUTE_NODE, fAttrName));
}

// The copy shares the pooled strings of other, so no name is split or checked again.
DOMAttrNSImpl::DOMAttrNSImpl(const DOMAttrNSImpl& other, bool deep)
    : DOMAttrImpl(other, deep)
    , fNamespace(other.fNamespace)
    , fLocalPart(other.fLocalPart)
    , fPrefixPart(other.fPrefixPart)
{
}

DOMAttrNSImpl::~DOMAttrNSImpl()
{
}

DOMNode* DOMAttrNSImpl::cloneNode(bool deep) const
{
    return ownerImpl()->cloneNodeOf(*this, DOMDocumentImpl::KIND_ATTR_NS, deep);
}

const XMLCh* DOMAttrNSImpl::getNamespaceURI() const
{
    return fNamespace;
}

const XMLCh* DOMAttrNSImpl::getPrefix() const
{
    return fPrefixPart;
}

const XMLCh* DOMAttrNSImpl::getLocalName() const
{
    return fLocalPart;
}

void DOMAttrNSImpl::setPrefix(const XMLCh* prefix)
{
    if (fNode.isReadOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
    // A prefix needs a namespace to stand for, and the attribute named plain xmlns, the default
    // namespace declaration, cannot take one.
    if (!fNamespace || !*fNamespace || XMLString::equals(fLocalPart, DOMNodeImpl::getXmlnsString()))
        throw DOMException(DOMException::NAMESPACE_ERR, 0);
    DOMDocumentImpl* const doc = ownerImpl();
    const bool none = !prefix || !*prefix;
    if (!none && !doc->isXMLName(prefix))
        throw DOMException(DOMException::INVALID_CHARACTER_ERR, 0);

    // Without a prefix the local name serves as the whole node name: p:a becomes a. In the other
    // branch the tests come before the assignments, so a rejected prefix leaves the attribute
    // unchanged.
    if (none) {
        fAttrName = fLocalPart;
        fPrefixPart = 0;
    } else {
        if ((XMLString::equals(prefix, DOMNodeImpl::getXmlString())
                && !XMLString::equals(fNamespace, DOMNodeImpl::getXmlURIString()))
            || (XMLString::equals(prefix, DOMNodeImpl::getXmlnsString())
                && !XMLString::equals(fNamespace, DOMNodeImpl::getXmlnsURIString())))
            throw DOMException(DOMException::NAMESPACE_ERR, 0);
        // A colon is legal in an XML name, so isXMLName does not rule it out.
        if (XMLString::indexOf(prefix, XMLCh(':')) >= 0)
            throw DOMException(DOMException::NAMESPACE_ERR, 0);
        fPrefixPart = doc->getPooledString(prefix);
        fAttrName = DOMQualifiedName::join(doc, fPrefixPart, fLocalPart);
    }
    // The element's map is sorted by node name.
    if (DOMElement* const owner = getOwnerElement())
        static_cast<DOMAttrMapImpl*>(owner->getAttributes())->refile(this);
}

void DOMAttrNSImpl::release()
{
    releaseAs(DOMDocumentImpl::KIND_ATTR_NS);
}

DOMNode* DOMAttrNSImpl::rename(const XMLCh* namespaceURI, const XMLCh* name)
{
    checkRenamable();
    DOMDocumentImpl* const doc = ownerImpl();
    if (!name || !doc->isXMLName(name))
        throw DOMException(DOMException::INVALID_CHARACTER_ERR, 0);
    // Built while the attribute is still in its map: a name that breaks the namespace rules throws
    // here, before anything has changed.
    const DOMQualifiedName renamed(doc, namespaceURI, name, DOMNode::ATTRIBUTE_NODE);
    // Kept in a local because the removal below ends the attribute's tie to its element.
    DOMElement* const owner = getOwnerElement();
    if (owner)
        owner->removeAttributeNode(this);
    takeName(renamed);
    if (owner)
        owner->setAttributeNodeNS(this);
    return this;
}

// Does not refile: an attribute listed in an element's map would keep the place of its old name.
void DOMAttrNSImpl::setName(const XMLCh* namespaceURI, const XMLCh* qualifiedName)
{
    takeName(DOMQualifiedName(ownerImpl(), namespaceURI, qualifiedName, DOMNode::ATTRIBUTE_NODE));
}

// Copying pointers is enough, even from a temporary, because the strings are pooled in the
// document.
void DOMAttrNSImpl::takeName(const DOMQualifiedName& name)
{
    fAttrName = name.fName;
    fPrefixPart = name.fPrefix;
    fLocalPart = name.fLocalPart;
    fNamespace = name.fNamespace;
}

} // namespace tolvar
