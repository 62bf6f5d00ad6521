// A single-byte encoding driven by two static tables: byte to character,
// and character to byte sorted by character.
#ifndef TOLVAR_UTIL_XML256TABLETRANSCODER_HPP
#define TOLVAR_UTIL_XML256TABLETRANSCODER_HPP

#include <tolvar/util/XMLTransService.hpp>
#include <tolvar/util/XMLTranscoder.hpp>

namespace tolvar {

class XML256TableTranscoder : public XMLTranscoder {
public:
    ~XML256TableTranscoder() override;

    unsigned int transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount, XMLCh* const toFill,
        const unsigned int maxChars, unsigned int& bytesEaten, unsigned char* const charSizes) override;
    unsigned int transcodeTo(const XMLCh* const srcData, const unsigned int srcCount, XMLByte* const toFill,
        const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts options) override;
    bool canTranscodeTo(const unsigned int toCheck) const override;

protected:
    // The tables are static data; the transcoder never frees them.
    XML256TableTranscoder(const XMLCh* const encodingName, const unsigned int blockSize,
        const XMLCh* const fromTable, const XMLTransService::TransRec* const toTable,
        const unsigned int toTableSize);

    // The byte of a character, or 0 when it has none (so U+0000 never
    // encodes).
    XMLByte xlatOneTo(const XMLCh toXlat) const;

private:
    const XMLCh* fFromTable;
    unsigned int fToTableSize;
    const XMLTransService::TransRec* fToTable;
};

} // namespace tolvar

#endif
