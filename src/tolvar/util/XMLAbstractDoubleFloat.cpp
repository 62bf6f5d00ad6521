#include <tolvar/util/XMLAbstractDoubleFloat.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/NumberSpace.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLString.hpp>

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace tolvar {

namespace {

const XMLCh kNegINF[] = { '-', 'I', 'N', 'F', 0 };
const XMLCh kPosINF[] = { 'I', 'N', 'F', 0 };
const XMLCh kNaN[] = { 'N', 'a', 'N', 0 };
const XMLCh kZero[] = { '0', 0 };
const XMLCh kNegZero[] = { '-', '0', 0 };

// Texts up to this long are worked on in buffers on the stack.
constexpr std::size_t kLocalUnits = 80;

// A working buffer on the stack, or from the manager when the text is long.
template <class TUnit>
class WorkBuffer {
public:
    WorkBuffer(const std::size_t units, MemoryManager* const manager)
        : fManager(manager)
        , fUnits(units <= kLocalUnits ? fLocal : static_cast<TUnit*>(manager->allocate(units * sizeof(TUnit))))
    {
    }
    ~WorkBuffer()
    {
        if (fUnits != fLocal)
            fManager->deallocate(fUnits);
    }
    TUnit* get() const { return fUnits; }

    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;

private:
    MemoryManager* fManager;
    TUnit* fUnits;
    TUnit fLocal[kLocalUnits];
};

bool isDigit(const XMLCh c)
{
    return c >= '0' && c <= '9';
}

// The text of a number as XML Schema writes it (optional sign, digits with
// at most one point and at least one digit, optional exponent) copied to
// chars for the conversion, without a leading '+'. Also gives the decimal
// order of magnitude of its first significant digit, which tells an
// overflow from an underflow; it is meaningless for zero.
struct NumberChars {
    std::size_t length = 0;
    long order = 0;
};

bool readNumber(const XMLCh* p, char* const out, NumberChars& read)
{
    // Exponents beyond this give the same answer: out of range.
    constexpr long kExponentCap = 1000000;
    std::size_t n = 0;
    if (*p == '-')
        out[n++] = static_cast<char>(*p++);
    else if (*p == '+')
        ++p;

    long intDigits = 0;
    long firstSignificant = -1;
    long digits = 0;
    bool sawPoint = false;
    for (;; ++p) {
        if (isDigit(*p)) {
            if (firstSignificant < 0 && *p != '0')
                firstSignificant = digits;
            ++digits;
            if (!sawPoint)
                ++intDigits;
        } else if (*p == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            break;
        }
        out[n++] = static_cast<char>(*p);
    }
    if (!digits)
        return false;

    long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        out[n++] = static_cast<char>(*p++);
        bool negative = false;
        if (*p == '-' || *p == '+') {
            negative = *p == '-';
            out[n++] = static_cast<char>(*p++);
        }
        if (!isDigit(*p))
            return false;
        for (; isDigit(*p); ++p) {
            if (exponent < kExponentCap)
                exponent = exponent * 10 + (*p - '0');
            out[n++] = static_cast<char>(*p);
        }
        if (negative)
            exponent = -exponent;
    }
    if (*p)
        return false;

    read.length = n;
    read.order = intDigits - 1 - (firstSignificant < 0 ? 0 : firstSignificant) + exponent;
    return true;
}

} // namespace

XMLAbstractDoubleFloat::XMLAbstractDoubleFloat(MemoryManager* const manager)
    : fValue(0.0)
    , fKind(NORMAL)
    , fDataConverted(false)
    , fRawDataOwned(false)
    , fSign(0)
    , fRawData(0)
    , fFormattedString(0)
    , fMemoryManager(manager)
{
}

XMLAbstractDoubleFloat::~XMLAbstractDoubleFloat()
{
    if (fRawDataOwned)
        fMemoryManager->deallocate(const_cast<XMLCh*>(fRawData));
    fMemoryManager->deallocate(fFormattedString);
}

void XMLAbstractDoubleFloat::init(const XMLCh* const strValue, const TextStorage storage)
{
    if (!strValue || !*strValue)
        ThrowXML(NumberFormatException, XMLExcepts::EmptyStringEncountered);
    if (storage == BorrowText) {
        fRawData = strValue;
    } else {
        fRawData = XMLString::replicate(strValue, fMemoryManager);
        fRawDataOwned = true;
    }

    const XMLCh* begin = strValue;
    const XMLCh* end = strValue + XMLString::stringLen(strValue);
    detail::trimNumberSpace(begin, end);
    if (begin == end)
        ThrowXML(NumberFormatException, XMLExcepts::StringContainsWhitespacesOnly);

    // Room for "-0" whatever the text.
    const std::size_t length = static_cast<std::size_t>(end - begin);
    const WorkBuffer<XMLCh> work(length + 3, fMemoryManager);
    std::memcpy(work.get(), begin, length * sizeof(XMLCh));
    work.get()[length] = 0;
    normalizeZero(work.get());

    if (XMLString::equals(work.get(), kNegINF)) {
        fKind = NEG_INF;
        fSign = -1;
    } else if (XMLString::equals(work.get(), kPosINF)) {
        fKind = POS_INF;
        fSign = 1;
    } else if (XMLString::equals(work.get(), kNaN)) {
        fKind = NOT_A_NUMBER;
        fSign = 1;
    } else {
        checkBoundary(work.get());
    }
}

