/*
 * Stores the position, node and URI of an error and returns them unchanged, with no range checks
 * and no link between the fields.
 */
#include <tolvar/dom/impl/DOMLocatorImpl.hpp>

namespace tolvar {

// The numbers start at -1 rather than 0, so an unset position can be told from offset 0.
DOMLocatorImpl::DOMLocatorImpl()
    : lineNumber(-1)
    , columnNumber(-1)
    , offset(-1)
    , errorNode(0)
    , uri(0)
{
}

DOMLocatorImpl::DOMLocatorImpl(int lineNum, int columnNum, DOMNode* node, const XMLCh* location, int offsetInInput)
    : lineNumber(lineNum)
    , columnNumber(columnNum)
    , offset(offsetInInput)
    , errorNode(node)
    , uri(location)
{
}

DOMLocatorImpl::~DOMLocatorImpl()
{
}

int DOMLocatorImpl::getLineNumber() const
{
    return lineNumber;
}

int DOMLocatorImpl::getColumnNumber() const
{
    return columnNumber;
}

int DOMLocatorImpl::getOffset() const
{
    return offset;
}

DOMNode* DOMLocatorImpl::getErrorNode() const
{
    return errorNode;
}

const XMLCh* DOMLocatorImpl::getURI() const
{
    return uri;
}

void DOMLocatorImpl::setLineNumber(int newLineNumber)
{
    lineNumber = newLineNumber;
}

void DOMLocatorImpl::setColumnNumber(int newColumnNumber)
{
    columnNumber = newColumnNumber;
}

void DOMLocatorImpl::setOffset(int newOffset)
{
    offset = newOffset;
}

void DOMLocatorImpl::setErrorNode(DOMNode* newErrorNode)
{
    errorNode = newErrorNode;
}

// Only the pointer is stored, so the text must stay valid for as long as getURI may be used.
void DOMLocatorImpl::setURI(const XMLCh* newURI)
{
    uri = newURI;
}

} // namespace tolvar
