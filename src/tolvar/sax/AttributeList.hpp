// The attributes of a start tag as a SAX 1 document handler sees them:
// names, types and values by index or by qualified name. Valid until the
// handler returns.
#ifndef TOLVAR_SAX_ATTRIBUTELIST_HPP
#define TOLVAR_SAX_ATTRIBUTELIST_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class AttributeList {
public:
    virtual ~AttributeList() { }

    virtual unsigned int getLength() const = 0;
    // Each answers null for an index past the end or a name not there.
    virtual const XMLCh* getName(const unsigned int index) const = 0;
    virtual const XMLCh* getType(const unsigned int index) const = 0;
    virtual const XMLCh* getType(const XMLCh* const name) const = 0;
    virtual const XMLCh* getValue(const unsigned int index) const = 0;
    virtual const XMLCh* getValue(const XMLCh* const name) const = 0;
    virtual const XMLCh* getValue(const char* const name) const = 0;

protected:
    AttributeList() { }

private:
    AttributeList(const AttributeList&) = delete;
    AttributeList& operator=(const AttributeList&) = delete;
};

} // namespace tolvar

#endif
