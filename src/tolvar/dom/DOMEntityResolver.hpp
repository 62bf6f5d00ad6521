// The application's resolver of external entities for the DOM builder.
#ifndef TOLVAR_DOM_DOMENTITYRESOLVER_HPP
#define TOLVAR_DOM_DOMENTITYRESOLVER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMInputSource;

class DOMEntityResolver {
public:
    virtual ~DOMEntityResolver() {}

    // A source the builder releases, or null for the builder's own rules.
    virtual DOMInputSource* resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId,
        const XMLCh* const baseURI)
        = 0;

protected:
    DOMEntityResolver() {}

private:
    DOMEntityResolver(const DOMEntityResolver&) = delete;
    DOMEntityResolver& operator=(const DOMEntityResolver&) = delete;
};

} // namespace tolvar

#endif
