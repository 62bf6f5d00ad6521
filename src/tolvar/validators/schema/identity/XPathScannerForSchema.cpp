/*
 * Narrows the base scanner to a subset of XPath by overriding addToken, the hook through which its
 * tokens reach the vector.
 */
#include <tolvar/validators/schema/identity/XPathScannerForSchema.hpp>

#include <tolvar/util/XPathException.hpp>

namespace tolvar {

XPathScannerForSchema::XPathScannerForSchema(XMLStringPool* const stringPool)
    : XPathScanner(stringPool)
{
}

XPathScannerForSchema::~XPathScannerForSchema()
{
}

void XPathScannerForSchema::addToken(ValueVectorOf<int>* const tokens, const int token)
{
    // An allow-list: a token type added to the base enum is refused until it is listed here.
    switch (token) {
    case PERIOD:
    case ATSIGN:
    case DOUBLE_COLON:
    case NAMETEST_ANY:
    case NAMETEST_NAMESPACE:
    case NAMETEST_QNAME:
    case OPERATOR_SLASH:
    case OPERATOR_DOUBLE_SLASH:
    case OPERATOR_UNION:
    case AXISNAME_ATTRIBUTE:
    case AXISNAME_CHILD:
        tokens->addElement(token);
        return;
    default:
        ThrowXML(XPathException, XMLExcepts::XPathTokenNotSupported);
    }
}

} // namespace tolvar
