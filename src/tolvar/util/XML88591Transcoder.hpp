// ISO-8859-1 to and from XMLCh: each byte is the character of the same value.
#ifndef TOLVAR_UTIL_XML88591TRANSCODER_HPP
#define TOLVAR_UTIL_XML88591TRANSCODER_HPP

#include <tolvar/util/XMLTranscoder.hpp>

namespace tolvar {

// Holds no state of its own beyond the base class, so the conversions depend only on their
// arguments.
class XML88591Transcoder : public XMLTranscoder {
public:
    XML88591Transcoder(const XMLCh* const encodingName, const unsigned int blockSize);
    ~XML88591Transcoder() override;

    // Returns the number of characters written, which here equals bytesEaten.
    unsigned int transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount, XMLCh* const toFill,
        const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes) override;
    unsigned int transcodeTo(const XMLCh* const srcData, const unsigned int srcCount, XMLByte* const toFill,
        const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts options) override;
    // Takes a full code point rather than an XMLCh, so values above 0xFFFF can be asked about and
    // are refused.
    bool canTranscodeTo(const unsigned int toCheck) const override;
};

} // namespace tolvar

#endif
