#include <tolvar/parsers/DOMBuilderImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/framework/XMLValidator.hpp>

namespace tolvar {

DOMBuilderImpl::DOMBuilderImpl(XMLValidator* const valToAdopt, MemoryManager* const manager)
    : fValidator(valToAdopt)
    , fMemoryManager(manager)
{
}

DOMBuilderImpl::~DOMBuilderImpl()
{
    delete fValidator;
}

DOMDocument* DOMBuilderImpl::parse(const DOMInputSource&)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

DOMDocument* DOMBuilderImpl::parseURI(const XMLCh* const)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

DOMDocument* DOMBuilderImpl::parseURI(const char* const)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

void DOMBuilderImpl::release()
{
    delete this;
}

} // namespace tolvar
