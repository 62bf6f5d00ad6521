// The configuration of a document: the parameters of normalizeDocument.
// Placed in the document's arena on the first getDOMConfiguration.
#ifndef TOLVAR_DOM_IMPL_DOMCONFIGURATIONIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMCONFIGURATIONIMPL_HPP

#include <tolvar/dom/DOMConfiguration.hpp>

namespace tolvar {

class DOMConfigurationImpl : public DOMConfiguration {
public:
    DOMConfigurationImpl();
    ~DOMConfigurationImpl() override;

private:
    DOMConfigurationImpl(const DOMConfigurationImpl&) = delete;
    DOMConfigurationImpl& operator=(const DOMConfigurationImpl&) = delete;
};

} // namespace tolvar

#endif
