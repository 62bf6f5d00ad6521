// An error reported to a DOM error handler: severity, message, location,
// type and related data.
#ifndef TOLVAR_DOM_DOMERROR_HPP
#define TOLVAR_DOM_DOMERROR_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

// Carries one error from the code that detects it, which fills it through the setters, to a
// DOMErrorHandler, which reads it through a const reference. Severity travels as a short holding
// an ErrorSeverity value.
class DOMLocator;

class DOMError {
public:
    enum ErrorSeverity {
        DOM_SEVERITY_WARNING = 0,
        DOM_SEVERITY_ERROR = 1,
        DOM_SEVERITY_FATAL_ERROR = 2
    };

    virtual ~DOMError() {}

    virtual short getSeverity() const = 0;
    virtual const XMLCh* getMessage() const = 0;
    virtual DOMLocator* getLocation() const = 0;
    virtual void* getRelatedException() const = 0;
    virtual const XMLCh* getType() const = 0;
    virtual void* getRelatedData() const = 0;
    virtual void setSeverity(short severity) = 0;
    virtual void setMessage(const XMLCh* message) = 0;
    virtual void setLocation(DOMLocator* location) = 0;
    // Const, unlike the other setters, so it can also be called through the const reference that
    // DOMErrorHandler::handleError receives.
    virtual void setRelatedException(void* exception) const = 0;
    virtual void setType(const XMLCh* type) = 0;
    virtual void setRelatedData(void* relatedData) = 0;

protected:
    DOMError() {}
    DOMError(const DOMError&) {}

private:
    DOMError& operator=(const DOMError&) = delete;
};

} // namespace tolvar

#endif
