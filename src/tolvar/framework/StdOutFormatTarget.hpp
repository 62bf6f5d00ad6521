// A format target that writes to the process's standard output stream,
// flushing it after every write.
#ifndef TOLVAR_FRAMEWORK_STDOUTFORMATTARGET_HPP
#define TOLVAR_FRAMEWORK_STDOUTFORMATTARGET_HPP

#include <tolvar/framework/XMLFormatTarget.hpp>

namespace tolvar {

class StdOutFormatTarget : public XMLFormatTarget {
public:
    StdOutFormatTarget();
    ~StdOutFormatTarget() override;

    // A failed write is not reported: it leaves the stream in its fail and
    // bad states, and later writes are skipped until the stream is cleared.
    void writeChars(const XMLByte* const toWrite, const unsigned int count,
        XMLFormatter* const formatter) override;
    void flush() override;
};

} // namespace tolvar

#endif
