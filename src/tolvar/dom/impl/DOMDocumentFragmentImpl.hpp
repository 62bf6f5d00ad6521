// A document fragment: node base and parent part. Inserting it moves its
// children, in order, to the new parent.
#ifndef TOLVAR_DOM_IMPL_DOMDOCUMENTFRAGMENTIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMDOCUMENTFRAGMENTIMPL_HPP

#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>
#include <tolvar/dom/impl/DOMParentPartOf.hpp>

namespace tolvar {

class DOMDocumentFragmentImpl : public DOMParentPartOf<DOMNodeBaseOf<DOMDocumentFragment>> {
public:
    explicit DOMDocumentFragmentImpl(DOMDocument* ownerDoc);
    DOMDocumentFragmentImpl(const DOMDocumentFragmentImpl& other, bool deep = false);
    ~DOMDocumentFragmentImpl() override;

    const XMLCh* getNodeName() const override;
    short getNodeType() const override;
    DOMNode* cloneNode(bool deep) const override;
    void release() override;

private:
    DOMDocumentFragmentImpl& operator=(const DOMDocumentFragmentImpl&) = delete;
};

} // namespace tolvar

#endif
