// The DOM's view of where a document comes from: ids, encoding, base URI,
// a byte stream on demand, and release when the application is done.
#ifndef TOLVAR_DOM_DOMINPUTSOURCE_HPP
#define TOLVAR_DOM_DOMINPUTSOURCE_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class BinInputStream;

class DOMInputSource {
public:
    virtual ~DOMInputSource() {}

    virtual const XMLCh* getEncoding() const = 0;
    virtual const XMLCh* getPublicId() const = 0;
    virtual const XMLCh* getSystemId() const = 0;
    virtual const XMLCh* getBaseURI() const = 0;
    virtual void setEncoding(const XMLCh* const encodingStr) = 0;
    virtual void setPublicId(const XMLCh* const publicId) = 0;
    virtual void setSystemId(const XMLCh* const systemId) = 0;
    virtual void setBaseURI(const XMLCh* const baseURI) = 0;
    // A new stream that the caller owns, or null when it cannot be opened.
    virtual BinInputStream* makeStream() const = 0;
    virtual void setIssueFatalErrorIfNotFound(const bool flag) = 0;
    virtual bool getIssueFatalErrorIfNotFound() const = 0;
    // Destroys the source.
    virtual void release() = 0;

protected:
    DOMInputSource() {}

private:
    DOMInputSource(const DOMInputSource&) = delete;
    DOMInputSource& operator=(const DOMInputSource&) = delete;
};

} // namespace tolvar

#endif
