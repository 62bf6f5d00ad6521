// Where a formatter's bytes go. The formatter hands over each encoded run;
// a writer calls flush when it has finished.
#ifndef TOLVAR_FRAMEWORK_XMLFORMATTARGET_HPP
#define TOLVAR_FRAMEWORK_XMLFORMATTARGET_HPP

#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLFormatter;

class XMLFormatTarget : public XMemory {
public:
    virtual ~XMLFormatTarget();

    virtual void writeChars(const XMLByte* const toWrite, const unsigned int count,
        XMLFormatter* const formatter) = 0;

    // Hands on whatever the target still holds; the base holds nothing.
    virtual void flush();

protected:
    XMLFormatTarget() { }

private:
    XMLFormatTarget(const XMLFormatTarget&) = delete;
    XMLFormatTarget& operator=(const XMLFormatTarget&) = delete;
};

} // namespace tolvar

#endif
