// The DOM load interface: reads a document from an input source or a URI
// into a DOM tree. Released by the application.
#ifndef TOLVAR_DOM_DOMBUILDER_HPP
#define TOLVAR_DOM_DOMBUILDER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMDocument;
class DOMInputSource;

class DOMBuilder {
public:
    virtual ~DOMBuilder() {}

    virtual DOMDocument* parse(const DOMInputSource& source) = 0;
    virtual DOMDocument* parseURI(const XMLCh* const systemId) = 0;
    virtual DOMDocument* parseURI(const char* const systemId) = 0;
    virtual void release() = 0;

protected:
    DOMBuilder() {}

private:
    DOMBuilder(const DOMBuilder&) = delete;
    DOMBuilder& operator=(const DOMBuilder&) = delete;
};

} // namespace tolvar

#endif
