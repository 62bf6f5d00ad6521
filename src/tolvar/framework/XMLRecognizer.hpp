// The encoding families that are sensed from an entity's first bytes, and
// their fixed names.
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

    // The fixed name of a family; any value outside 0 to 7 throws
    // RuntimeException.
    static const XMLCh* nameForEncoding(const Encodings theEncoding);

private:
    XMLRecognizer() = delete;
};

} // namespace tolvar

#endif
