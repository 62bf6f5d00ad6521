// Converts between XMLCh and the local code page.
#ifndef TOLVAR_UTIL_LCP_ICONVLCPTRANSCODER_HPP
#define TOLVAR_UTIL_LCP_ICONVLCPTRANSCODER_HPP

#include <tolvar/util/XMLLCPTranscoder.hpp>

namespace tolvar {

class IconvLCPTranscoder : public XMLLCPTranscoder {
public:
    IconvLCPTranscoder();
    ~IconvLCPTranscoder() override;

    unsigned int calcRequiredSize(const char* const srcText) override;
    unsigned int calcRequiredSize(const XMLCh* const srcText) override;
    char* transcode(const XMLCh* const toTranscode) override;
    char* transcode(const XMLCh* const toTranscode, MemoryManager* const manager) override;
    XMLCh* transcode(const char* const toTranscode) override;
    XMLCh* transcode(const char* const toTranscode, MemoryManager* const manager) override;
    bool transcode(const char* const toTranscode, XMLCh* const toFill, const unsigned int maxChars) override;
    bool transcode(const XMLCh* const toTranscode, char* const toFill, const unsigned int maxBytes) override;
};

} // namespace tolvar

#endif
