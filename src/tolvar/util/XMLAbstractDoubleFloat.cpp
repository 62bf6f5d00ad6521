/*
 * Turns the text of an XML Schema double or float into a kind, a sign and a double, then orders
 * such values and renders them for messages. The path runs from init through the virtual
 * checkBoundary, where a subclass picks double or float rounding, to convert. A number out of
 * range is no error: it becomes an infinity or zero and sets the flag that getFormattedString
 * tests. That method builds its text on first request and caches it, which is the one change made
 * by a const method.
 */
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

// A number of up to this many units is converted from a buffer on the
// stack; a longer one from a block of the manager.
constexpr std::size_t kLocalChars = 80;

// Scratch space for one conversion. The destructor returns a manager's block even when the
// conversion throws.
class CharBuffer {
public:
    // The size includes the terminator, so 79 characters fit in fLocal and 80 need a block.
    CharBuffer(const std::size_t size, MemoryManager* const manager)
        : fManager(manager)
        , fChars(size <= kLocalChars ? fLocal : static_cast<char*>(manager->allocate(size)))
    {
    }
    ~CharBuffer()
    {
        if (fChars != fLocal)
            fManager->deallocate(fChars);
    }
    char* get() const { return fChars; }

    // A copy would point into the other object's fLocal or free the same block twice.
    CharBuffer(const CharBuffer&) = delete;
    CharBuffer& operator=(const CharBuffer&) = delete;

private:
    MemoryManager* fManager;
    char* fChars;
    char fLocal[kLocalChars];
};

// The form of the text, or its NumberFormatException.
void scanNumber(const XMLCh* const text, detail::FloatingForm& form)
{
    const XMLExcepts::Codes code = detail::readFloatingForm(text, form);
    if (code != XMLExcepts::NoError)
        ThrowXML(NumberFormatException, code);
}

// 0 for zeros written without an exponent, a negative one too; else the
// number's sign.
int signOf(const XMLCh* p, const XMLCh* const end)
{
    const bool negative = *p == '-';
    if (negative || *p == '+')
        ++p;
    for (; p < end; ++p) {
        // An 'e' counts as a nonzero character here: "-0.00" gives 0, but "-0e0" gives -1.
        if (*p != '0' && *p != '.')
            return negative ? -1 : 1;
    }
    return 0;
}

