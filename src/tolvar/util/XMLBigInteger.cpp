/*
 * Turns decimal text of any length into a sign and a bare digit string, then compares, scales and
 * narrows it by working on those digits. Construction runs parseBigInteger over a scratch buffer
 * and stores the digits beside a copy of the text as given. Later work leans on one form: no
 * leading zeros, and an empty magnitude exactly when the sign is 0. Because of it, length alone
 * orders magnitudes of different size, and multiply and divide can shift by appending or cutting
 * digits.
 */
#include <tolvar/util/XMLBigInteger.hpp>

#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/NumberSpace.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <climits>
#include <cstring>

namespace tolvar {

XMLBigInteger::XMLBigInteger(const XMLCh* const strValue, MemoryManager* const manager)
    : fSign(0)
    , fMagnitude(0)
    , fRawData(0)
    , fMemoryManager(manager)
{
    if (!strValue)
        ThrowXML(NumberFormatException, XMLExcepts::EmptyStringEncountered);

    XMLCh* const work =
        static_cast<XMLCh*>(manager->allocate((XMLString::stringLen(strValue) + 1) * sizeof(XMLCh)));
    // Releases the scratch buffer on the way out, also when parseBigInteger throws on bad text.
    ArrayJanitor<XMLCh> janWork(work, manager);
    parseBigInteger(strValue, work, fSign);
    fMagnitude = XMLString::replicate(fSign ? work : XMLUni::fgZeroLenString, manager);
    // The destructor does not run for an object whose constructor throws, so the magnitude already
    // allocated must be given back here.
    try {
        fRawData = XMLString::replicate(strValue, manager);
    } catch (...) {
        manager->deallocate(fMagnitude);
        throw;
    }
}

XMLBigInteger::XMLBigInteger(const XMLBigInteger& toCopy)
    : XMemory(toCopy)
    , fSign(toCopy.fSign)
    , fMagnitude(XMLString::replicate(toCopy.fMagnitude, toCopy.fMemoryManager))
    , fRawData(0)
    , fMemoryManager(toCopy.fMemoryManager)
{
    try {
        fRawData = XMLString::replicate(toCopy.fRawData, fMemoryManager);
    } catch (...) {
        fMemoryManager->deallocate(fMagnitude);
        throw;
    }
}

XMLBigInteger::~XMLBigInteger()
{
    fMemoryManager->deallocate(fMagnitude);
    fMemoryManager->deallocate(fRawData);
}

void XMLBigInteger::parseBigInteger(const XMLCh* const toConvert, XMLCh* const retBuffer, int& signValue)
{
    if (!toConvert || !*toConvert)
        ThrowXML(NumberFormatException, XMLExcepts::EmptyStringEncountered);

    const XMLCh* begin = toConvert;
    const XMLCh* end = toConvert + XMLString::stringLen(toConvert);
    detail::trimNumberSpace(begin, end);
    if (begin == end)
        ThrowXML(NumberFormatException, XMLExcepts::StringContainsWhitespacesOnly);

    signValue = 1;
    if (*begin == '-') {
        signValue = -1;
        ++begin;
    } else if (*begin == '+') {
        ++begin;
    }
    // A sign alone is no number.
    if (begin == end)
        ThrowXML(NumberFormatException, XMLExcepts::InvalidCharsEncountered);
    // Zeros are dropped after the sign: "-007" leaves "7" with sign -1, while "-0" leaves no
    // digits and ends with sign 0.
    while (begin < end && *begin == '0')
        ++begin;

    XMLCh* out = retBuffer;
    for (const XMLCh* p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9')
            ThrowXML(NumberFormatException, XMLExcepts::InvalidCharsEncountered);
        *out++ = *p;
    }
    *out = 0;
    if (out == retBuffer)
        signValue = 0;
}

int XMLBigInteger::compareValues(const XMLBigInteger* const lValue, const XMLBigInteger* const rValue)
{
    if (!lValue || !rValue)
        ThrowXML(NumberFormatException, XMLExcepts::NullPointerEncountered);

    const int lSign = lValue->fSign;
    if (lSign != rValue->fSign)
        return lSign > rValue->fSign ? 1 : -1;
    if (!lSign)
        return 0;

    // Signs are equal here, so the longer magnitude lies further from zero: 12 against 7 gives 1,
    // -12 against -7 gives -1.
    const unsigned int lLength = XMLString::stringLen(lValue->fMagnitude);
    const unsigned int rLength = XMLString::stringLen(rValue->fMagnitude);
    if (lLength != rLength)
        return lLength > rLength ? lSign : -lSign;
    // Digit strings of equal length sort as text in the same order as their values; the sign turns
    // that order round for negatives.
    const int order = XMLString::compareString(lValue->fMagnitude, rValue->fMagnitude);
    if (order > 0)
        return lSign;
    if (order < 0)
        return -lSign;
    return 0;
}

void XMLBigInteger::multiply(const unsigned int byteToShift)
{
    // Zero stays zero, without leading zeros.
    if (!byteToShift || !fSign)
        return;
    const std::size_t length = XMLString::stringLen(fMagnitude);
    // The new block is allocated before the old one is freed, so a failed allocation leaves the
    // value unchanged. 12 shifted by 3 becomes 12000.
    XMLCh* const shifted =
        static_cast<XMLCh*>(fMemoryManager->allocate((length + byteToShift + 1) * sizeof(XMLCh)));
    std::memcpy(shifted, fMagnitude, length * sizeof(XMLCh));
    for (std::size_t i = 0; i < byteToShift; ++i)
        shifted[length + i] = '0';
    shifted[length + byteToShift] = 0;
    fMemoryManager->deallocate(fMagnitude);
    fMagnitude = shifted;
}

void XMLBigInteger::divide(const unsigned int byteToShift)
{
    if (!byteToShift || !fSign)
        return;
    const unsigned int length = XMLString::stringLen(fMagnitude);
    // Cutting all the digits leaves zero, which needs sign 0 as well as an empty magnitude. 123
    // shifted by 3 ends here; shifted by 2 it becomes 1.
    if (byteToShift >= length) {
        fMagnitude[0] = 0;
        fSign = 0;
        return;
    }
    fMagnitude[length - byteToShift] = 0;
}

int XMLBigInteger::intValue() const
{
    if (!fSign)
        return 0;
    unsigned int magnitude = 0;
    const bool read = XMLString::textToBin(fMagnitude, magnitude);
    // The negative side reaches one further: magnitude 2147483648 passes with sign -1 and is
    // refused with sign 1.
    const unsigned int limit = fSign > 0 ? static_cast<unsigned int>(INT_MAX) : static_cast<unsigned int>(INT_MAX) + 1u;
    if (!read || magnitude > limit)
        ThrowXML(NumberFormatException, XMLExcepts::RepresentedValueOverflowedOutputBinaryResult);
    if (fSign > 0)
        return static_cast<int>(magnitude);
    // -2147483648 has no positive counterpart in int.
    return magnitude == limit ? INT_MIN : -static_cast<int>(magnitude);
}

} // namespace tolvar
