// A notation declared in a document type: a name and its identifiers.
#ifndef TOLVAR_DOM_DOMNOTATION_HPP
#define TOLVAR_DOM_DOMNOTATION_HPP

#include <tolvar/dom/DOMNode.hpp>

namespace tolvar {

class DOMNotation : public DOMNode {
public:
    ~DOMNotation() override {}

    virtual const XMLCh* getPublicId() const = 0;
    virtual const XMLCh* getSystemId() const = 0;

protected:
    DOMNotation() {}
    DOMNotation(const DOMNotation& other) : DOMNode(other) {}
};

} // namespace tolvar

#endif
