/*
 * Every constructor leaves the message to the SAXException base, so this type holds nothing of its
 * own and differs only in what a catch clause matches.
 */
#include <tolvar/sax/SAXNotRecognizedException.hpp>

namespace tolvar {

SAXNotRecognizedException::SAXNotRecognizedException()
{
}

SAXNotRecognizedException::SAXNotRecognizedException(const XMLCh* const msg)
    : SAXException(msg)
{
}

SAXNotRecognizedException::SAXNotRecognizedException(const char* const msg)
    : SAXException(msg)
{
}

SAXNotRecognizedException::SAXNotRecognizedException(const SAXException& toCopy)
    : SAXException(toCopy)
{
}

SAXNotRecognizedException::~SAXNotRecognizedException()
{
}

} // namespace tolvar
