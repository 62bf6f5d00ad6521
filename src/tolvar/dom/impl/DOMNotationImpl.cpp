/*
 * Stores what a notation consists of, a name, two identifiers and a base URI, as plain pointers to
 * strings obtained from the owner document. Nothing here frees such a string: a setter just points
 * the field at a new copy, and release hands only the node to the document. Cloning goes through
 * the document too, which comes back to the copy constructor.
 */
#include <tolvar/dom/impl/DOMNotationImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

namespace tolvar {

DOMNotationImpl::DOMNotationImpl(DOMDocument* ownerDoc, const XMLCh* name)
    : DOMNodeBaseOf(ownerDoc)
    , fNodeLabel(0)
    , fPubId(0)
    , fSysId(0)
    , fBase(0)
{
    TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMNotationImpl, 0);
    fNode.setFlag(DOMNodeImpl::LEAFNODETYPE, true);
    fNodeLabel = static_cast<DOMDocumentImpl*>(ownerDoc)->getPooledString(name);
}

// Shares the four strings with the original instead of copying them. That holds because the
// setters replace a pointer and never write into a string, so a later change to either node leaves
// the other alone.
DOMNotationImpl::DOMNotationImpl(const DOMNotationImpl& other, bool)
    : DOMNodeBaseOf(other)
    , fNodeLabel(other.fNodeLabel)
    , fPubId(other.fPubId)
    , fSysId(other.fSysId)
    , fBase(other.fBase)
{
    fNode.setFlag(DOMNodeImpl::LEAFNODETYPE, true);
}

DOMNotationImpl::~DOMNotationImpl()
{
}

DOMDocumentImpl* DOMNotationImpl::ownerImpl() const
{
    return static_cast<DOMDocumentImpl*>(fNode.getOwnerDocument());
}

const XMLCh* DOMNotationImpl::getNodeName() const
{
    return fNodeLabel;
}

short DOMNotationImpl::getNodeType() const
{
    return DOMNode::NOTATION_NODE;
}

DOMNode* DOMNotationImpl::cloneNode(bool deep) const
{
    return ownerImpl()->cloneNodeOf(*this, DOMDocumentImpl::KIND_NOTATION, deep);
}

const XMLCh* DOMNotationImpl::getBaseURI() const
{
    return fBase;
}

void DOMNotationImpl::release()
{
    DOMDocumentImpl* const doc = fNode.prepareRelease();
    doc->release(this, DOMDocumentImpl::KIND_NOTATION);
}

const XMLCh* DOMNotationImpl::getPublicId() const
{
    return fPubId;
}

const XMLCh* DOMNotationImpl::getSystemId() const
{
    return fSysId;
}

void DOMNotationImpl::setPublicId(const XMLCh* arg)
{
    if (fNode.isReadOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
    fPubId = ownerImpl()->cloneString(arg);
}

void DOMNotationImpl::setSystemId(const XMLCh* arg)
{
    if (fNode.isReadOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
    fSysId = ownerImpl()->cloneString(arg);
}

// Unlike the identifiers, the base URI can be set on a read-only notation as well.
void DOMNotationImpl::setBaseURI(const XMLCh* arg)
{
    fBase = ownerImpl()->cloneFixedURI(arg);
}

} // namespace tolvar
