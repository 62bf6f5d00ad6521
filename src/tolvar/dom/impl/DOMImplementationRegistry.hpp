// Finds a DOM implementation by a list of features among the sources an
// application registered and the library's own, which the registry always
// knows and asks last. Sources are not owned; they stay registered until
// Terminate.
#ifndef TOLVAR_DOM_IMPL_DOMIMPLEMENTATIONREGISTRY_HPP
#define TOLVAR_DOM_IMPL_DOMIMPLEMENTATIONREGISTRY_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMImplementation;
class DOMImplementationSource;

class DOMImplementationRegistry {
public:
    // The first answer of the sources, the last registered first; null
    // when none supports the features.
    static DOMImplementation* getDOMImplementation(const XMLCh* features);
    static void addSource(DOMImplementationSource* source);

    DOMImplementationRegistry() = delete;
};

} // namespace tolvar

#endif
