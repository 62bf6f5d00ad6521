// An integer of any length held as its decimal digits and a sign, with
// shifts by powers of ten.
#ifndef TOLVAR_UTIL_XMLBIGINTEGER_HPP
#define TOLVAR_UTIL_XMLBIGINTEGER_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class XMLBigInteger : public XMemory {
public:
    // Throws NumberFormatException 254 for a null or empty text, 255 for
    // white space only and 257 for anything that is not an integer.
    XMLBigInteger(const XMLCh* const strValue, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    XMLBigInteger(const XMLBigInteger& toCopy);
    ~XMLBigInteger();

    XMLBigInteger& operator=(const XMLBigInteger&) = delete;

    // Reads toConvert into retBuffer (room for its length and a terminator)
    // as digits without sign or leading zeros, and its sign into signValue.
    static void parseBigInteger(const XMLCh* const toConvert, XMLCh* const retBuffer, int& signValue);

    // -1, 0 or 1; NumberFormatException 258 when either is null.
    static int compareValues(const XMLBigInteger* const lValue, const XMLBigInteger* const rValue);

    // Times ten to the power shift.
    void multiply(const unsigned int byteToShift);
    // Divided by ten to the power shift, towards zero.
    void divide(const unsigned int byteToShift);

    // NumberFormatException 83 when the value is outside int.
    int intValue() const;

    int getSign() const { return fSign; }
    const XMLCh* getRawData() const { return fRawData; }

private:
    int fSign;
    XMLCh* fMagnitude;
    XMLCh* fRawData;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
