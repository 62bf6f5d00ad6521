/*
 * Carries an exception's message as an owned copy, so it does not depend on the text it was built
 * from and each copied exception releases its own string.
 */
#include <tolvar/sax/SAXException.hpp>

#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

SAXException::SAXException()
    : message(XMLString::replicate(XMLUni::fgZeroLenString))
{
}

SAXException::SAXException(const XMLCh* const msg)
    : message(XMLString::replicate(msg))
{
}

SAXException::SAXException(const char* const msg)
    : message(XMLString::transcode(msg))
{
}

SAXException::SAXException(const SAXException& toCopy)
    : XMemory(toCopy)
    , message(XMLString::replicate(toCopy.message))
{
}

SAXException& SAXException::operator=(const SAXException& toCopy)
{
    if (this != &toCopy) {
        // Copying before the release keeps the old message intact if the copy throws; the
        // self-check spares a needless copy.
        XMLCh* const copy = XMLString::replicate(toCopy.message);
        XMLString::release(&message);
        message = copy;
    }
    return *this;
}

SAXException::~SAXException()
{
    XMLString::release(&message);
}

const XMLCh* SAXException::getMessage() const
{
    return message;
}

} // namespace tolvar
