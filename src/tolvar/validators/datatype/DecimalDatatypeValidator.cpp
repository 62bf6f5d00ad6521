#include <tolvar/validators/datatype/DecimalDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeFacetException.hpp>
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/XMLBigDecimal.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/datatype/DecimalText.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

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

} // namespace

DecimalDatatypeValidator::DecimalDatatypeValidator(MemoryManager* const manager)
    : AbstractNumericValidator(0, 0, 0, Decimal, manager)
    , fTotalDigits(0)
    , fFractionDigits(0)
{
}

DecimalDatatypeValidator::DecimalDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractNumericValidator(baseValidator, facets, finalSet, Decimal, manager)
    , fTotalDigits(0)
    , fFractionDigits(0)
{
    init(enums);
}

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
    const XMLBigDecimal left(value1, fMemoryManager, XMLNumber::BorrowText);
    const XMLBigDecimal right(value2, fMemoryManager, XMLNumber::BorrowText);
    return XMLBigDecimal::compareValues(&left, &right);
}

int DecimalDatatypeValidator::compareValues(const XMLNumber* const lValue, const XMLNumber* const rValue)
{
    return XMLBigDecimal::compareValues(
        static_cast<const XMLBigDecimal*>(lValue), static_cast<const XMLBigDecimal*>(rValue));
}

XMLNumber* DecimalDatatypeValidator::makeValue(const XMLCh* const text) const
{
    return new (fMemoryManager) XMLBigDecimal(text, fMemoryManager);
}

const DecimalDatatypeValidator* DecimalDatatypeValidator::getDecimalBase() const
{
    return dynamic_cast<const DecimalDatatypeValidator*>(getNumericBase());
}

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
    if ((fFacetsDefined & both) == both && fFractionDigits > fTotalDigits)
        throwDigitPair(XMLExcepts::TotalDigitValueMustGreaterFractionDigitValue, fTotalDigits, fFractionDigits);
}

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
        if ((baseDefined & FACET_TOTALDIGITS) && (baseFixed & FACET_TOTALDIGITS) && fTotalDigits != base->fTotalDigits)
            throwDigitPair(XMLExcepts::TotalDigitMustEqualBasesTotalDigitFixed, fTotalDigits, base->fTotalDigits);
    }
    if (own & FACET_FRACTIONDIGITS) {
        if ((baseDefined & FACET_FRACTIONDIGITS) && fFractionDigits > base->fFractionDigits)
            throwDigitPair(XMLExcepts::FractDigitValueMustLessEqualBases2, fFractionDigits, base->fFractionDigits);
        if ((baseDefined & FACET_TOTALDIGITS) && fFractionDigits > base->fTotalDigits)
            throwDigitPair(XMLExcepts::FractDigitValueMustLessEqualBases, fFractionDigits, base->fTotalDigits);
        if ((baseDefined & FACET_FRACTIONDIGITS) && (baseFixed & FACET_FRACTIONDIGITS)
            && fFractionDigits != base->fFractionDigits)
            throwDigitPair(XMLExcepts::FractDigitMustEqualBasesFractDigitFixed, fFractionDigits, base->fFractionDigits);
    }
}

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

// The pattern sees the content as given; the value is read without the
// white space around it.
void DecimalDatatypeValidator::checkContent(const XMLCh* const content, const bool asBase)
{
    checkPatterns(content);
    if (asBase)
        return;

    try {
        const XMLBigDecimal value(content, fMemoryManager, XMLNumber::BorrowText);
        checkValue(value, content);
        const int defined = fFacetsDefined;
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
