#include <tolvar/dom/impl/DOMWriterImpl.hpp>

#include <tolvar/dom/DOMException.hpp>

namespace tolvar {

DOMWriterImpl::DOMWriterImpl(MemoryManager* const manager)
    : fMemoryManager(manager)
{
}

DOMWriterImpl::~DOMWriterImpl()
{
}

bool DOMWriterImpl::writeNode(XMLFormatTarget* const, const DOMNode&)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

XMLCh* DOMWriterImpl::writeToString(const DOMNode&)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

void DOMWriterImpl::release()
{
    delete this;
}

} // namespace tolvar
