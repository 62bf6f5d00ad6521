/*
 * Validates decimal texts in two stages. Construction reads the facets, checks the digit counts
 * against each other and the base, and copies down those left out; prepareQuickCheck then decides
 * whether the type is simple enough for a scan without big numbers. At validation quickAccepts may
 * only accept: whatever it declines goes to checkContent, which builds an XMLBigDecimal and
 * produces all the errors. Change a rule in one path and the other must follow, or the two will
 * disagree about the same text.
 */
#include <tolvar/validators/datatype/DecimalDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeFacetException.hpp>
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/XMLBigDecimal.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/datatype/DecimalText.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

#include <climits>

namespace tolvar {

namespace {

using detail::DecimalText;

// A digit facet's text as a number: notANumber for a text that is no int.
int readDigitFacet(const XMLCh* const text, const XMLExcepts::Codes notANumber)
{
    try {
        return XMLString::parseInt(text);
    } catch (const NumberFormatException&) {
        ThrowXML1(InvalidDatatypeFacetException, notANumber, text);
    }
}

// The message takes texts, so both counts are first written into local buffers, which live until
// the exception has been raised.
[[noreturn]] void throwDigitPair(const XMLExcepts::Codes code, const unsigned int own, const unsigned int base)
{
    const DecimalText ownText(own);
    const DecimalText baseText(base);
    ThrowXML2(InvalidDatatypeFacetException, code, ownText.get(), baseText.get());
}

[[noreturn]] void throwDigitCount(
    const XMLExcepts::Codes code, const XMLCh* const raw, const unsigned int count, const unsigned int facet)
{
    const DecimalText countText(count);
    const DecimalText facetText(facet);
    ThrowXML3(InvalidDatatypeFacetException, code, raw, countText.get(), facetText.get());
}

// A bound that is an integer of 64 bits, as one.
bool boundAsInteger(const XMLNumber* const bound, long long& value)
{
    const XMLBigDecimal* const decimal = static_cast<const XMLBigDecimal*>(bound);
    // A scale other than zero means a fraction, and LLONG_MAX, 9223372036854775807, has 19 digits,
    // so a longer number cannot fit.
    if (decimal->getScale() || decimal->getTotalDigits() > 19)
        return false;
    unsigned long long magnitude = 0;
    for (const XMLCh* p = decimal->getIntVal(); *p; ++p) {
        const unsigned long long digit = *p - '0';
        // Tested before the multiplication, so that magnitude * 10 + digit cannot wrap around.
        if (magnitude > (ULLONG_MAX - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    const unsigned long long limit = static_cast<unsigned long long>(LLONG_MAX);
    if (decimal->getSign() < 0) {
        if (magnitude > limit + 1)
            return false;
        // The magnitude of LLONG_MIN is one more than LLONG_MAX: 9223372036854775808 has no
        // positive long long to negate, so it is a case of its own.
        value = magnitude == limit + 1 ? LLONG_MIN : -static_cast<long long>(magnitude);
    } else {
        if (magnitude > limit)
            return false;
        value = static_cast<long long>(magnitude);
    }
    return true;
}

// One comparison covers both ends: a unit below '0' gives a negative difference, which turns into
// a huge unsigned number.
bool isDigit(const XMLCh c)
{
    return static_cast<unsigned int>(c - '0') <= 9;
}

} // namespace

DecimalDatatypeValidator::DecimalDatatypeValidator(MemoryManager* const manager)
    : AbstractNumericValidator(0, 0, 0, Decimal, manager)
    , fTotalDigits(0)
    , fFractionDigits(0)
{
    // Without facets the quick check has only the lexical form to look at.
    prepareQuickCheck();
}

DecimalDatatypeValidator::DecimalDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractNumericValidator(baseValidator, facets, finalSet, Decimal, manager)
    , fTotalDigits(0)
    , fFractionDigits(0)
{
    // Must run after the member initializers, which would otherwise reset the digit counts to
    // zero, and in this body, where virtual calls reach this class's facet methods.
    init(enums);
    // Reads the finished facets, bounds and patterns, so it has to follow init.
    prepareQuickCheck();
}

// The quick check is not prepared here, and prepareQuickCheck is private, so a type built this way
// keeps fQuickCheck false and validates through checkContent.
DecimalDatatypeValidator::DecimalDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : AbstractNumericValidator(baseValidator, facets, finalSet, type, manager)
    , fTotalDigits(0)
    , fFractionDigits(0)
{
}

DecimalDatatypeValidator::~DecimalDatatypeValidator()
{
}

DatatypeValidator* DecimalDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) DecimalDatatypeValidator(this, facets, enums, finalSet, manager);
}

int DecimalDatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    // Both numbers end with this call, so they can borrow the callers' texts; makeValue does not
    // ask for that, since its result is handed out.
    const XMLBigDecimal left(value1, fMemoryManager, XMLNumber::BorrowText);
    const XMLBigDecimal right(value2, fMemoryManager, XMLNumber::BorrowText);
    return XMLBigDecimal::compareValues(&left, &right);
}

// The casts are unchecked: both numbers must be XMLBigDecimal values, as makeValue creates them.
int DecimalDatatypeValidator::compareValues(const XMLNumber* const lValue, const XMLNumber* const rValue)
{
    return XMLBigDecimal::compareValues(
        static_cast<const XMLBigDecimal*>(lValue), static_cast<const XMLBigDecimal*>(rValue));
}

XMLNumber* DecimalDatatypeValidator::makeValue(const XMLCh* const text) const
{
    return new (fMemoryManager) XMLBigDecimal(text, fMemoryManager);
}

// Null also when the numeric base is of another class; the callers then skip the comparison with
// the base and the inheritance.
const DecimalDatatypeValidator* DecimalDatatypeValidator::getDecimalBase() const
{
    return dynamic_cast<const DecimalDatatypeValidator*>(getNumericBase());
}

// The facet bit is set along with the count, because the count alone cannot tell an absent facet
// from fractionDigits 0, which is legal. A totalDigits of 0 is refused.
void DecimalDatatypeValidator::assignAdditionalFacet(const XMLCh* const key, const XMLCh* const value)
{
    if (XMLString::equals(key, SchemaSymbols::fgELT_TOTALDIGITS)) {
        const int digits = readDigitFacet(value, XMLExcepts::TotalDigitValueInvalid);
        if (digits <= 0)
            ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::TotalDigitValueMustPositiveInteger, value);
        fTotalDigits = static_cast<unsigned int>(digits);
        setFacetsDefined(FACET_TOTALDIGITS);
    } else if (XMLString::equals(key, SchemaSymbols::fgELT_FRACTIONDIGITS)) {
        const int digits = readDigitFacet(value, XMLExcepts::FractionDigitValueInvalid);
        if (digits < 0)
            ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::FractionDigitValueMustNonNegativeInteger, value);
        fFractionDigits = static_cast<unsigned int>(digits);
        setFacetsDefined(FACET_FRACTIONDIGITS);
    } else {
        ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::InvalidFacetTag, key);
    }
}

