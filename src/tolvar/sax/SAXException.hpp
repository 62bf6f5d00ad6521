// The SAX-facing exception: a message, copied with the global array
// allocator. Separate from the library's own exception family.
#ifndef TOLVAR_SAX_SAXEXCEPTION_HPP
#define TOLVAR_SAX_SAXEXCEPTION_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class SAXException : public XMemory {
public:
    // An empty message.
    SAXException();
    // A copy of the message (null stays null).
    SAXException(const XMLCh* const msg);
    // The message transcoded from the local code page.
    SAXException(const char* const msg);
    SAXException(const SAXException& toCopy);
    SAXException& operator=(const SAXException& toCopy);
    virtual ~SAXException();

    virtual const XMLCh* getMessage() const;

private:
    XMLCh* message;
};

} // namespace tolvar

#endif
