// Where a SAX application receives the errors of a parse, by severity.
#ifndef TOLVAR_SAX_ERRORHANDLER_HPP
#define TOLVAR_SAX_ERRORHANDLER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class SAXParseException;

class ErrorHandler {
public:
    virtual ~ErrorHandler() { }

    virtual void warning(const SAXParseException& exc) = 0;
    virtual void error(const SAXParseException& exc) = 0;
    virtual void fatalError(const SAXParseException& exc) = 0;
    // Before each new document.
    virtual void resetErrors() = 0;

protected:
    ErrorHandler() { }

private:
    ErrorHandler(const ErrorHandler&) = delete;
    ErrorHandler& operator=(const ErrorHandler&) = delete;
};

} // namespace tolvar

#endif
