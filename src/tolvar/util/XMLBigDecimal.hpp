// The exact value of an XML Schema decimal of any length: sign, the
// significant digits and how many of them lie after the point. The decimal
// validator and the integer types built on it read, order and count digits
// with it.
#ifndef TOLVAR_UTIL_XMLBIGDECIMAL_HPP
#define TOLVAR_UTIL_XMLBIGDECIMAL_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLNumber.hpp>

namespace tolvar {

class MemoryManager;

class XMLBigDecimal : public XMLNumber {
public:
    // Throws NumberFormatException 254 for a null or empty text, 255 for
    // white space only, 256 for a second point and 257 for anything else
    // that is not a decimal.
    XMLBigDecimal(const XMLCh* const strValue, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager,
        const TextStorage storage = CopyText);
    ~XMLBigDecimal() override;

    // -1, 0 or 1; NumberFormatException 258 when either is null.
    static int compareValues(const XMLBigDecimal* const lValue, const XMLBigDecimal* const rValue);

    XMLCh* toString() const override;
    const XMLCh* getRawData() const override { return fRawData; }
    const XMLCh* getFormattedString() const override { return fRawData; }
    int getSign() const override { return fSign; }

    // -1, 0 or 1 as this value is below, equal to or above other.
    int toCompare(const XMLBigDecimal& other) const;

    unsigned int getTotalDigits() const { return fTotalDigits; }
    unsigned int getScale() const { return fScale; }
    // The significant digits without sign or point; empty for zero.
    const XMLCh* getIntVal() const { return fIntVal; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

protected:
    void parseBigDecimal(const XMLCh* const toConvert);

private:
    void cleanUp();

    // Digits of up to this many units are kept in the value itself, so a
    // value read for one check allocates nothing.
    static constexpr unsigned int kLocalDigits = 64;

    int fSign;
    unsigned int fTotalDigits;
    unsigned int fScale;
    XMLCh* fIntVal;
    const XMLCh* fRawData;
    MemoryManager* fMemoryManager;
    bool fRawDataOwned;
    XMLCh fLocalDigits[kLocalDigits + 1];
};

} // namespace tolvar

#endif
