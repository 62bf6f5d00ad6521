// US-ASCII to and from XMLCh; bytes and characters above 0x7F are errors.
#ifndef TOLVAR_UTIL_XMLASCIITRANSCODER_HPP
#define TOLVAR_UTIL_XMLASCIITRANSCODER_HPP

#include <tolvar/util/XMLTranscoder.hpp>

namespace tolvar {

// Adds no state to the base class; a decoding error deferred by one call is found again from the
// input itself, not from a flag.
class XMLASCIITranscoder : public XMLTranscoder {
public:
    XMLASCIITranscoder(const XMLCh* const encodingName, const unsigned int blockSize);
    ~XMLASCIITranscoder() override;

    // May return fewer characters than would fit, stopping before a bad byte, so callers must
    // continue from bytesEaten.
    unsigned int transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount, XMLCh* const toFill,
        const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes) override;
    unsigned int transcodeTo(const XMLCh* const srcData, const unsigned int srcCount, XMLByte* const toFill,
        const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts options) override;
    // True up to 0x7F, the same limit that transcodeTo applies.
    bool canTranscodeTo(const unsigned int toCheck) const override;
};

} // namespace tolvar

#endif
