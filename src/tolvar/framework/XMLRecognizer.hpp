// Senses the encoding family of an entity from its first bytes, and maps
// between the families and their fixed names.
#ifndef TOLVAR_FRAMEWORK_XMLRECOGNIZER_HPP
#define TOLVAR_FRAMEWORK_XMLRECOGNIZER_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class XMLRecognizer {
public:
    // Values 0 to 7 are contiguous: they index the name table and the
    // transcoding service's per-family slots.
    enum Encodings : int {
        EBCDIC = 0,
        UCS4_BE = 1,
        UCS4_LE = 2,
        US_ASCII = 3,
        UTF8 = 4,
        UTF16_BE = 5,
        UTF16_LE = 6,
        TOLVAR_XMLCH = 7,
        OtherEncoding = 999
    };

    // "<?xml " in each sensed family, and the UTF-8 byte-order mark (which
    // the probe ignores; the reader skips it).
    static const XMLByte fgASCIIPre[];
    static const unsigned int fgASCIIPreLen;
    static const XMLByte fgEBCDICPre[];
    static const unsigned int fgEBCDICPreLen;
    static const XMLByte fgUTF16BPre[];
    static const XMLByte fgUTF16LPre[];
    static const unsigned int fgUTF16PreLen;
    static const XMLByte fgUCS4BPre[];
    static const XMLByte fgUCS4LPre[];
    static const unsigned int fgUCS4PreLen;
    static const XMLByte fgUTF8BOM[];
    static const unsigned int fgUTF8BOMLen;

    // The family of an entity whose first rawByteCount bytes are given; UTF-8
    // unless a byte-order mark or a recognisable "<?xml " says otherwise.
    // Never US_ASCII, TOLVAR_XMLCH or OtherEncoding.
    static Encodings basicEncodingProbe(const XMLByte* const rawBuffer, const unsigned int rawByteCount);

    // The family of an (already upper-cased) encoding name, compared exactly;
    // OtherEncoding for any name that is not one of the families' own.
    static Encodings encodingForName(const XMLCh* const theEncName);

    // The fixed name of a family; any value outside 0 to 7 throws
    // RuntimeException.
    static const XMLCh* nameForEncoding(const Encodings theEncoding);

private:
    XMLRecognizer() = delete;
};

} // namespace tolvar

#endif
