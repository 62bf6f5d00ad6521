// UTF-16 in either byte order to and from XMLCh. Units are copied as they
// are (surrogates unchecked), byte-swapped when the stream's order is not
// the host's.
#ifndef TOLVAR_UTIL_XMLUTF16TRANSCODER_HPP
#define TOLVAR_UTIL_XMLUTF16TRANSCODER_HPP

#include <tolvar/util/XMLTranscoder.hpp>

namespace tolvar {

class XMLUTF16Transcoder : public XMLTranscoder {
public:
    XMLUTF16Transcoder(const XMLCh* const encodingName, const unsigned int blockSize, const bool swap);
    ~XMLUTF16Transcoder() override;

    unsigned int transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount, XMLCh* const toFill,
        const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes) override;
    unsigned int transcodeTo(const XMLCh* const srcData, const unsigned int srcCount, XMLByte* const toFill,
        const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts options) override;
    bool canTranscodeTo(const unsigned int toCheck) const override;

    // The two conversions for a given byte order; the internal XMLCh form
    // uses them unswapped.
    static unsigned int decodeUnits(const XMLByte* const srcData, const unsigned int srcCount,
        XMLCh* const toFill, const unsigned int maxChars, unsigned int& bytesEaten,
        unsigned char* const charSizes, const bool swap);
    static unsigned int encodeUnits(const XMLCh* const srcData, const unsigned int srcCount,
        XMLByte* const toFill, const unsigned int maxBytes, unsigned int& charsEaten, const bool swap);

private:
    int fSwapped;
};

} // namespace tolvar

#endif
