/*
 * Supplies the value checks for validators whose values are put in order by compareValues.
 * validate hands a text to the subclass's checkContent, while checkValue takes a value already
 * parsed and tests it against the enumeration first and the bounds second. Bounds and enumeration
 * entries both come from makeValue, so they are of the kind that compareValues is given.
 * setEnumeration checks the texts with the current facets before it touches fEnumeration.
 */
#include <tolvar/validators/datatype/AbstractNumericValidator.hpp>

#include <tolvar/util/InvalidDatatypeFacetException.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/Janitor.hpp>

namespace tolvar {

AbstractNumericValidator::AbstractNumericValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : AbstractNumericFacetValidator(baseValidator, facets, finalSet, type, manager)
{
}

AbstractNumericValidator::~AbstractNumericValidator()
{
}

void AbstractNumericValidator::validate(const XMLCh* const content)
{
    checkContent(content, false);
}

void AbstractNumericValidator::boundsCheck(const XMLNumber* const value)
{
    // A type without bounds leaves before any comparison; each bound pointer below is read only
    // when its bit is set.
    const int defined = fFacetsDefined;
    if (!(defined & kBoundFacets))
        return;

    // The refusals thrown inside this block are caught below as well, so a caller sees the code
    // Message with the finished text, not the code of the single bound.
    try {
        if (defined & FACET_MAXEXCLUSIVE) {
            // Only -1 passes, so an equal value and INDETERMINATE are both refused: with a bound
            // of 10, 9 passes and 10 does not.
            if (compareValues(value, fMaxExclusive) != -1)
                ThrowXML2(InvalidDatatypeValueException, XMLExcepts::ValueMustLessMaxExclusive,
                    value->getFormattedString(), fMaxExclusive->getFormattedString());
        }
        if (defined & FACET_MAXINCLUSIVE) {
            const int r = compareValues(value, fMaxInclusive);
            // Equality is allowed here, so INDETERMINATE must be named: it is 2, and a test for 1
            // alone would let an unordered value through.
            if (r == 1 || r == INDETERMINATE)
                ThrowXML2(InvalidDatatypeValueException, XMLExcepts::ValueMustLessEqualMaxInclusive,
                    value->getFormattedString(), fMaxInclusive->getFormattedString());
        }
        if (defined & FACET_MININCLUSIVE) {
            const int r = compareValues(value, fMinInclusive);
            if (r == -1 || r == INDETERMINATE)
                ThrowXML2(InvalidDatatypeValueException, XMLExcepts::ValueMustGreaterEqualMinInclusive,
                    value->getFormattedString(), fMinInclusive->getFormattedString());
        }
        if (defined & FACET_MINEXCLUSIVE) {
            if (compareValues(value, fMinExclusive) != 1)
                ThrowXML2(InvalidDatatypeValueException, XMLExcepts::ValueMustGreaterMinExclusive,
                    value->getFormattedString(), fMinExclusive->getFormattedString());
        }
    } catch (const XMLException& e) {
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::Message, e.getMessage());
    }
}

void AbstractNumericValidator::checkValue(const XMLNumber& value, const XMLCh* const content)
{
    if (const RefVectorOf<XMLNumber>* const entries = fEnumeration) {
        const unsigned int count = entries->size();
        unsigned int i = 0;
        // Only 0 counts as a match; INDETERMINATE moves on to the next entry. An enumeration
        // without entries leaves i equal to count at 0 and refuses the value.
        while (i < count && compareValues(&value, entries->elementAt(i)) != 0)
            ++i;
        if (i == count)
            ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotEnumeration, content);
    }
    boundsCheck(&value);
}

void AbstractNumericValidator::throwAsFacetMessage(const XMLException& failure)
{
    ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::Message, failure.getMessage());
}

void AbstractNumericValidator::assignAdditionalFacet(const XMLCh* const key, const XMLCh* const)
{
    ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::InvalidFacetTag, key);
}

void AbstractNumericValidator::inheritAdditionalFacet()
{
}

void AbstractNumericValidator::checkAdditionalFacetConstraints() const
{
}

void AbstractNumericValidator::checkAdditionalFacetConstraintsBase() const
{
}

void AbstractNumericValidator::setMaxInclusive(const XMLCh* const value)
{
    // makeValue runs first, so a text it refuses throws before the stored bound is replaced. The
    // other three setters work the same way.
    storeMaxInclusive(makeValue(value));
}

void AbstractNumericValidator::setMaxExclusive(const XMLCh* const value)
{
    storeMaxExclusive(makeValue(value));
}

void AbstractNumericValidator::setMinInclusive(const XMLCh* const value)
{
    storeMinInclusive(makeValue(value));
}

void AbstractNumericValidator::setMinExclusive(const XMLCh* const value)
{
    storeMinExclusive(makeValue(value));
}

// Each text must be a value of the base, then of this type's own facets,
// before the entries are read.
void AbstractNumericValidator::setEnumeration()
{
    const RefArrayVectorOf<XMLCh>* const texts = fStrEnumeration;
    if (!texts)
        return;
    const unsigned int count = texts->size();

    if (fBaseValidator) {
        for (unsigned int i = 0; i < count; ++i) {
            const XMLCh* const text = texts->elementAt(i);
            try {
                // Any refusal by the base is turned into a facet exception that names the
                // offending text; a refusal by the loop after this one passes on unchanged.
                checkBaseContent(text);
            } catch (const XMLException&) {
                ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::ValueEnumerationMustFromValueSpace, text);
            }
        }
    }
    for (unsigned int i = 0; i < count; ++i)
        checkContent(texts->elementAt(i), false);

    if (!fEnumerationInherited)
        delete fEnumeration;
    // Cleared before the allocation, so that a throwing new does not leave a pointer to the vector
    // just deleted.
    fEnumeration = 0;
    fEnumeration = new (fMemoryManager) RefVectorOf<XMLNumber>(count ? count : 1, true, fMemoryManager);
    fEnumerationInherited = false;
    for (unsigned int i = 0; i < count; ++i) {
        // The janitor holds the value until addElement has returned; releasing it earlier would
        // leak the value if adding it threw.
        Janitor<XMLNumber> entry(makeValue(texts->elementAt(i)));
        fEnumeration->addElement(entry.get());
        entry.release();
    }
}

} // namespace tolvar
