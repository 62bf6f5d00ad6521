// Checks of hexadecimal text (two digits per byte) and the number of bytes
// it stands for.
#ifndef TOLVAR_UTIL_HEXBIN_HPP
#define TOLVAR_UTIL_HEXBIN_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class HexBin {
public:
    // True for a non-empty text of an even number of hexadecimal digits.
    static bool isArrayByteHex(const XMLCh* const hexData);

    // The number of bytes, or -1 when the text is not hexadecimal bytes.
    static int getDataLength(const XMLCh* const hexData);

    static bool isHex(const XMLCh& octet);

    static void init();

private:
    HexBin() = delete;

    static void fillTable();

    static const unsigned int kTableSize = 255;
    static int hexNumberTable[kTableSize];
    static bool isInitialized;
};

} // namespace tolvar

#endif
