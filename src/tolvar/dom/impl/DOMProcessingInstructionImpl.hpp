// A processing instruction: node base, child part, character data, then its
// target and its own base URI (both arena copies).
#ifndef TOLVAR_DOM_IMPL_DOMPROCESSINGINSTRUCTIONIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMPROCESSINGINSTRUCTIONIMPL_HPP

#include <tolvar/dom/DOMProcessingInstruction.hpp>
#include <tolvar/dom/impl/DOMCharacterDataImpl.hpp>
#include <tolvar/dom/impl/DOMChildPartOf.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>

namespace tolvar {

class DOMProcessingInstructionImpl : public DOMChildPartOf<DOMNodeBaseOf<DOMProcessingInstruction>> {
public:
    DOMProcessingInstructionImpl(DOMDocument* ownerDoc, const XMLCh* target, const XMLCh* data);
    // Shares the target and base URI of other.
    DOMProcessingInstructionImpl(const DOMProcessingInstructionImpl& other, bool deep = false);
    ~DOMProcessingInstructionImpl() override;

    const XMLCh* getNodeName() const override;
    short getNodeType() const override;
    const XMLCh* getNodeValue() const override;
    void setNodeValue(const XMLCh* value) override;
    DOMNode* cloneNode(bool deep) const override;
    // Its own when set, else its parent's (or, outside a tree, the
    // document's).
    const XMLCh* getBaseURI() const override;
    void release() override;

    const XMLCh* getTarget() const override;
    const XMLCh* getData() const override;
    void setData(const XMLCh* data) override;

    virtual void setBaseURI(const XMLCh* baseURI);

    void deleteData(unsigned long offset, unsigned long count);
    const XMLCh* substringData(unsigned long offset, unsigned long count) const;
    // Splits into a new instruction with the same target.
    DOMProcessingInstruction* splitText(unsigned long offset);

    DOMCharacterDataImpl fCharacterData;
    const XMLCh* fTarget;
    const XMLCh* fBaseURI;

private:
    DOMProcessingInstructionImpl& operator=(const DOMProcessingInstructionImpl&) = delete;
};

} // namespace tolvar

#endif
