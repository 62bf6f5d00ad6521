// Converts between XMLCh and the narrow text of the current locale with the
// C library's multibyte functions. A character above U+FFFF is one wide
// character on the narrow side and a surrogate pair on the XMLCh side.
#ifndef TOLVAR_UTIL_LCP_ICONVLCPTRANSCODER_HPP
#define TOLVAR_UTIL_LCP_ICONVLCPTRANSCODER_HPP

#include <tolvar/util/XMLLCPTranscoder.hpp>

namespace tolvar {

class IconvLCPTranscoder : public XMLLCPTranscoder {
public:
    IconvLCPTranscoder();
    ~IconvLCPTranscoder() override;

    // XMLCh units of the whole text; 0 when the locale cannot read all of
    // it.
    unsigned int calcRequiredSize(const char* const srcText) override;
    // Narrow bytes of the whole text; 0 when the locale cannot write all of
    // it.
    unsigned int calcRequiredSize(const XMLCh* const srcText) override;

    // A text that does not convert comes back empty.
    char* transcode(const XMLCh* const toTranscode) override;
    char* transcode(const XMLCh* const toTranscode, MemoryManager* const manager) override;
    XMLCh* transcode(const char* const toTranscode) override;
    XMLCh* transcode(const char* const toTranscode, MemoryManager* const manager) override;

    // Into the caller's buffer of max + 1 elements; false when a character
    // within the limit does not convert.
    bool transcode(const char* const toTranscode, XMLCh* const toFill, const unsigned int maxChars) override;
    bool transcode(const XMLCh* const toTranscode, char* const toFill, const unsigned int maxBytes) override;

private:
    IconvLCPTranscoder(const IconvLCPTranscoder&) = delete;
    IconvLCPTranscoder& operator=(const IconvLCPTranscoder&) = delete;
};

} // namespace tolvar

#endif
