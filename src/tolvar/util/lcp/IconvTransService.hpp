// The platform's transcoding service, on the C library's locale functions.
#ifndef TOLVAR_UTIL_LCP_ICONVTRANSSERVICE_HPP
#define TOLVAR_UTIL_LCP_ICONVTRANSSERVICE_HPP

#include <tolvar/util/XMLTransService.hpp>

namespace tolvar {

// Implements the XMLTransService hooks without any fields of its own, so calls share nothing but
// the C locale and the global memory manager. Comparisons return a signed difference of
// upper-cased units, and zero means equal.
class IconvTransService : public XMLTransService {
public:
    IconvTransService();
    ~IconvTransService() override;

    int compareIString(const XMLCh* const comp1, const XMLCh* const comp2) override;
    // Looks at no more than maxChars units, so a limit of 0 makes any two strings equal.
    int compareNIString(const XMLCh* const comp1, const XMLCh* const comp2,
        const unsigned int maxChars) override;
    const XMLCh* getId() const override;
    bool isSpace(const XMLCh toCheck) const override;
    XMLLCPTranscoder* makeNewLCPTranscoder() override;
    bool supportsSrcOfs() const override;
    // Works in place, unit by unit, so the length never changes.
    void upperCase(XMLCh* const toUpperCase) const override;
    void lowerCase(XMLCh* const toLowerCase) const override;

protected:
    XMLTranscoder* makeNewXMLTranscoder(const XMLCh* const encodingName, Codes& resValue,
        const unsigned int blockSize, MemoryManager* const manager) override;
};

} // namespace tolvar

#endif
