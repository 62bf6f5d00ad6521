// The load-and-save factories of a DOM implementation: builders that read
// documents, writers that serialize them, and input sources.
#ifndef TOLVAR_DOM_DOMIMPLEMENTATIONLS_HPP
#define TOLVAR_DOM_DOMIMPLEMENTATIONLS_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMBuilder;
class DOMInputSource;
class DOMWriter;
class MemoryManager;

class DOMImplementationLS {
public:
    enum DOMImplementationLSMode {
        MODE_SYNCHRONOUS = 1,
        MODE_ASYNCHRONOUS = 2
    };

    virtual ~DOMImplementationLS() {}

    // The caller releases what these make.
    virtual DOMBuilder* createDOMBuilder(const short mode, const XMLCh* const schemaType,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager) = 0;
    virtual DOMWriter* createDOMWriter(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager) = 0;
    virtual DOMInputSource* createDOMInputSource() = 0;

protected:
    DOMImplementationLS() {}

private:
    DOMImplementationLS(const DOMImplementationLS&) = delete;
    DOMImplementationLS& operator=(const DOMImplementationLS&) = delete;
};

} // namespace tolvar

#endif
