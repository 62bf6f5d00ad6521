// UCS-4 in either byte order to and from XMLCh; characters above U+FFFF
// become surrogate pairs and pairs become one 32-bit unit.
#ifndef TOLVAR_UTIL_XMLUCSTRANSCODER_HPP
#define TOLVAR_UTIL_XMLUCSTRANSCODER_HPP

#include <tolvar/util/XMLTranscoder.hpp>

namespace tolvar {

class XMLUCS4Transcoder : public XMLTranscoder {
public:
    XMLUCS4Transcoder(const XMLCh* const encodingName, const unsigned int blockSize, const bool swapped);
    ~XMLUCS4Transcoder() override;

    unsigned int transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount, XMLCh* const toFill,
        const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes) override;
    unsigned int transcodeTo(const XMLCh* const srcData, const unsigned int srcCount, XMLByte* const toFill,
        const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts options) override;
    bool canTranscodeTo(const unsigned int toCheck) const override;

private:
    int fSwapped;
};

} // namespace tolvar

#endif
