// A document error as the SAX front ends hand it to the application: the
// message and where it was found (public and system id, line, column).
#ifndef TOLVAR_SAX_SAXPARSEEXCEPTION_HPP
#define TOLVAR_SAX_SAXPARSEEXCEPTION_HPP

#include <tolvar/sax/SAXException.hpp>

namespace tolvar {

class Locator;

class SAXParseException : public SAXException {
public:
    // Copies of the strings; null ids stay null.
    SAXParseException(const XMLCh* const message, const XMLCh* const publicId, const XMLCh* const systemId,
        const int lineNumber, const int columnNumber);
    // The locator's position at this moment.
    SAXParseException(const XMLCh* const message, const Locator& locator);
    SAXParseException(const SAXParseException& toCopy);
    SAXParseException& operator=(const SAXParseException& toAssign);
    ~SAXParseException() override;

    int getColumnNumber() const { return columnNumber; }
    int getLineNumber() const { return lineNumber; }
    const XMLCh* getPublicId() const { return publicId; }
    const XMLCh* getSystemId() const { return systemId; }

private:
    int columnNumber;
    int lineNumber;
    XMLCh* publicId;
    XMLCh* systemId;
};

} // namespace tolvar

#endif