void DecimalDatatypeValidator::checkAdditionalFacetConstraints() const
{
    const int both = FACET_TOTALDIGITS | FACET_FRACTIONDIGITS;
    // Both bits are needed: with fractionDigits 2 alone, fTotalDigits is still 0 and the
    // comparison would refuse a legal type. With both, 3 and 3 pass, while 3 total and 4 fraction
    // digits fail.
    if ((fFacetsDefined & both) == both && fFractionDigits > fTotalDigits)
        throwDigitPair(XMLExcepts::TotalDigitValueMustGreaterFractionDigitValue, fTotalDigits, fFractionDigits);
}

// A derived type may only narrow its base, so each count has to be at most the base's, and equal
// to it where the base has fixed the facet.
void DecimalDatatypeValidator::checkAdditionalFacetConstraintsBase() const
{
    const DecimalDatatypeValidator* const base = getDecimalBase();
    if (!base)
        return;
    const int own = fFacetsDefined;
    const int baseDefined = base->fFacetsDefined;
    const int baseFixed = base->fFixed;

    if (own & FACET_TOTALDIGITS) {
        if ((baseDefined & FACET_TOTALDIGITS) && fTotalDigits > base->fTotalDigits)
            throwDigitPair(XMLExcepts::TotalDigitValueMustLessEqualBases, fTotalDigits, base->fTotalDigits);
        // Larger counts have already been refused above, so this catches smaller ones: a base
        // fixed at 5 refuses 4.
        if ((baseDefined & FACET_TOTALDIGITS) && (baseFixed & FACET_TOTALDIGITS) && fTotalDigits != base->fTotalDigits)
            throwDigitPair(XMLExcepts::TotalDigitMustEqualBasesTotalDigitFixed, fTotalDigits, base->fTotalDigits);
    }
    if (own & FACET_FRACTIONDIGITS) {
        if ((baseDefined & FACET_FRACTIONDIGITS) && fFractionDigits > base->fFractionDigits)
            throwDigitPair(XMLExcepts::FractDigitValueMustLessEqualBases2, fFractionDigits, base->fFractionDigits);
        // Holds even if the base sets no fractionDigits: under a base totalDigits of 4, 5 fraction
        // digits are refused.
        if ((baseDefined & FACET_TOTALDIGITS) && fFractionDigits > base->fTotalDigits)
            throwDigitPair(XMLExcepts::FractDigitValueMustLessEqualBases, fFractionDigits, base->fTotalDigits);
        if ((baseDefined & FACET_FRACTIONDIGITS) && (baseFixed & FACET_FRACTIONDIGITS)
            && fFractionDigits != base->fFractionDigits)
            throwDigitPair(XMLExcepts::FractDigitMustEqualBasesFractDigitFixed, fFractionDigits, base->fFractionDigits);
    }
}

