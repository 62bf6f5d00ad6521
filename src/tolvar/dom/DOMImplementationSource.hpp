// Where the implementation registry looks for a DOM implementation that
// supports a list of features.
#ifndef TOLVAR_DOM_DOMIMPLEMENTATIONSOURCE_HPP
#define TOLVAR_DOM_DOMIMPLEMENTATIONSOURCE_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMImplementation;

class DOMImplementationSource {
public:
    virtual ~DOMImplementationSource() {}

    // features is a white-space separated list of names, each optionally
    // followed by versions ("Core 2.0 Range"); null when this source has
    // no implementation that supports them all.
    virtual DOMImplementation* getDOMImplementation(const XMLCh* features) const = 0;

protected:
    DOMImplementationSource() {}

private:
    DOMImplementationSource(const DOMImplementationSource&) = delete;
    DOMImplementationSource& operator=(const DOMImplementationSource&) = delete;
};

} // namespace tolvar

#endif
