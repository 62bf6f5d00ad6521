// The position of a schema component: the schema document's ids and the
// line and column of its element. The traversal fills one as it walks;
// complex types and model groups keep their own for errors found later.
// The id strings stay the caller's and must outlive the locator.
#ifndef TOLVAR_VALIDATORS_SCHEMA_XSDLOCATOR_HPP
#define TOLVAR_VALIDATORS_SCHEMA_XSDLOCATOR_HPP

#include <tolvar/sax/Locator.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XSDLocator : public XMemory, public Locator {
public:
    XSDLocator();
    ~XSDLocator() override;

    const XMLCh* getPublicId() const override { return fPublicId; }
    const XMLCh* getSystemId() const override { return fSystemId; }
    int getLineNumber() const override { return fLineNumber; }
    int getColumnNumber() const override { return fColumnNumber; }

    void setValues(const XMLCh* const systemId, const XMLCh* const publicId, const int lineNo, const int columnNo);

private:
    int fLineNumber;
    int fColumnNumber;
    const XMLCh* fSystemId;
    const XMLCh* fPublicId;
};

} // namespace tolvar

#endif
