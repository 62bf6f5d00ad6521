#include <tolvar/validators/schema/XSDLocator.hpp>

namespace tolvar {

XSDLocator::XSDLocator()
    : fLineNumber(0)
    , fColumnNumber(0)
    , fSystemId(0)
    , fPublicId(0)
{
}

XSDLocator::~XSDLocator() {}

void XSDLocator::setValues(const XMLCh* const systemId, const XMLCh* const publicId, const int lineNo,
    const int columnNo)
{
    fSystemId = systemId;
    fPublicId = publicId;
    fLineNumber = lineNo;
    fColumnNumber = columnNo;
}

} // namespace tolvar
