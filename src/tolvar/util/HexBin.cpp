#include <tolvar/util/HexBin.hpp>

#include <tolvar/util/XMLString.hpp>

namespace tolvar {

int HexBin::hexNumberTable[HexBin::kTableSize];
bool HexBin::isInitialized = false;

void HexBin::init()
{
    if (__atomic_load_n(&isInitialized, __ATOMIC_ACQUIRE))
        return;
    // One thread fills the table; any other arriving meanwhile waits here.
    static const bool filled = (fillTable(), true);
    (void)filled;
}

void HexBin::fillTable()
{
    for (unsigned int i = 0; i < kTableSize; ++i)
        hexNumberTable[i] = 0;
    for (unsigned int i = '0'; i <= '9'; ++i)
        hexNumberTable[i] = 1;
    for (unsigned int i = 'A'; i <= 'F'; ++i)
        hexNumberTable[i] = 1;
    for (unsigned int i = 'a'; i <= 'f'; ++i)
        hexNumberTable[i] = 1;
    __atomic_store_n(&isInitialized, true, __ATOMIC_RELEASE);
}

bool HexBin::isHex(const XMLCh& octet)
{
    init();
    if (octet >= kTableSize)
        return false;
    return hexNumberTable[octet] != 0;
}

bool HexBin::isArrayByteHex(const XMLCh* const hexData)
{
    init();
    const unsigned int length = XMLString::stringLen(hexData);
    if (length == 0 || length % 2 != 0)
        return false;
    for (unsigned int i = 0; i < length; ++i) {
        if (hexData[i] >= kTableSize || !hexNumberTable[hexData[i]])
            return false;
    }
    return true;
}

int HexBin::getDataLength(const XMLCh* const hexData)
{
    if (!isArrayByteHex(hexData))
        return -1;
    return static_cast<int>(XMLString::stringLen(hexData) / 2);
}

} // namespace tolvar
