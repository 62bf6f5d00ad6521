// The named parameters that govern normalizeDocument: booleans read and
// written through pointers to bool, and a few pointer-valued ones. Names
// are matched without regard to case. A configuration belongs to its
// document and is never deleted through this interface.
#ifndef TOLVAR_DOM_DOMCONFIGURATION_HPP
#define TOLVAR_DOM_DOMCONFIGURATION_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMConfiguration {
public:
    // NOT_FOUND_ERR for a name that is no parameter, NOT_SUPPORTED_ERR for
    // a value that canSetParameter refuses.
    virtual void setParameter(const XMLCh* name, const void* value) = 0;
    virtual const void* getParameter(const XMLCh* name) const = 0;
    virtual bool canSetParameter(const XMLCh* name, const void* value) const = 0;

protected:
    DOMConfiguration() {}
    DOMConfiguration(const DOMConfiguration&) {}
    ~DOMConfiguration() {}

private:
    DOMConfiguration& operator=(const DOMConfiguration&) = delete;
};

} // namespace tolvar

#endif