// Validation reads only this object's counts and never asks the base, so a facet left out here is
// copied down together with its bit. An own facet wins.
void DecimalDatatypeValidator::inheritAdditionalFacet()
{
    const DecimalDatatypeValidator* const base = getDecimalBase();
    if (!base)
        return;
    if ((base->fFacetsDefined & FACET_TOTALDIGITS) && !(fFacetsDefined & FACET_TOTALDIGITS)) {
        fTotalDigits = base->fTotalDigits;
        setFacetsDefined(FACET_TOTALDIGITS);
    }
    if ((base->fFacetsDefined & FACET_FRACTIONDIGITS) && !(fFacetsDefined & FACET_FRACTIONDIGITS)) {
        fFractionDigits = base->fFractionDigits;
        setFacetsDefined(FACET_FRACTIONDIGITS);
    }
}

void DecimalDatatypeValidator::prepareQuickCheck()
{
    // Cleared first and set only at the end, so every early return leaves the type to the full
    // check.
    fQuickCheck = false;
    if (fEnumeration)
        return;
    bool hasPattern;
    if (!patternsAreInteger(hasPattern))
        return;
    const int defined = fFacetsDefined;
    if ((defined & FACET_MAXINCLUSIVE) && !boundAsInteger(fMaxInclusive, fQuickMaxInclusive))
        return;
    if ((defined & FACET_MAXEXCLUSIVE) && !boundAsInteger(fMaxExclusive, fQuickMaxExclusive))
        return;
    if ((defined & FACET_MININCLUSIVE) && !boundAsInteger(fMinInclusive, fQuickMinInclusive))
        return;
    if ((defined & FACET_MINEXCLUSIVE) && !boundAsInteger(fMinExclusive, fQuickMinExclusive))
        return;
    fQuickIntegerOnly = hasPattern;
    // Kept as a pointer: if fPattern later points elsewhere, quickAccepts declines, since the
    // answer about the patterns may no longer hold.
    fQuickPattern = fPattern;
    fQuickCheck = true;
}