// Zeros written without an exponent keep the sign 0, a negative one too.
void XMLAbstractDoubleFloat::normalizeZero(XMLCh* const inData)
{
    if (!inData || !*inData || XMLString::equals(inData, kZero) || XMLString::equals(inData, kNegZero))
        return;

    const XMLCh* p = inData;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    bool sawZero = false;
    bool sawPoint = false;
    for (; *p; ++p) {
        if (*p == '0')
            sawZero = true;
        else if (*p == '.' && !sawPoint)
            sawPoint = true;
        else
            break;
    }
    // A sign or a point without a digit is left for the conversion to
    // refuse.
    if (!*p && sawZero) {
        XMLString::copyString(inData, negative ? kNegZero : kZero);
        return;
    }
    fSign = negative ? -1 : 1;
}

void XMLAbstractDoubleFloat::convert(const XMLCh* const strValue, const bool toFloat)
{
    const WorkBuffer<char> chars(XMLString::stringLen(strValue) + 1, fMemoryManager);
    NumberChars read;
    if (!readNumber(strValue, chars.get(), read))
        ThrowXML(NumberFormatException, XMLExcepts::InvalidCharsEncountered);

    const char* const first = chars.get();
    const char* const last = first + read.length;
    std::from_chars_result result;
    if (toFloat) {
        float value = 0.0f;
        result = std::from_chars(first, last, value);
        fValue = value;
    } else {
        result = std::from_chars(first, last, fValue);
    }
    if (result.ec == std::errc() && result.ptr == last)
        return;
    if (result.ec != std::errc::result_out_of_range)
        ThrowXML(NumberFormatException, XMLExcepts::InvalidCharsEncountered);

    // Too large becomes an infinity, too small a zero.
    fDataConverted = true;
    const bool negative = *first == '-';
    if (read.order >= 0) {
        fKind = negative ? NEG_INF : POS_INF;
        fValue = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    } else {
        fValue = 0.0;
    }
}

XMLCh* XMLAbstractDoubleFloat::toString() const
{
    return XMLString::replicate(fRawData);
}

const XMLCh* XMLAbstractDoubleFloat::getFormattedString() const
{
    if (!fDataConverted)
        return fRawData;
    if (XMLCh* const formatted = loadInstalled(fFormattedString))
        return formatted;
    // A value shared by threads may be asked for its text by two at once:
    // the first to install its text wins.
    XMLCh* const candidate = formatString();
    void* const found = XMLPlatformUtils::compareAndSwap(reinterpret_cast<void**>(&fFormattedString), candidate, 0);
    if (!found)
        return candidate;
    fMemoryManager->deallocate(candidate);
    return static_cast<XMLCh*>(found);
}

XMLCh* XMLAbstractDoubleFloat::formatString() const
{
    const XMLCh* kindText;
    switch (fKind) {
    case NEG_INF:
        kindText = kNegINF;
        break;
    case POS_INF:
        kindText = kPosINF;
        break;
    case NOT_A_NUMBER:
        kindText = kNaN;
        break;
    default:
        kindText = kZero;
        break;
    }
    const std::size_t rawLength = XMLString::stringLen(fRawData);
    XMLCh* const text = static_cast<XMLCh*>(fMemoryManager->allocate((rawLength + 8) * sizeof(XMLCh)));
    std::memset(text, 0, (rawLength + 8) * sizeof(XMLCh));
    std::memcpy(text, fRawData, rawLength * sizeof(XMLCh));
    XMLCh* out = text + rawLength;
    *out++ = ' ';
    *out++ = '(';
    for (const XMLCh* k = kindText; *k; ++k)
        *out++ = *k;
    *out = ')';
    return text;
}

int XMLAbstractDoubleFloat::compareValues(
    const XMLAbstractDoubleFloat* const lValue, const XMLAbstractDoubleFloat* const rValue)
{
    if (!lValue || !rValue)
        ThrowXML(NumberFormatException, XMLExcepts::NullPointerEncountered);

    const LiteralType lKind = lValue->fKind;
    const LiteralType rKind = rValue->fKind;
    if (lKind == NORMAL && rKind == NORMAL) {
        if (lValue->fValue == rValue->fValue)
            return 0;
        return lValue->fValue > rValue->fValue ? 1 : -1;
    }
    if (lKind != NORMAL && rKind != NORMAL) {
        if (lKind == rKind)
            return 0;
        if (lKind == NOT_A_NUMBER || rKind == NOT_A_NUMBER)
            return 2;
        return lKind > rKind ? 1 : -1;
    }
    if (lKind != NORMAL)
        return compareSpecial(lValue, rValue);
    if (rKind == NOT_A_NUMBER)
        return 2;
    return -compareSpecial(rValue, lValue);
}

int XMLAbstractDoubleFloat::compareSpecial(
    const XMLAbstractDoubleFloat* const specialValue, const XMLAbstractDoubleFloat* const)
{
    switch (specialValue->fKind) {
    case NEG_INF:
        return -1;
    case POS_INF:
        return 1;
    case NOT_A_NUMBER:
        return 2;
    default: {
        XMLCh kindText[16];
        XMLString::binToText(static_cast<unsigned int>(specialValue->fKind), kindText, 15, 10);
        ThrowXML1(NumberFormatException, XMLExcepts::TypeInvalidInternalError, kindText);
    }
    }
}

} // namespace tolvar
