/*
 * Checks date and time values against patterns, bounds and enumerations, leaving the reading of
 * the text to the parseValue of each derived class. Facet values are parsed once and stored; each
 * validated text is then parsed and compared with them. Comparison has a fourth outcome,
 * INDETERMINATE, for values that cannot be ordered, and the bounds treat it as a failure.
 */
#include <tolvar/validators/datatype/DateTimeValidator.hpp>

#include <tolvar/util/InvalidDatatypeFacetException.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/XMLDateTime.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

DateTimeValidator::DateTimeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : AbstractNumericFacetValidator(baseValidator, facets, finalSet, type, manager)
{
}

DateTimeValidator::~DateTimeValidator()
{
}

void DateTimeValidator::validate(const XMLCh* const content)
{
    checkContent(content, false);
}

// Gives an owned value. It does without BorrowText, unlike compare and checkContent, because
// bounds and enumeration values stay with the validator after the call. The janitor frees the
// value if parseValue throws.
XMLDateTime* DateTimeValidator::parse(const XMLCh* const content)
{
    XMLDateTime* const value = new (fMemoryManager) XMLDateTime(content, fMemoryManager);
    Janitor<XMLDateTime> janValue(value);
    parseValue(*value);
    return janValue.orphan();
}

int DateTimeValidator::compareDates(const XMLDateTime* const date1, const XMLDateTime* const date2, const bool)
{
    return XMLDateTime::compare(date1, date2);
}

// Reduces the outcome to -1, 0 or 1: INDETERMINATE and text that cannot be parsed both give -1, so
// -1 does not prove that value1 is earlier.
int DateTimeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    try {
        XMLDateTime left(value1, fMemoryManager, XMLNumber::BorrowText);
        parseValue(left);
        XMLDateTime right(value2, fMemoryManager, XMLNumber::BorrowText);
        parseValue(right);
        const int result = compareDates(&left, &right, true);
        return result == INDETERMINATE ? -1 : result;
    } catch (const XMLException&) {
        return -1;
    }
}

// Keeps INDETERMINATE, which checkBounds needs. The casts require both arguments to be XMLDateTime
// objects, as those made by parse are.
int DateTimeValidator::compareValues(const XMLNumber* const lValue, const XMLNumber* const rValue)
{
    return compareDates(static_cast<const XMLDateTime*>(lValue), static_cast<const XMLDateTime*>(rValue), true);
}

// Refuses every key that reaches it, so there are no additional facets and the three hooks that
// follow have nothing to do.
void DateTimeValidator::assignAdditionalFacet(const XMLCh* const key, const XMLCh* const)
{
    ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::InvalidFacetTag, key);
}

void DateTimeValidator::inheritAdditionalFacet()
{
}

void DateTimeValidator::checkAdditionalFacetConstraints() const
{
}

void DateTimeValidator::checkAdditionalFacetConstraintsBase() const
{
}

void DateTimeValidator::setMaxInclusive(const XMLCh* const value)
{
    storeMaxInclusive(parse(value));
}

void DateTimeValidator::setMaxExclusive(const XMLCh* const value)
{
    storeMaxExclusive(parse(value));
}

void DateTimeValidator::setMinInclusive(const XMLCh* const value)
{
    storeMinInclusive(parse(value));
}

void DateTimeValidator::setMinExclusive(const XMLCh* const value)
{
    storeMinExclusive(parse(value));
}

void DateTimeValidator::setEnumeration()
{
    if (!fStrEnumeration)
        return;
    const unsigned int count = fStrEnumeration->size();
    // The capacity is at least 1 even for an empty list, and the vector owns the parsed values.
    fEnumeration = new (fMemoryManager) RefVectorOf<XMLNumber>(count ? count : 1, true, fMemoryManager);
    fEnumerationInherited = false;
    for (unsigned int i = 0; i < count; ++i)
        fEnumeration->insertElementAt(parse(fStrEnumeration->elementAt(i)), i);
}

// With asBase true only the patterns are checked. Null content counts as the empty string.
void DateTimeValidator::checkContent(const XMLCh* const value, const bool asBase)
{
    const XMLCh* const content = value ? value : XMLUni::fgZeroLenString;
    checkPatterns(content);
    if (asBase)
        return;

    // Read in place: a check allocates nothing.
    XMLDateTime parsed(content, fMemoryManager, XMLNumber::BorrowText);
    parseValue(parsed);
    checkBounds(parsed);
    if ((fFacetsDefined & FACET_ENUMERATION) && fEnumeration)
        checkEnumeration(parsed, content);
}

void DateTimeValidator::checkBounds(const XMLDateTime& value)
{
    const int defined = fFacetsDefined;
    // An exclusive bound demands exactly -1, so equal, later and INDETERMINATE all fail:
    // 2000-01-01 is refused by a maxExclusive of 2000-01-01.
    if ((defined & FACET_MAXEXCLUSIVE) && compareValues(&value, fMaxExclusive) != -1)
        ThrowXML2(InvalidDatatypeValueException, XMLExcepts::ValueMustLessMaxExclusive, value.getRawData(),
            fMaxExclusive->getRawData());
    if (defined & FACET_MAXINCLUSIVE) {
        const int order = compareValues(&value, fMaxInclusive);
        // Equality passes here. INDETERMINATE is named explicitly, as with a value lacking a zone
        // close to a bound that has one.
        if (order == 1 || order == INDETERMINATE)
            ThrowXML2(InvalidDatatypeValueException, XMLExcepts::ValueMustLessEqualMaxInclusive,
                value.getRawData(), fMaxInclusive->getRawData());
    }
    if (defined & FACET_MININCLUSIVE) {
        const int order = compareValues(&value, fMinInclusive);
        if (order == -1 || order == INDETERMINATE)
            ThrowXML2(InvalidDatatypeValueException, XMLExcepts::ValueMustGreaterEqualMinInclusive,
                value.getRawData(), fMinInclusive->getRawData());
    }
    if ((defined & FACET_MINEXCLUSIVE) && compareValues(&value, fMinExclusive) != 1)
        ThrowXML2(InvalidDatatypeValueException, XMLExcepts::ValueMustGreaterMinExclusive, value.getRawData(),
            fMinExclusive->getRawData());
}

void DateTimeValidator::checkEnumeration(const XMLDateTime& value, const XMLCh* const content)
{
    for (unsigned int i = 0; i < fEnumeration->size(); ++i) {
        // Compares values, not texts, and only 0 is a match; INDETERMINATE moves on to the next
        // entry.
        if (compareValues(&value, fEnumeration->elementAt(i)) == 0)
            return;
    }
    ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotEnumeration, content);
}

} // namespace tolvar
