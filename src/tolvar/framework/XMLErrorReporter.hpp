// Receives every error that a scanner or validator reports, with its
// message text and where in which entity it was found.
#ifndef TOLVAR_FRAMEWORK_XMLERRORREPORTER_HPP
#define TOLVAR_FRAMEWORK_XMLERRORREPORTER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class XMLErrorReporter {
public:
    enum ErrTypes { ErrType_Warning = 0, ErrType_Error = 1, ErrType_Fatal = 2, ErrTypes_Unknown = 3 };

    virtual ~XMLErrorReporter() {}

    // errDomain is the message domain's URI; the ids and position are
    // those of the nearest external entity.
    virtual void error(const unsigned int errCode, const XMLCh* const errDomain, const ErrTypes type,
        const XMLCh* const errorText, const XMLCh* const systemId, const XMLCh* const publicId,
        const int lineNum, const int colNum) = 0;

    // A scanner starts a new document.
    virtual void resetErrors() = 0;

protected:
    XMLErrorReporter() {}

private:
    XMLErrorReporter(const XMLErrorReporter&) = delete;
    XMLErrorReporter& operator=(const XMLErrorReporter&) = delete;
};

} // namespace tolvar

#endif
