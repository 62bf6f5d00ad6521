// A processing instruction: a target name and its data.
#ifndef TOLVAR_DOM_DOMPROCESSINGINSTRUCTION_HPP
#define TOLVAR_DOM_DOMPROCESSINGINSTRUCTION_HPP

#include <tolvar/dom/DOMNode.hpp>

namespace tolvar {

class DOMProcessingInstruction : public DOMNode {
public:
    ~DOMProcessingInstruction() override {}

    virtual const XMLCh* getTarget() const = 0;
    virtual const XMLCh* getData() const = 0;
    virtual void setData(const XMLCh* data) = 0;

protected:
    DOMProcessingInstruction() {}
    DOMProcessingInstruction(const DOMProcessingInstruction& other) : DOMNode(other) {}
};

} // namespace tolvar

#endif
