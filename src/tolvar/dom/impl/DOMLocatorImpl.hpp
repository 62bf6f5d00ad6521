// Where a DOM error happened. The node and URI are not owned.
#ifndef TOLVAR_DOM_IMPL_DOMLOCATORIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMLOCATORIMPL_HPP

#include <tolvar/dom/DOMLocator.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class DOMLocatorImpl : public DOMLocator, public XMemory {
public:
    // Line, column and offset -1, no node, no URI.
    DOMLocatorImpl();
    DOMLocatorImpl(int lineNum, int columnNum, DOMNode* node, const XMLCh* location, int offsetInInput = -1);
    ~DOMLocatorImpl() override;

    int getLineNumber() const override;
    int getColumnNumber() const override;
    int getOffset() const override;
    DOMNode* getErrorNode() const override;
    const XMLCh* getURI() const override;
    void setLineNumber(int newLineNumber) override;
    void setColumnNumber(int newColumnNumber) override;
    void setOffset(int newOffset) override;
    void setErrorNode(DOMNode* newErrorNode) override;
    void setURI(const XMLCh* newURI) override;

private:
    DOMLocatorImpl(const DOMLocatorImpl&) = delete;
    DOMLocatorImpl& operator=(const DOMLocatorImpl&) = delete;

    int lineNumber;
    int columnNumber;
    int offset;
    DOMNode* errorNode;
    const XMLCh* uri;
};

} // namespace tolvar

#endif
