// A reference to an entity: node base, parent part and child part, the
// pooled name and the entity's base URI. Made by the document, it copies
// the entity's expansion as its children; the DOM parser's form leaves it
// empty for the parser to fill. Read-only from construction on.
#ifndef TOLVAR_DOM_IMPL_DOMENTITYREFERENCEIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMENTITYREFERENCEIMPL_HPP

#include <tolvar/dom/DOMEntityReference.hpp>
#include <tolvar/dom/impl/DOMChildPartOf.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>
#include <tolvar/dom/impl/DOMParentPartOf.hpp>

namespace tolvar {

class DOMEntityReferenceImpl : public DOMChildPartOf<DOMParentPartOf<DOMNodeBaseOf<DOMEntityReference>>> {
public:
    // cloneChild false: the children of the entity's reference node are
    // not copied.
    DOMEntityReferenceImpl(DOMDocument* ownerDoc, const XMLCh* entityName, bool cloneChild = true);
    DOMEntityReferenceImpl(const DOMEntityReferenceImpl& other, bool deep = false);
    ~DOMEntityReferenceImpl() override;

    const XMLCh* getNodeName() const override;
    short getNodeType() const override;
    DOMNode* cloneNode(bool deep) const override;
    const XMLCh* getBaseURI() const override;
    void release() override;

    // Making it writable is NO_MODIFICATION_ALLOWED_ERR (7) while the
    // document checks strictly.
    virtual void setReadOnly(bool readOnly, bool deep);

private:
    DOMEntityReferenceImpl& operator=(const DOMEntityReferenceImpl&) = delete;

    const XMLCh* fNodeLabel;
    const XMLCh* fBase;
};

} // namespace tolvar

#endif
