// A feature or property that the SAX2 reader does not recognise.
#ifndef TOLVAR_SAX_SAXNOTRECOGNIZEDEXCEPTION_HPP
#define TOLVAR_SAX_SAXNOTRECOGNIZEDEXCEPTION_HPP

#include <tolvar/sax/SAXException.hpp>

namespace tolvar {

class SAXNotRecognizedException : public SAXException {
public:
    SAXNotRecognizedException();
    SAXNotRecognizedException(const XMLCh* const msg);
    SAXNotRecognizedException(const char* const msg);
    // Takes the other's message.
    SAXNotRecognizedException(const SAXException& toCopy);
    ~SAXNotRecognizedException() override;
};

} // namespace tolvar

#endif
