// A comparable value of an ordered datatype: what bound facets and
// enumeration entries of the numeric and date/time types hold.
#ifndef TOLVAR_UTIL_XMLNUMBER_HPP
#define TOLVAR_UTIL_XMLNUMBER_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLNumber : public XMemory {
public:
    // How a value keeps the text it was read from: a copy of its own, or
    // the caller's text, which must then outlive the value (a value read
    // for one check, on the stack).
    enum TextStorage { CopyText, BorrowText };

    virtual ~XMLNumber();

    // A copy of the text made with the array new; the caller deletes it.
    virtual XMLCh* toString() const = 0;
    // The text the value was read from.
    virtual const XMLCh* getRawData() const = 0;
    // The text to show in messages.
    virtual const XMLCh* getFormattedString() const = 0;
    virtual int getSign() const = 0;

    XMLNumber(const XMLNumber&) = delete;
    XMLNumber& operator=(const XMLNumber&) = delete;

protected:
    XMLNumber() {}
};

} // namespace tolvar

#endif
