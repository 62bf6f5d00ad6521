// The token an application holds through a progressive parse: which
// scanner issued it and for which of its parses. Only the scanner's
// scanFirst fills it; it is copied by value.
#ifndef TOLVAR_FRAMEWORK_XMLPSCANTOKEN_HPP
#define TOLVAR_FRAMEWORK_XMLPSCANTOKEN_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class XMLScanner;

class XMLPScanToken : public XMemory {
public:
    XMLPScanToken()
        : fScannerId(0)
        , fSequenceId(0)
    {
    }
    XMLPScanToken(const XMLPScanToken& toCopy) = default;
    XMLPScanToken& operator=(const XMLPScanToken& toCopy) = default;

    unsigned int getScannerId() const { return fScannerId; }
    unsigned int getSequenceId() const { return fSequenceId; }

private:
    friend class XMLScanner;

    void set(const unsigned int scannerId, const unsigned int sequenceId)
    {
        fScannerId = scannerId;
        fSequenceId = sequenceId;
    }

    unsigned int fScannerId;
    unsigned int fSequenceId;
};

} // namespace tolvar

#endif
