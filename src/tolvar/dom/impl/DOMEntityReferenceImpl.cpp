/*
 * Builds a reference to a named entity by looking the name up in the document type once, at
 * construction. The base URI and, when asked for, the children come from the declared entity, and
 * later changes to that entity are not followed. Both constructors finish by locking the node and
 * its children.
 */
#include <tolvar/dom/impl/DOMEntityReferenceImpl.hpp>

#include <tolvar/dom/DOMDocumentType.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMEntityImpl.hpp>

namespace tolvar {

DOMEntityReferenceImpl::DOMEntityReferenceImpl(DOMDocument* ownerDoc, const XMLCh* entityName, bool cloneChild)
    : DOMChildPartOf(ownerDoc)
    , fNodeLabel(0)
    , fBase(0)
{
    TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMEntityReferenceImpl, 0);
    TOLVAR_DOM_CHECK_PARENT_LAYOUT(DOMEntityReferenceImpl);
    TOLVAR_DOM_CHECK_CHILD_LAYOUT(DOMEntityReferenceImpl, true);
    DOMDocumentImpl* const doc = static_cast<DOMDocumentImpl*>(ownerDoc);
    fNodeLabel = doc->getPooledString(entityName);

    // The declared entity gives the base URI and, through the reference
    // node the parser attached to it, the replacement content.
    const DOMDocumentType* const doctype = doc->DOMDocumentImpl::getDoctype();
    // Without a document type, an entity map or a matching entry the lookup ends in null, and the
    // reference keeps its name but has no base URI and no children.
    const DOMNamedNodeMap* const entities = doctype ? doctype->getEntities() : 0;
    const DOMNode* const declared = entities ? entities->getNamedItem(entityName) : 0;
    // The type test makes the downcast below valid.
    if (declared && declared->getNodeType() == DOMNode::ENTITY_NODE) {
        const DOMEntityImpl* const entity = static_cast<const DOMEntityImpl*>(declared);
        fBase = entity->getBaseURI();
        if (cloneChild) {
            // The children come straight from the entity's reference node, so the entity's own
            // late copy is not triggered. An entity without such a node leaves this reference
            // empty.
            if (const DOMEntityReference* const ref = entity->getEntityRef())
                fParent.cloneChildren(ref);
        }
    }
    // Runs last so that the cloned children are locked too, and on fNode directly, which passes by
    // the strict check in this class's setReadOnly.
    fNode.setReadOnly(true, true);
}

DOMEntityReferenceImpl::DOMEntityReferenceImpl(const DOMEntityReferenceImpl& other, bool deep)
    : DOMChildPartOf(other)
    , fNodeLabel(other.fNodeLabel)
    , fBase(other.fBase)
{
    if (deep)
        fParent.cloneChildren(&other);
    fNode.setReadOnly(true, true);
}

DOMEntityReferenceImpl::~DOMEntityReferenceImpl()
{
}

const XMLCh* DOMEntityReferenceImpl::getNodeName() const
{
    return fNodeLabel;
}

short DOMEntityReferenceImpl::getNodeType() const
{
    return DOMNode::ENTITY_REFERENCE_NODE;
}

DOMNode* DOMEntityReferenceImpl::cloneNode(bool deep) const
{
    return static_cast<DOMDocumentImpl*>(fParent.fOwnerDocument)
        ->cloneNodeOf(*this, DOMDocumentImpl::KIND_ENTITY_REF, deep);
}

const XMLCh* DOMEntityReferenceImpl::getBaseURI() const
{
    return fBase;
}

void DOMEntityReferenceImpl::release()
{
    // The document is fetched first because the node itself is given back last, after its
    // children.
    DOMDocumentImpl* const doc = fNode.prepareRelease();
    fParent.release();
    doc->release(this, DOMDocumentImpl::KIND_ENTITY_REF);
}

void DOMEntityReferenceImpl::setReadOnly(bool readOnly, bool deep)
{
    const DOMDocument* const doc = fParent.fOwnerDocument;
    // Locking is let through in every case. Unlocking is refused only when there is an owner
    // document and it checks strictly.
    if (!readOnly && doc && doc->getStrictErrorChecking())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
    fNode.setReadOnly(readOnly, deep);
}

} // namespace tolvar
