// The declarations of a DTD that a SAX application needs to make sense of
// unparsed entities: notations and the unparsed entities themselves.
#ifndef TOLVAR_SAX_DTDHANDLER_HPP
#define TOLVAR_SAX_DTDHANDLER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DTDHandler {
public:
    virtual ~DTDHandler() { }

    virtual void notationDecl(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) = 0;
    virtual void unparsedEntityDecl(const XMLCh* const name, const XMLCh* const publicId,
        const XMLCh* const systemId, const XMLCh* const notationName)
        = 0;
    // Before each new document type.
    virtual void resetDocType() = 0;

protected:
    DTDHandler() { }

private:
    DTDHandler(const DTDHandler&) = delete;
    DTDHandler& operator=(const DTDHandler&) = delete;
};

} // namespace tolvar

#endif
