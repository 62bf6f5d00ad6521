// The element, attribute and entity declarations of a DTD as a SAX 2
// application receives them.
#ifndef TOLVAR_SAX_DECLHANDLER_HPP
#define TOLVAR_SAX_DECLHANDLER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DeclHandler {
public:
    virtual ~DeclHandler() { }

    virtual void elementDecl(const XMLCh* const name, const XMLCh* const model) = 0;
    virtual void attributeDecl(const XMLCh* const eName, const XMLCh* const aName, const XMLCh* const type,
        const XMLCh* const mode, const XMLCh* const value)
        = 0;
    virtual void internalEntityDecl(const XMLCh* const name, const XMLCh* const value) = 0;
    virtual void externalEntityDecl(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId)
        = 0;

protected:
    DeclHandler() { }

private:
    DeclHandler(const DeclHandler&) = delete;
    DeclHandler& operator=(const DeclHandler&) = delete;
};

} // namespace tolvar

#endif
