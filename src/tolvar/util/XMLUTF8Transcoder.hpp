// UTF-8 to and from XMLCh. Decoding rejects malformed, overlong and
// surrogate sequences; characters above U+FFFF become surrogate pairs.
#ifndef TOLVAR_UTIL_XMLUTF8TRANSCODER_HPP
#define TOLVAR_UTIL_XMLUTF8TRANSCODER_HPP

#include <tolvar/util/XMLTranscoder.hpp>

namespace tolvar {

class XMLUTF8Transcoder : public XMLTranscoder {
public:
    XMLUTF8Transcoder(const XMLCh* const encodingName, const unsigned int blockSize);
    ~XMLUTF8Transcoder() override;

    unsigned int transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount, XMLCh* const toFill,
        const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes) override;
    unsigned int transcodeTo(const XMLCh* const srcData, const unsigned int srcCount, XMLByte* const toFill,
        const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts options) override;
    bool canTranscodeTo(const unsigned int toCheck) const override;
};

} // namespace tolvar

#endif
