#include <tolvar/dom/impl/DOMElementImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMTypeInfoImpl.hpp>

#include <new>

namespace tolvar {

namespace {

[[noreturn]] void refuseAttributes()
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

} // namespace

DOMElementImpl::DOMElementImpl(DOMDocument* ownerDoc, const XMLCh* name)
    : DOMChildPartOf(ownerDoc)
    , fAttrMap(0)
    , fDefaultAttrMap(0)
    , fTagName(0)
    , fTypeInfo(0)
{
    TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMElementImpl, 0);
    TOLVAR_DOM_CHECK_PARENT_LAYOUT(DOMElementImpl);
    TOLVAR_DOM_CHECK_CHILD_LAYOUT(DOMElementImpl, true);
    fTagName = ownerImpl()->getPooledString(name);
    setupDefaultAttributes();
}

DOMElementImpl::DOMElementImpl(const DOMElementImpl& other, bool deep)
    : DOMChildPartOf(other)
    , fAttrMap(0)
    , fDefaultAttrMap(0)
    , fTagName(other.fTagName)
    , fTypeInfo(other.fTypeInfo)
{
    if (deep)
        fParent.cloneChildren(&other);
}

DOMElementImpl::~DOMElementImpl()
{
}

DOMDocumentImpl* DOMElementImpl::ownerImpl() const
{
    return static_cast<DOMDocumentImpl*>(fParent.fOwnerDocument);
}

const XMLCh* DOMElementImpl::getNodeName() const
{
    return fTagName;
}

short DOMElementImpl::getNodeType() const
{
    return DOMNode::ELEMENT_NODE;
}

DOMNamedNodeMap* DOMElementImpl::getAttributes() const
{
    return 0;
}

bool DOMElementImpl::hasAttributes() const
{
    return false;
}

DOMNode* DOMElementImpl::cloneNode(bool deep) const
{
    return ownerImpl()->cloneNodeOf(*this, DOMDocumentImpl::KIND_ELEMENT, deep);
}

bool DOMElementImpl::isEqualNode(const DOMNode* arg) const
{
    if (isSameNode(arg))
        return true;
    if (!fNode.isEqualNode(arg) || hasAttributes() != arg->hasAttributes())
        return false;
    return fParent.isEqualNode(arg);
}

const XMLCh* DOMElementImpl::getBaseURI() const
{
    // Inherited from the owner pointer: the parent, or the document for an
    // element outside a tree.
    return DOMNodeImpl::baseURIOf(fNode.fOwnerNode);
}

void DOMElementImpl::release()
{
    DOMDocumentImpl* const doc = fNode.prepareRelease();
    fParent.release();
    doc->release(this, DOMDocumentImpl::KIND_ELEMENT);
}

const XMLCh* DOMElementImpl::getTagName() const
{
    return fTagName;
}

const XMLCh* DOMElementImpl::getAttribute(const XMLCh*) const
{
    refuseAttributes();
}

DOMAttr* DOMElementImpl::getAttributeNode(const XMLCh*) const
{
    refuseAttributes();
}

DOMNodeList* DOMElementImpl::getElementsByTagName(const XMLCh*) const
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

void DOMElementImpl::setAttribute(const XMLCh*, const XMLCh*)
{
    refuseAttributes();
}

DOMAttr* DOMElementImpl::setAttributeNode(DOMAttr*)
{
    refuseAttributes();
}

DOMAttr* DOMElementImpl::removeAttributeNode(DOMAttr*)
{
    refuseAttributes();
}

void DOMElementImpl::removeAttribute(const XMLCh*)
{
    refuseAttributes();
}

const XMLCh* DOMElementImpl::getAttributeNS(const XMLCh*, const XMLCh*) const
{
    refuseAttributes();
}

void DOMElementImpl::setAttributeNS(const XMLCh*, const XMLCh*, const XMLCh*)
{
    refuseAttributes();
}

void DOMElementImpl::removeAttributeNS(const XMLCh*, const XMLCh*)
{
    refuseAttributes();
}

DOMAttr* DOMElementImpl::getAttributeNodeNS(const XMLCh*, const XMLCh*) const
{
    refuseAttributes();
}

DOMAttr* DOMElementImpl::setAttributeNodeNS(DOMAttr*)
{
    refuseAttributes();
}

DOMNodeList* DOMElementImpl::getElementsByTagNameNS(const XMLCh*, const XMLCh*) const
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

bool DOMElementImpl::hasAttribute(const XMLCh*) const
{
    refuseAttributes();
}

bool DOMElementImpl::hasAttributeNS(const XMLCh*, const XMLCh*) const
{
    refuseAttributes();
}

void DOMElementImpl::setIdAttribute(const XMLCh*)
{
    refuseAttributes();
}

void DOMElementImpl::setIdAttributeNS(const XMLCh*, const XMLCh*)
{
    refuseAttributes();
}

void DOMElementImpl::setIdAttributeNode(const DOMAttr*)
{
    refuseAttributes();
}

const DOMTypeInfo* DOMElementImpl::getTypeInfo() const
{
    if (!fTypeInfo)
        fTypeInfo = new (ownerImpl()->allocate(sizeof(DOMTypeInfoImpl))) DOMTypeInfoImpl();
    return fTypeInfo;
}

void DOMElementImpl::setReadOnly(bool readOnly, bool deep)
{
    fNode.setReadOnly(readOnly, deep);
}

DOMAttr* DOMElementImpl::setDefaultAttributeNode(DOMAttr*)
{
    refuseAttributes();
}

DOMAttr* DOMElementImpl::setDefaultAttributeNodeNS(DOMAttr*)
{
    refuseAttributes();
}

DOMAttrMapImpl* DOMElementImpl::getDefaultAttributes() const
{
    return fDefaultAttrMap;
}

DOMNode* DOMElementImpl::rename(const XMLCh*, const XMLCh*)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

void DOMElementImpl::setTypeInfo(const XMLCh* typeName, const XMLCh* typeURI)
{
    DOMDocumentImpl* const doc = ownerImpl();
    fTypeInfo = new (doc->allocate(sizeof(DOMTypeInfoImpl))) DOMTypeInfoImpl(typeName, typeURI, doc);
}

void DOMElementImpl::setupDefaultAttributes()
{
    // Defaults come from the document type's element definitions; without
    // a document type there are none.
}

} // namespace tolvar
