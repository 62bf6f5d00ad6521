// The attributes of a start tag as a SAX 2 content handler sees them: by
// index, by namespace URI and local name, or by qualified name. Valid until
// the handler returns.
#ifndef TOLVAR_SAX_ATTRIBUTES_HPP
#define TOLVAR_SAX_ATTRIBUTES_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class Attributes {
public:
    virtual ~Attributes() { }

    virtual unsigned int getLength() const = 0;
    // Each answers null for an index past the end or a name not there.
    virtual const XMLCh* getURI(const unsigned int index) const = 0;
    virtual const XMLCh* getLocalName(const unsigned int index) const = 0;
    virtual const XMLCh* getQName(const unsigned int index) const = 0;
    virtual const XMLCh* getType(const unsigned int index) const = 0;
    virtual const XMLCh* getType(const XMLCh* const uri, const XMLCh* const localPart) const = 0;
    virtual const XMLCh* getType(const XMLCh* const qName) const = 0;
    virtual const XMLCh* getValue(const unsigned int index) const = 0;
    virtual const XMLCh* getValue(const XMLCh* const uri, const XMLCh* const localPart) const = 0;
    virtual const XMLCh* getValue(const XMLCh* const qName) const = 0;
    // -1 when there is no such attribute.
    virtual int getIndex(const XMLCh* const uri, const XMLCh* const localPart) const = 0;
    virtual int getIndex(const XMLCh* const qName) const = 0;

protected:
    Attributes() { }

private:
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
};

} // namespace tolvar

#endif
