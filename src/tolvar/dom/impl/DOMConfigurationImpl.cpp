#include <tolvar/dom/impl/DOMConfigurationImpl.hpp>

namespace tolvar {

DOMConfigurationImpl::DOMConfigurationImpl()
{
}

DOMConfigurationImpl::~DOMConfigurationImpl()
{
}

} // namespace tolvar
