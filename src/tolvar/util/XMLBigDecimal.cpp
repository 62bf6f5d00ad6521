#include <tolvar/util/XMLBigDecimal.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/NumberSpace.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

XMLBigDecimal::XMLBigDecimal(const XMLCh* const strValue, MemoryManager* const manager, const TextStorage storage)
    : fSign(0)
    , fTotalDigits(0)
    , fScale(0)
    , fIntVal(fLocalDigits)
    , fRawData(0)
    , fMemoryManager(manager)
    , fRawDataOwned(false)
{
    fLocalDigits[0] = 0;
    if (!strValue || !*strValue)
        ThrowXML(NumberFormatException, XMLExcepts::EmptyStringEncountered);
    try {
        parseBigDecimal(strValue);
        if (storage == BorrowText) {
            fRawData = strValue;
        } else {
            fRawData = XMLString::replicate(strValue, manager);
            fRawDataOwned = true;
        }
    } catch (...) {
        cleanUp();
        throw;
    }
}

XMLBigDecimal::~XMLBigDecimal()
{
    cleanUp();
}

void XMLBigDecimal::cleanUp()
{
    if (fIntVal != fLocalDigits)
        fMemoryManager->deallocate(fIntVal);
    fIntVal = fLocalDigits;
    fLocalDigits[0] = 0;
    if (fRawDataOwned)
        fMemoryManager->deallocate(const_cast<XMLCh*>(fRawData));
    fRawData = 0;
    fRawDataOwned = false;
}

XMLCh* XMLBigDecimal::toString() const
{
    return XMLString::replicate(fRawData);
}

// The text may be surrounded by white space and carry one sign; it needs at
// least one digit, and may have one point anywhere among the digits.
void XMLBigDecimal::parseBigDecimal(const XMLCh* const toConvert)
{
    if (fIntVal != fLocalDigits)
        fMemoryManager->deallocate(fIntVal);
    fIntVal = fLocalDigits;
    fLocalDigits[0] = 0;
    fSign = 0;
    fTotalDigits = 0;
    fScale = 0;

    const XMLCh* begin = toConvert;
    const XMLCh* end = toConvert + XMLString::stringLen(toConvert);
    detail::trimNumberSpace(begin, end);
    if (begin == end)
        ThrowXML(NumberFormatException, XMLExcepts::StringContainsWhitespacesOnly);

    int sign = 1;
    if (*begin == '-') {
        sign = -1;
        ++begin;
    } else if (*begin == '+') {
        ++begin;
    }

    bool sawDigit = false;
    while (begin < end && *begin == '0') {
        ++begin;
        sawDigit = true;
    }

    const std::size_t remaining = static_cast<std::size_t>(end - begin);
    XMLCh* const digits = remaining <= kLocalDigits
        ? fLocalDigits
        : static_cast<XMLCh*>(fMemoryManager->allocate((remaining + 1) * sizeof(XMLCh)));
    fIntVal = digits;

    unsigned int count = 0;
    unsigned int scale = 0;
    bool sawPoint = false;
    for (const XMLCh* p = begin; p < end; ++p) {
        const XMLCh c = *p;
        if (c >= '0' && c <= '9') {
            digits[count++] = c;
            sawDigit = true;
        } else if (c == '.') {
            if (sawPoint)
                ThrowXML(NumberFormatException, XMLExcepts::MoreOneDecimalPointsEncountered);
            sawPoint = true;
            scale = static_cast<unsigned int>(end - p - 1);
        } else {
            ThrowXML(NumberFormatException, XMLExcepts::InvalidCharsEncountered);
        }
    }
    // A sign or a point alone is no number.
    if (!sawDigit)
        ThrowXML(NumberFormatException, XMLExcepts::InvalidCharsEncountered);

    while (scale > 0 && digits[count - 1] == '0') {
        --count;
        --scale;
    }
    digits[count] = 0;
    if (!count)
        return;
    fSign = sign;
    fTotalDigits = count;
    fScale = scale;
}

int XMLBigDecimal::compareValues(const XMLBigDecimal* const lValue, const XMLBigDecimal* const rValue)
{
    if (!lValue || !rValue)
        ThrowXML(NumberFormatException, XMLExcepts::NullPointerEncountered);
    return lValue->toCompare(*rValue);
}

int XMLBigDecimal::toCompare(const XMLBigDecimal& other) const
{
    if (fSign != other.fSign)
        return fSign > other.fSign ? 1 : -1;
    if (!fSign)
        return 0;

    const unsigned int lIntDigits = fTotalDigits - fScale;
    const unsigned int rIntDigits = other.fTotalDigits - other.fScale;
    if (lIntDigits != rIntDigits)
        return lIntDigits > rIntDigits ? fSign : -fSign;

    // Equal integer lengths line the digits up, and neither ends in a zero
    // of its fraction, so the first difference decides.
    const int order = XMLString::compareString(fIntVal, other.fIntVal);
    if (order > 0)
        return fSign;
    if (order < 0)
        return -fSign;
    return 0;
}

} // namespace tolvar
