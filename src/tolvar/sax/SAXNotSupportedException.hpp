// A feature or property that the SAX2 reader recognises but cannot set or read now.
#ifndef TOLVAR_SAX_SAXNOTSUPPORTEDEXCEPTION_HPP
#define TOLVAR_SAX_SAXNOTSUPPORTEDEXCEPTION_HPP

#include <tolvar/sax/SAXException.hpp>

namespace tolvar {

class SAXNotSupportedException : public SAXException {
public:
    SAXNotSupportedException();
    SAXNotSupportedException(const XMLCh* const msg);
    SAXNotSupportedException(const char* const msg);
    // Takes the other's message.
    SAXNotSupportedException(const SAXException& toCopy);
    ~SAXNotSupportedException() override;
};

} // namespace tolvar

#endif
