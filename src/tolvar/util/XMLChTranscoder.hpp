// The internal form: bytes that already are XMLCh units in host order, for
// entity text that the library holds in memory.
#ifndef TOLVAR_UTIL_XMLCHTRANSCODER_HPP
#define TOLVAR_UTIL_XMLCHTRANSCODER_HPP

#include <tolvar/util/XMLTranscoder.hpp>

namespace tolvar {

class XMLChTranscoder : public XMLTranscoder {
public:
    XMLChTranscoder(const XMLCh* const encodingName, const unsigned int blockSize);
    ~XMLChTranscoder() override;

    unsigned int transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount, XMLCh* const toFill,
        const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes) override;
    unsigned int transcodeTo(const XMLCh* const srcData, const unsigned int srcCount, XMLByte* const toFill,
        const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts options) override;
    bool canTranscodeTo(const unsigned int toCheck) const override;
};

} // namespace tolvar

#endif
