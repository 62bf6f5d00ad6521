// Where a reported DOM error happened: line, column, offset, node and URI.
#ifndef TOLVAR_DOM_DOMLOCATOR_HPP
#define TOLVAR_DOM_DOMLOCATOR_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMNode;

class DOMLocator {
public:
    virtual ~DOMLocator() {}

    virtual int getLineNumber() const = 0;
    virtual int getColumnNumber() const = 0;
    virtual int getOffset() const = 0;
    virtual DOMNode* getErrorNode() const = 0;
    virtual const XMLCh* getURI() const = 0;
    virtual void setLineNumber(int lineNumber) = 0;
    virtual void setColumnNumber(int columnNumber) = 0;
    virtual void setOffset(int offset) = 0;
    virtual void setErrorNode(DOMNode* errorNode) = 0;
    virtual void setURI(const XMLCh* uri) = 0;

protected:
    DOMLocator() {}
    // Protected, so a locator is copied only as part of copying a derived class. The body is empty
    // because the interface holds no data.
    DOMLocator(const DOMLocator&) {}

private:
    // A derived class gets no implicit assignment either, and has to write its own if it wants
    // one.
    DOMLocator& operator=(const DOMLocator&) = delete;
};

} // namespace tolvar

#endif
