/*
 * Keeps the message in the SAXException base and adds its own copies of the two ids, with the line
 * and column. The locator and copy constructors delegate to the first constructor, so the ids are
 * duplicated in one place and do not depend on the source's lifetime. Assignment builds new copies
 * before it gives up the old ones.
 */
#include <tolvar/sax/SAXParseException.hpp>

#include <tolvar/sax/Locator.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

SAXParseException::SAXParseException(const XMLCh* const message, const XMLCh* const pubId,
    const XMLCh* const sysId, const int line, const int column)
    : SAXException(message)
    , columnNumber(column)
    , lineNumber(line)
    , publicId(0)
    , systemId(0)
{
    // The destructor does not run if the second copy fails: free the first.
    publicId = XMLString::replicate(pubId);
    try {
        systemId = XMLString::replicate(sysId);
    } catch (...) {
        XMLString::release(&publicId);
        throw;
    }
}

SAXParseException::SAXParseException(const XMLCh* const message, const Locator& locator)
    : SAXParseException(message, locator.getPublicId(), locator.getSystemId(), locator.getLineNumber(),
        locator.getColumnNumber())
{
}

SAXParseException::SAXParseException(const SAXParseException& toCopy)
    : SAXParseException(toCopy.getMessage(), toCopy.publicId, toCopy.systemId, toCopy.lineNumber,
        toCopy.columnNumber)
{
}

SAXParseException& SAXParseException::operator=(const SAXParseException& toAssign)
{
    if (this == &toAssign)
        return *this;
    // Copies first, so a failure leaves this exception as it was.
    XMLCh* const newPublic = XMLString::replicate(toAssign.publicId);
    XMLCh* newSystem = 0;
    try {
        newSystem = XMLString::replicate(toAssign.systemId);
        // Runs after both ids are copied, so a failure in either replicate is caught before the
        // base message has changed.
        SAXException::operator=(toAssign);
    } catch (...) {
        // release takes the address of a pointer it may change, and newPublic is const, hence this
        // second variable.
        XMLCh* owned = newPublic;
        XMLString::release(&owned);
        XMLString::release(&newSystem);
        throw;
    }
    XMLString::release(&publicId);
    XMLString::release(&systemId);
    publicId = newPublic;
    systemId = newSystem;
    columnNumber = toAssign.columnNumber;
    lineNumber = toAssign.lineNumber;
    return *this;
}

SAXParseException::~SAXParseException()
{
    XMLString::release(&publicId);
    XMLString::release(&systemId);
}

} // namespace tolvar
