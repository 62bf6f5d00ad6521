// An entity of a document type: node base and parent part (it is never a
// child), the pooled name, identifiers, notation name, encodings, version
// and base URI. Its children are copied, at the first child operation, from
// the entity reference that the DOM parser attached while it expanded the
// entity; entities are read-only from construction on.
#ifndef TOLVAR_DOM_IMPL_DOMENTITYIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMENTITYIMPL_HPP

#include <tolvar/dom/DOMEntity.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>
#include <tolvar/dom/impl/DOMParentPartOf.hpp>

namespace tolvar {

class DOMEntityReference;

class DOMEntityImpl : public DOMParentPartOf<DOMNodeBaseOf<DOMEntity>> {
public:
    DOMEntityImpl(DOMDocument* ownerDoc, const XMLCh* name);
    // Shares the texts and the reference node; the children come along
    // only when deep (else the copy takes them from the reference node).
    DOMEntityImpl(const DOMEntityImpl& other, bool deep = false);
    ~DOMEntityImpl() override;

    const XMLCh* getNodeName() const override;
    short getNodeType() const override;
    DOMNode* cloneNode(bool deep) const override;
    DOMNodeList* getChildNodes() const override;
    DOMNode* getFirstChild() const override;
    DOMNode* getLastChild() const override;
    bool hasChildNodes() const override;
    DOMNode* insertBefore(DOMNode* newChild, DOMNode* refChild) override;
    DOMNode* replaceChild(DOMNode* newChild, DOMNode* oldChild) override;
    DOMNode* removeChild(DOMNode* oldChild) override;
    DOMNode* appendChild(DOMNode* newChild) override;
    void normalize() override;
    bool isEqualNode(const DOMNode* arg) const override;
    const XMLCh* getBaseURI() const override;
    void release() override;

    const XMLCh* getPublicId() const override;
    const XMLCh* getSystemId() const override;
    const XMLCh* getNotationName() const override;
    const XMLCh* getActualEncoding() const override;
    void setActualEncoding(const XMLCh* actualEncoding) override;
    const XMLCh* getEncoding() const override;
    void setEncoding(const XMLCh* encoding) override;
    const XMLCh* getVersion() const override;
    void setVersion(const XMLCh* version) override;

    // The setters copy into the document; they do not look at READONLY.
    virtual void setNotationName(const XMLCh* arg);
    virtual void setPublicId(const XMLCh* arg);
    virtual void setSystemId(const XMLCh* arg);
    // The reference node whose children the entity copies at its first
    // child operation; one attached after that changes nothing.
    virtual void setEntityRef(DOMEntityReference* other);
    virtual DOMEntityReference* getEntityRef() const;
    // Null or empty stores null; a local path becomes a file URI.
    virtual void setBaseURI(const XMLCh* arg);

    // The copy of the children, once, before a child operation.
    void cloneEntityRefTree() const;

private:
    DOMEntityImpl& operator=(const DOMEntityImpl&) = delete;

    DOMDocumentImpl* ownerImpl() const;

    const XMLCh* fNodeLabel;
    const XMLCh* fPubId;
    const XMLCh* fSysId;
    const XMLCh* fNotation;
    DOMEntityReference* fRefNode;
    const XMLCh* fActualEnc;
    const XMLCh* fDeclaredEnc;
    const XMLCh* fDeclaredVersion;
    const XMLCh* fBase;
    mutable bool fChildrenCopied;
};

} // namespace tolvar

#endif
