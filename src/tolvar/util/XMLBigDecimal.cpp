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
// least one digit, and may have one point anywhere among the digits. One
// pass over the text: the digits go to the value's own buffer until it is
// full, and only a longer text is measured and given a block.
void XMLBigDecimal::parseBigDecimal(const XMLCh* const toConvert)
{
    if (fIntVal != fLocalDigits)
        fMemoryManager->deallocate(fIntVal);
    fIntVal = fLocalDigits;
    fLocalDigits[0] = 0;
    fSign = 0;
    fTotalDigits = 0;
    fScale = 0;

    const XMLCh* p = toConvert;
    while (detail::isNumberSpace(*p))
        ++p;
    if (!*p)
        ThrowXML(NumberFormatException, XMLExcepts::StringContainsWhitespacesOnly);

    int sign = 1;
    if (*p == '-') {
        sign = -1;
        ++p;
    } else if (*p == '+') {
        ++p;
    }

    bool sawDigit = false;
    while (*p == '0') {
        ++p;
        sawDigit = true;
    }

    XMLCh* digits = fLocalDigits;
    unsigned int capacity = kLocalDigits;
    unsigned int count = 0;
    unsigned int scale = 0;
    bool sawPoint = false;
    for (;; ++p) {
        const XMLCh c = *p;
        if (static_cast<unsigned int>(c - '0') <= 9) {
            if (count == capacity) {
                // Room for every unit that is left.
                const unsigned int rest = XMLString::stringLen(p);
                XMLCh* const larger =
                    static_cast<XMLCh*>(fMemoryManager->allocate((count + rest + 1) * sizeof(XMLCh)));
                for (unsigned int i = 0; i < count; ++i)
                    larger[i] = digits[i];
                fIntVal = digits = larger;
                capacity = count + rest;
            }
            digits[count++] = c;
            sawDigit = true;
            scale += sawPoint;
        } else if (c == '.') {
            if (sawPoint)
                ThrowXML(NumberFormatException, XMLExcepts::MoreOneDecimalPointsEncountered);
            sawPoint = true;
        } else if (!c) {
            break;
        } else {
            // Only white space may follow.
            const XMLCh* rest = p;
            while (detail::isNumberSpace(*rest))
                ++rest;
            if (*rest || rest == p)
                ThrowXML(NumberFormatException, XMLExcepts::InvalidCharsEncountered);
            break;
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
