// A notation of a document type: node base only (a leaf that is never a
// child), the pooled name, identifiers and base URI.
#ifndef TOLVAR_DOM_IMPL_DOMNOTATIONIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMNOTATIONIMPL_HPP

#include <tolvar/dom/DOMNotation.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>

namespace tolvar {

class DOMDocumentImpl;

class DOMNotationImpl : public DOMNodeBaseOf<DOMNotation> {
public:
    DOMNotationImpl(DOMDocument* ownerDoc, const XMLCh* name);
    DOMNotationImpl(const DOMNotationImpl& other, bool deep = false);
    ~DOMNotationImpl() override;

    const XMLCh* getNodeName() const override;
    short getNodeType() const override;
    DOMNode* cloneNode(bool deep) const override;
    const XMLCh* getBaseURI() const override;
    void release() override;

    const XMLCh* getPublicId() const override;
    const XMLCh* getSystemId() const override;

    // NO_MODIFICATION_ALLOWED_ERR (7) on a read-only notation.
    virtual void setPublicId(const XMLCh* arg);
    virtual void setSystemId(const XMLCh* arg);
    // Null or empty stores null; a local path becomes a file URI.
    virtual void setBaseURI(const XMLCh* arg);

private:
    DOMNotationImpl& operator=(const DOMNotationImpl&) = delete;

    DOMDocumentImpl* ownerImpl() const;

    const XMLCh* fNodeLabel;
    const XMLCh* fPubId;
    const XMLCh* fSysId;
    const XMLCh* fBase;
};

} // namespace tolvar

#endif