// The decimal order of magnitude of a number's first significant digit,
// which tells an overflow from an underflow (meaningless for zero).
long orderOfMagnitude(const char* p)
{
    // Exponents beyond this give the same answer: out of range.
    constexpr long kExponentCap = 1000000;
    if (*p == '-')
        ++p;
    long intDigits = 0;
    long position = 0;
    long firstSignificant = -1;
    bool sawPoint = false;
    for (; (*p >= '0' && *p <= '9') || *p == '.'; ++p) {
        if (*p == '.') {
            sawPoint = true;
            continue;
        }
        // Leading zeros advance the position without being significant: in "0.001" the first
        // significant digit is at position 3.
        if (firstSignificant < 0 && *p != '0')
            firstSignificant = position;
        ++position;
        intDigits += !sawPoint;
    }
    long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        for (; *p >= '0' && *p <= '9'; ++p) {
            // Ignoring further digits at the cap keeps a long exponent from overflowing; the
            // result never exceeds 9999999.
            if (exponent < kExponentCap)
                exponent = exponent * 10 + (*p - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    // "12e400" gives 2 - 1 - 0 + 400 = 401, and "0.001e-400" gives 1 - 1 - 3 - 400 = -403.
    return intDigits - 1 - (firstSignificant < 0 ? 0 : firstSignificant) + exponent;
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
    // Borrowed text still belongs to the caller; only a copy made by init is released.
    if (fRawDataOwned)
        fMemoryManager->deallocate(const_cast<XMLCh*>(fRawData));
    fMemoryManager->deallocate(fFormattedString);
}

void XMLAbstractDoubleFloat::checkLexicalForm(const XMLCh* const strValue)
{
    detail::FloatingForm form;
    scanNumber(strValue, form);
}

// Calls a pure virtual method, so it must not run from this class's own constructor, when the
// subclass's override is not yet in place.
void XMLAbstractDoubleFloat::init(const XMLCh* const strValue, const TextStorage storage)
{
    detail::FloatingForm scan;
    // Scanning first means that a refused text leaves the object unchanged.
    scanNumber(strValue, scan);
    // Borrowed text must outlive this object, because the text getters read it later.
    if (storage == BorrowText) {
        fRawData = strValue;
    } else {
        fRawData = XMLString::replicate(strValue, fMemoryManager);
        // Set only after the copy succeeds, so the destructor never frees text it does not own.
        fRawDataOwned = true;
    }
    switch (scan.kind) {
    case detail::FloatingForm::PositiveInfinity:
        fKind = POS_INF;
        fSign = 1;
        return;
    case detail::FloatingForm::NegativeInfinity:
        fKind = NEG_INF;
        fSign = -1;
        return;
    case detail::FloatingForm::NotANumber:
        fKind = NOT_A_NUMBER;
        fSign = 1;
        return;
    default:
        break;
    }
    fSign = signOf(scan.begin, scan.end);

    // The number in chars for the conversion, without a leading '+'.
    const XMLCh* p = scan.begin;
    // std::from_chars accepts a leading '-' but not a '+'.
    if (*p == '+')
        ++p;
    const std::size_t length = static_cast<std::size_t>(scan.end - p);
    const CharBuffer chars(length + 1, fMemoryManager);
    for (std::size_t i = 0; i < length; ++i)
        chars.get()[i] = static_cast<char>(p[i]);
    chars.get()[length] = 0;
    checkBoundary(chars.get());
}

void XMLAbstractDoubleFloat::convert(const char* const strValue, const bool toFloat)
{
    const char* const last = strValue + std::strlen(strValue);
    std::from_chars_result result;
    // Parses straight to float, because going through double would round twice and could end on a
    // neighbouring float.
    if (toFloat) {
        float value = 0.0f;
        result = std::from_chars(strValue, last, value);
        fValue = value;
    } else {
        result = std::from_chars(strValue, last, fValue);
    }
    // Success also requires that the whole text was used; leftover characters lead to the
    // exception below.
    if (result.ec == std::errc() && result.ptr == last)
        return;
    if (result.ec != std::errc::result_out_of_range)
        ThrowXML(NumberFormatException, XMLExcepts::InvalidCharsEncountered);

    // Too large becomes an infinity, too small a zero.
    fDataConverted = true;
    const bool negative = *strValue == '-';
    // std::from_chars reports overflow and underflow with the same code, so the magnitude decides:
    // "1e400" has order 400 and becomes INF, "1e-400" has order -400 and becomes 0.
    if (orderOfMagnitude(strValue) >= 0) {
        fKind = negative ? NEG_INF : POS_INF;
        fValue = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    } else {
        // The kind stays NORMAL, so an underflow compares equal to a written 0.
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
    // Null means the slot was empty and now holds the candidate, which the destructor will free;
    // otherwise the result is the text another thread installed.
    void* const found = XMLPlatformUtils::compareAndSwap(reinterpret_cast<void**>(&fFormattedString), candidate, 0);
    if (!found)
        return candidate;
    // No other thread has seen the losing candidate, so it can be freed at once.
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
        // A NORMAL value gets here only after an underflow, since in-range values return their raw
        // text earlier.
        kindText = kZero;
        break;
    }
    const std::size_t rawLength = XMLString::stringLen(fRawData);
    // Eight extra units cover the longest suffix: a space, two parentheses, the four of "-INF" and
    // the terminator.
    XMLCh* const text = static_cast<XMLCh*>(fMemoryManager->allocate((rawLength + 8) * sizeof(XMLCh)));
    // The zero fill supplies the terminator, as nothing is written after the closing parenthesis.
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
    // Numbers are compared only when both kinds are NORMAL; init leaves fValue at 0.0 for a
    // written "INF", so special values are settled by kind.
    if (lKind == NORMAL && rKind == NORMAL) {
        if (lValue->fValue == rValue->fValue)
            return 0;
        return lValue->fValue > rValue->fValue ? 1 : -1;
    }
    if (lKind != NORMAL && rKind != NORMAL) {
        // Equal kinds are equal values, so "1e400", once converted, equals "INF".
        if (lKind == rKind)
            return 0;
        if (lKind == NOT_A_NUMBER || rKind == NOT_A_NUMBER)
            return 2;
        // Only the two infinities remain, and NEG_INF (0) sorts below POS_INF (1).
        return lKind > rKind ? 1 : -1;
    }
    if (lKind != NORMAL)
        return compareSpecial(lValue, rValue);
    // Must be answered before the negation below, which would turn 2 into -2.
    if (rKind == NOT_A_NUMBER)
        return 2;
    // The operands are swapped, so the result is negated: 5 against INF gives -1.
    return -compareSpecial(rValue, lValue);
}

// Places a special value against a NORMAL one, whose number cannot affect the answer and is
// therefore left unnamed.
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
