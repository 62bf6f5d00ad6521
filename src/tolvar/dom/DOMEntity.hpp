// An entity declared in a document type: its identifiers, notation name,
// encodings and version. Its children, the replacement text, are read-only.
#ifndef TOLVAR_DOM_DOMENTITY_HPP
#define TOLVAR_DOM_DOMENTITY_HPP

#include <tolvar/dom/DOMNode.hpp>

namespace tolvar {

class DOMEntity : public DOMNode {
public:
    ~DOMEntity() override {}

    virtual const XMLCh* getPublicId() const = 0;
    virtual const XMLCh* getSystemId() const = 0;
    // Null for a parsed entity.
    virtual const XMLCh* getNotationName() const = 0;
    virtual const XMLCh* getActualEncoding() const = 0;
    virtual void setActualEncoding(const XMLCh* actualEncoding) = 0;
    virtual const XMLCh* getEncoding() const = 0;
    virtual void setEncoding(const XMLCh* encoding) = 0;
    virtual const XMLCh* getVersion() const = 0;
    virtual void setVersion(const XMLCh* version) = 0;

protected:
    DOMEntity() {}
    DOMEntity(const DOMEntity& other) : DOMNode(other) {}
};

} // namespace tolvar

#endif