// False means undecided, not invalid. For -007.50 the scan skips the sign and two zeros, reads
// magnitude 7, and trims the fraction to 5, giving one integer digit and scale 1.
inline bool DecimalDatatypeValidator::quickAccepts(const XMLCh* const content) const
{
    if (!content || fPattern != fQuickPattern)
        return false;

    // Without a branch: signs come and go at random.
    const XMLCh* p = content;
    const bool negative = *p == '-';
    p += negative | (*p == '+');
    const XMLCh* const start = p;
    while (*p == '0')
        ++p;
    // The digits the value keeps: none of the leading zeros, none of the
    // fraction's trailing ones.
    const XMLCh* const significant = p;
    // May wrap on a long run of digits, which is harmless: the value is used only after intDigits
    // has been limited to 18.
    unsigned long long magnitude = 0;
    for (; isDigit(*p); ++p)
        magnitude = magnitude * 10 + (*p - '0');
    const XMLCh* const intEnd = p;
    const XMLCh* fractionStart = p;
    const XMLCh* fractionEnd = p;
    // Also counts as 0 or 1 in the test for a missing digit: a lone point ends at start + 1 and is
    // declined, while 5. and .5 go on.
    const bool hasPoint = *p == '.';
    if (hasPoint) {
        fractionStart = ++p;
        while (isDigit(*p))
            ++p;
        fractionEnd = p;
    }
    // White space and every other unit go to the full check.
    if (*p || (p == start + hasPoint) || (hasPoint && fQuickIntegerOnly))
        return false;
    // With no bound or digit facet the form alone decides, since types with an enumeration never
    // get the quick check.
    const int defined = fFacetsDefined;
    if (!(defined & (kBoundFacets | FACET_TOTALDIGITS | FACET_FRACTIONDIGITS)))
        return true;

    while (fractionEnd > fractionStart && fractionEnd[-1] == '0')
        --fractionEnd;
    // Zeros right after the point do count: 0.050 has no integer digits and scale 2, so two digits
    // in total.
    const unsigned int intDigits = static_cast<unsigned int>(intEnd - significant);
    const unsigned int scale = static_cast<unsigned int>(fractionEnd - fractionStart);
    if ((defined & FACET_FRACTIONDIGITS) && scale > fFractionDigits)
        return false;
    if ((defined & FACET_TOTALDIGITS) && intDigits + scale > fTotalDigits)
        return false;
    // The quick bounds are integers, so 2.5 is left to the full check, while 2.0 has scale 0 by
    // now and is compared here.
    if (defined & kBoundFacets) {
        // Beyond 18 digits the magnitude may not fit.
        if (scale || intDigits > 18)
            return false;
        // At most 999999999999999999 in magnitude, so neither the cast nor the negation can
        // overflow.
        const long long value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
        if ((defined & FACET_MAXEXCLUSIVE) && value >= fQuickMaxExclusive)
            return false;
        if ((defined & FACET_MAXINCLUSIVE) && value > fQuickMaxInclusive)
            return false;
        if ((defined & FACET_MININCLUSIVE) && value < fQuickMinInclusive)
            return false;
        if ((defined & FACET_MINEXCLUSIVE) && value <= fQuickMinExclusive)
            return false;
    }
    return true;
}

void DecimalDatatypeValidator::validate(const XMLCh* const content)
{
    if (fQuickCheck && quickAccepts(content))
        return;
    checkContent(content, false);
}

void DecimalDatatypeValidator::checkContent(const XMLCh* const content, const bool asBase)
{
    // Stays outside the try block, so a pattern error leaves as it was thrown.
    checkPatterns(content);
    // A call on behalf of a derived type needs only the patterns: the derived type has inherited
    // or narrowed the digit counts and tests them itself.
    if (asBase)
        return;

    // An XMLException from the parse, from checkValue or from the digit tests goes on to
    // throwAsFacetMessage.
    try {
        const XMLBigDecimal value(content, fMemoryManager, XMLNumber::BorrowText);
        checkValue(value, content);
        const int defined = fFacetsDefined;
        // Tested before the total, which settles the message when both fail: with fractionDigits 2
        // and totalDigits 4, 123.456 is reported for its scale of 3.
        if ((defined & FACET_FRACTIONDIGITS) && value.getScale() > fFractionDigits)
            throwDigitCount(XMLExcepts::ValueFractionDigitsExceedsFractionDigit, value.getRawData(), value.getScale(),
                fFractionDigits);
        if ((defined & FACET_TOTALDIGITS) && value.getTotalDigits() > fTotalDigits)
            throwDigitCount(XMLExcepts::ValueTotalDigitsExceedsTotalDigit, value.getRawData(), value.getTotalDigits(),
                fTotalDigits);
    } catch (const XMLException& e) {
        throwAsFacetMessage(e);
    }
}

} // namespace tolvar
