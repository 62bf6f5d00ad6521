// A value that an ordered facet stores and compares: a number, or a date
// or time.
#ifndef TOLVAR_UTIL_XMLNUMBER_HPP
#define TOLVAR_UTIL_XMLNUMBER_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLNumber : public XMemory {
public:
    virtual ~XMLNumber() {}

    // A new copy of the value's text; the caller owns it.
    virtual XMLCh* toString() const = 0;
    // The text the value was made from, owned by the value.
    virtual XMLCh* getRawData() const = 0;
    // The text to show in messages, owned by the value.
    virtual const XMLCh* getFormattedString() const = 0;
    virtual int getSign() const = 0;

protected:
    XMLNumber() {}
    XMLNumber(const XMLNumber&) : XMemory() {}
};

} // namespace tolvar

#endif
