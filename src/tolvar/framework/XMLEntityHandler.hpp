// External entities and input sources: the reader layer asks it to resolve
// and expand ids, and tells it when a source starts and ends.
#ifndef TOLVAR_FRAMEWORK_XMLENTITYHANDLER_HPP
#define TOLVAR_FRAMEWORK_XMLENTITYHANDLER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class InputSource;
class XMLBuffer;

class XMLEntityHandler {
public:
    virtual ~XMLEntityHandler() {}

    virtual void endInputSource(const InputSource& inputSource) = 0;
    // True when a replacement id was written into toFill; false uses the
    // id as written.
    virtual bool expandSystemId(const XMLCh* const systemId, XMLBuffer& toFill) = 0;
    // A scanner starts a new document.
    virtual void resetEntities() = 0;
    // A new source that the caller adopts, or null to let the caller
    // resolve the ids itself. Any id may be null or empty.
    virtual InputSource* resolveEntity(const XMLCh* const publicId, const XMLCh* const systemId,
        const XMLCh* const baseURI = 0) = 0;
    virtual void startInputSource(const InputSource& inputSource) = 0;

protected:
    XMLEntityHandler() {}

private:
    XMLEntityHandler(const XMLEntityHandler&) = delete;
    XMLEntityHandler& operator=(const XMLEntityHandler&) = delete;
};

} // namespace tolvar

#endif
