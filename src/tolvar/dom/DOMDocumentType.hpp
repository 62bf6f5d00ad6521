// The document type node: the name, identifiers and internal subset of a
// document type declaration, with its entities and notations.
#ifndef TOLVAR_DOM_DOMDOCUMENTTYPE_HPP
#define TOLVAR_DOM_DOMDOCUMENTTYPE_HPP

#include <tolvar/dom/DOMNode.hpp>

namespace tolvar {

class DOMDocumentType : public DOMNode {
public:
    ~DOMDocumentType() override {}

    virtual const XMLCh* getName() const = 0;
    virtual DOMNamedNodeMap* getEntities() const = 0;
    virtual DOMNamedNodeMap* getNotations() const = 0;
    virtual const XMLCh* getPublicId() const = 0;
    virtual const XMLCh* getSystemId() const = 0;
    virtual const XMLCh* getInternalSubset() const = 0;

protected:
    DOMDocumentType() {}
    DOMDocumentType(const DOMDocumentType& other) : DOMNode(other) {}
};

} // namespace tolvar

#endif
