// The lexer of the XPath subset that identity constraints allow: periods,
// attribute markers, name tests, slashes, the union bar and the child and
// attribute axes. Any other token is refused with XPathException as soon as
// it is read.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_XPATHSCANNERFORSCHEMA_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_XPATHSCANNERFORSCHEMA_HPP

#include <tolvar/validators/schema/identity/XPathScanner.hpp>

namespace tolvar {

class XPathScannerForSchema : public XPathScanner {
public:
    explicit XPathScannerForSchema(XMLStringPool* const stringPool);
    ~XPathScannerForSchema() override;

protected:
    void addToken(ValueVectorOf<int>* const tokens, const int token) override;
};

} // namespace tolvar

#endif
