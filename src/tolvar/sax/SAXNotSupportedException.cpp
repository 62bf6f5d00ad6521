/*
 * Adds no state to SAXException: the message goes to the base, and the copying constructor accepts
 * any SAXException, so it can rethrow another kind as this one.
 */
#include <tolvar/sax/SAXNotSupportedException.hpp>

namespace tolvar {

SAXNotSupportedException::SAXNotSupportedException()
{
}

SAXNotSupportedException::SAXNotSupportedException(const XMLCh* const msg)
    : SAXException(msg)
{
}

SAXNotSupportedException::SAXNotSupportedException(const char* const msg)
    : SAXException(msg)
{
}

SAXNotSupportedException::SAXNotSupportedException(const SAXException& toCopy)
    : SAXException(toCopy)
{
}

SAXNotSupportedException::~SAXNotSupportedException()
{
}

} // namespace tolvar
