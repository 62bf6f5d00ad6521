// Converts between XMLCh and the narrow text of the current locale with the
// C library's multibyte functions. A character above U+FFFF is one wide
// character on the narrow side and a surrogate pair on the XMLCh side. Toward
// the locale, a character it cannot write becomes one '?' per XMLCh unit.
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
    // Narrow bytes of the whole text, a '?' for each unit the locale cannot
    // write.
    unsigned int calcRequiredSize(const XMLCh* const srcText) override;

    // Toward XMLCh, a text the locale cannot read comes back empty.
    char* transcode(const XMLCh* const toTranscode) override;
    char* transcode(const XMLCh* const toTranscode, MemoryManager* const manager) override;
    XMLCh* transcode(const char* const toTranscode) override;
    XMLCh* transcode(const char* const toTranscode, MemoryManager* const manager) override;

    // Into the caller's buffer of max + 1 elements, as many whole characters
    // as fit. Toward XMLCh false when a character within the limit cannot be
    // read; toward the locale false when the text does not fit whole.
    bool transcode(const char* const toTranscode, XMLCh* const toFill, const unsigned int maxChars) override;
    bool transcode(const XMLCh* const toTranscode, char* const toFill, const unsigned int maxBytes) override;

private:
    IconvLCPTranscoder(const IconvLCPTranscoder&) = delete;
    IconvLCPTranscoder& operator=(const IconvLCPTranscoder&) = delete;
};

} // namespace tolvar

#endif
