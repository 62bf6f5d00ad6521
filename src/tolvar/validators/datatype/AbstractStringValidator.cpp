/*
 * Checks texts against length, pattern and enumeration facets, and settles those facets once,
 * while a type is being built. init adopts the enumeration, reads the facets, compares them with
 * each other and with the base's, and inherits last, because the comparisons need fFacetsDefined
 * to hold only the type's own facets. Lengths and the enumeration are passed down to a derived
 * type but patterns are not, so checkContent has checkBaseChain run the ancestors' patterns before
 * its own tests. fBaseChecksValues, worked out at construction, tells it when that walk can be
 * skipped.
 */
#include <tolvar/validators/datatype/AbstractStringValidator.hpp>

#include <tolvar/util/InvalidDatatypeFacetException.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/AncestorStack.hpp>
#include <tolvar/validators/datatype/DecimalText.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

namespace tolvar {

namespace {

using detail::DecimalText;

// A length facet's text as a number: 154-156 for a text that is not a
// decimal integer, 157-159 for a negative one.
int readLengthFacet(const XMLCh* const text, const XMLExcepts::Codes notANumber, const XMLExcepts::Codes negative)
{
    int value;
    try {
        value = XMLString::parseInt(text);
    } catch (const NumberFormatException&) {
        ThrowXML1(InvalidDatatypeFacetException, notANumber, text);
    }
    // Zero is a legal length. Refusing negatives here is what lets checkLengthFacets cast the
    // facets to unsigned.
    if (value < 0)
        ThrowXML1(InvalidDatatypeFacetException, negative, text);
    return value;
}

// The two numbers fill the message in the order given. inspectFacet also uses this for two facets
// of one type, with maxLength as own and minLength as base.
[[noreturn]] void throwFacetPair(const XMLExcepts::Codes code, const int own, const int base)
{
    const DecimalText ownText(own);
    const DecimalText baseText(base);
    ThrowXML2(InvalidDatatypeFacetException, code, ownText.get(), baseText.get());
}

[[noreturn]] void throwLength(const XMLExcepts::Codes code, const XMLCh* const content, const unsigned int length,
    const int facet)
{
    const DecimalText lengthText(length);
    const DecimalText facetText(facet);
    ThrowXML3(InvalidDatatypeValueException, code, content, lengthText.get(), facetText.get());
}

// Copies of short values live on the stack; longer ones come from the
// manager.
class ValueCopy {
public:
    // Gives checkEnumeration a buffer it may write to, since normalizeContent works in place and
    // the content belongs to the caller. A null value gives a null text.
    ValueCopy(const XMLCh* const value, MemoryManager* const manager)
        : fManager(manager)
        , fText(0)
    {
        if (!value)
            return;
        const unsigned int length = XMLString::stringLen(value);
        // The terminator needs a place too: 127 characters fill the 128 local units exactly, while
        // 128 characters need 129 and go to the manager.
        fText = length < kLocal ? fLocal : static_cast<XMLCh*>(manager->allocate((length + 1) * sizeof(XMLCh)));
        for (unsigned int i = 0; i <= length; ++i)
            fText[i] = value[i];
    }
    ~ValueCopy()
    {
        if (fText != fLocal)
            fManager->deallocate(fText);
    }
    XMLCh* get() const { return fText; }

    // fText may point into the object's own fLocal, and a copied object would point into the other
    // one or free the same block twice.
    ValueCopy(const ValueCopy&) = delete;
    ValueCopy& operator=(const ValueCopy&) = delete;

private:
    static constexpr unsigned int kLocal = 128;
    MemoryManager* fManager;
    XMLCh* fText;
    XMLCh fLocal[kLocal];
};

} // namespace

// A base is complete when a type derives from it, so what its check of a
// value does is known then: a list checks its items, any other string type
// only the patterns of its chain.
bool AbstractStringValidator::checksValues(const AbstractStringValidator* const base)
{
    if (!base)
        return false;
    // The pattern bit covers only the base's own pattern, as inheritFacet does not pass it on;
    // patterns further up are reported by the base's own fBaseChecksValues below.
    if (base->getType() == List || (base->fFacetsDefined & FACET_PATTERN))
        return true;
    // The second half covers a base that itself derives from a validator of another family, whose
    // validate may refuse values.
    return base->fBaseChecksValues || (base->fBaseValidator && !base->fStringBase);
}

// fStringBase is declared before fBaseChecksValues and so is set first, which
// checksValues(fStringBase) relies on. fMaxLength starts at the largest int, so a type with only a
// minLength passes the minimum against maximum test in inspectFacet.
AbstractStringValidator::AbstractStringValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : DatatypeValidator(baseValidator, facets, finalSet, type, manager)
    , fStringBase(dynamic_cast<AbstractStringValidator*>(baseValidator))
    , fBaseChecksValues(checksValues(fStringBase))
    , fLength(0)
    , fMaxLength(SchemaSymbols::fgINT_MAX_VALUE)
    , fMinLength(0)
    , fEnumerationInherited(false)
    , fEnumeration(0)
{
}

AbstractStringValidator::~AbstractStringValidator()
{
    // An inherited enumeration belongs to an ancestor; deleting it here would free it twice.
    if (!fEnumerationInherited)
        delete fEnumeration;
}

void AbstractStringValidator::init(RefArrayVectorOf<XMLCh>* const enums)
{
    if (enums) {
        if (!fEnumerationInherited)
            delete fEnumeration;
        // Taken over before anything below can throw, so the destructor frees it even when a facet
        // is refused.
        fEnumeration = enums;
        fEnumerationInherited = false;
        setFacetsDefined(FACET_ENUMERATION);
        // Entries are normalized before inspectFacetBase checks them and before checkEnumeration
        // compares values with them.
        normalizeEnumeration();
    }
    assignFacet();
    inspectFacet();
    inspectFacetBase();
    // Must stay last. With a base minLength of 2 and an own length of 5, inheriting first would
    // set both bits and make inspectFacet refuse a legal type.
    inheritFacet();
}

void AbstractStringValidator::assignFacet()
{
    if (!fFacets)
        return;

    // The facets come in the table's order, so no facet may be compared with another in this loop;
    // that waits for inspectFacet.
    RefHashTableOfEnumerator<KVStringPair> facets(fFacets);
    while (facets.hasMoreElements()) {
        const KVStringPair& pair = facets.nextElement();
        const XMLCh* const key = pair.getKey();
        const XMLCh* const value = pair.getValue();

        if (XMLString::equals(key, SchemaSymbols::fgELT_LENGTH)) {
            fLength = readLengthFacet(
                value, XMLExcepts::LengthValueInvalid, XMLExcepts::LengthValueMustNonNegativeInteger);
            setFacetsDefined(FACET_LENGTH);
        } else if (XMLString::equals(key, SchemaSymbols::fgELT_MINLENGTH)) {
            fMinLength = readLengthFacet(
                value, XMLExcepts::MinLengthValueInvalid, XMLExcepts::MinLengthValueMustNonNegativeInteger);
            setFacetsDefined(FACET_MINLENGTH);
        } else if (XMLString::equals(key, SchemaSymbols::fgELT_MAXLENGTH)) {
            fMaxLength = readLengthFacet(
                value, XMLExcepts::MaxLengthValueInvalid, XMLExcepts::MaxLengthValueMustNonNegativeInteger);
            setFacetsDefined(FACET_MAXLENGTH);
        } else if (XMLString::equals(key, SchemaSymbols::fgELT_PATTERN)) {
            setPattern(value);
            if (fPattern)
                setFacetsDefined(FACET_PATTERN);
        } else if (XMLString::equals(key, SchemaSymbols::fgATT_FIXED)) {
            assignFixedFacet(value);
        } else {
            assignAdditionalFacet(key, value);
        }
    }
}

void AbstractStringValidator::inspectFacet() const
{
    const int defined = fFacetsDefined;
    if (!defined)
        return;

    if ((defined & FACET_LENGTH) && (defined & FACET_MAXLENGTH))
        ThrowXML(InvalidDatatypeFacetException, XMLExcepts::ErrorBothLengthMaxLengthMembersFacets);
    if ((defined & FACET_LENGTH) && (defined & FACET_MINLENGTH))
        ThrowXML(InvalidDatatypeFacetException, XMLExcepts::ErrorBothLengthMinLengthMembersFacets);
    // Either facet alone is enough, since the other then holds its default of 0 or the largest
    // int. A minLength of 5 with a maxLength of 3 is refused, equal values pass.
    if ((defined & (FACET_MINLENGTH | FACET_MAXLENGTH)) && fMinLength > fMaxLength)
        throwFacetPair(XMLExcepts::ValueMaxLengthMustGreaterValueMinLength, fMaxLength, fMinLength);
}

void AbstractStringValidator::inspectFacetBase()
{
    // Nothing has been inherited yet, so a type that adds neither facets nor an enumeration has
    // nothing to compare.
    if (!fBaseValidator || (!fFacetsDefined && !fEnumeration))
        return;

    if (const AbstractStringValidator* const base = fStringBase) {
        const int own = fFacetsDefined;
        // The base has already inherited from its own ancestors, so comparing with the direct base
        // covers the lengths of the whole string chain.
        const int baseDefined = base->fFacetsDefined;
        const int baseFixed = base->fFixed;

        if (own & FACET_LENGTH) {
            if ((baseDefined & FACET_MAXLENGTH) && fLength > base->fMaxLength)
                throwFacetPair(XMLExcepts::ValueLengthMustLessEqualBase, fLength, base->fMaxLength);
            if ((baseDefined & FACET_MINLENGTH) && fLength < base->fMinLength)
                throwFacetPair(XMLExcepts::ValueLengthMustGreaterEqualBase, fLength, base->fMinLength);
        }
        if ((own & FACET_MAXLENGTH) && (baseDefined & FACET_LENGTH) && base->fLength > fMaxLength)
            throwFacetPair(XMLExcepts::ValueMaxLengthMustGreaterEqualBase2, fMaxLength, base->fLength);
        if ((own & FACET_MINLENGTH) && (baseDefined & FACET_LENGTH) && base->fLength < fMinLength)
            throwFacetPair(XMLExcepts::ValueMinLengthMustLessEqualBase2, fMinLength, base->fLength);
        // A length can only be repeated, never changed, so no separate test for a fixed length is
        // needed.
        if ((own & FACET_LENGTH) && (baseDefined & FACET_LENGTH) && fLength != base->fLength)
            throwFacetPair(XMLExcepts::ValueLengthMustEqualBaseLength, fLength, base->fLength);
        if (own & FACET_MINLENGTH) {
            if ((baseDefined & FACET_MAXLENGTH) && fMinLength > base->fMaxLength)
                throwFacetPair(XMLExcepts::ValueMinLengthMustLessEqualBase, fMinLength, base->fMaxLength);
            if (baseDefined & FACET_MINLENGTH) {
                // A fixed minimum must be repeated exactly; otherwise it may only rise. Over a
                // base minLength of 2, an own 3 passes and 1 is refused.
                if (baseFixed & FACET_MINLENGTH) {
                    if (fMinLength != base->fMinLength)
                        throwFacetPair(XMLExcepts::MinLenMustEqualBasesMinLenFixed, fMinLength, base->fMinLength);
                } else if (fMinLength < base->fMinLength) {
                    throwFacetPair(XMLExcepts::ValueMinLengthMustGreaterEqualBase, fMinLength, base->fMinLength);
                }
            }
        }
        if (own & FACET_MAXLENGTH) {
            if ((baseDefined & FACET_MINLENGTH) && base->fMinLength > fMaxLength)
                throwFacetPair(XMLExcepts::ValueMaxLengthMustGreaterEqualBase, fMaxLength, base->fMinLength);
            if (baseDefined & FACET_MAXLENGTH) {
                // The mirror of the minLength case: over a base maxLength of 10, 8 passes unless
                // the base fixes the facet, and 12 is refused either way.
                if (baseFixed & FACET_MAXLENGTH) {
                    if (fMaxLength != base->fMaxLength)
                        throwFacetPair(XMLExcepts::MaxLenMustEqualBasesMaxLenFixed, fMaxLength, base->fMaxLength);
                } else if (fMaxLength > base->fMaxLength) {
                    throwFacetPair(XMLExcepts::ValueMaxLengthMustLessEqualBase, fMaxLength, base->fMaxLength);
                }
            }
        }
    }

    // Each enumeration text must be a value of the base and of this type.
    if ((fFacetsDefined & FACET_ENUMERATION) && fEnumeration) {
        for (unsigned int i = 0; i < fEnumeration->size(); ++i) {
            const XMLCh* const text = fEnumeration->elementAt(i);
            // The base must be asked because its lengths are not yet inherited: with a base
            // maxLength of 3, the entry "abcd" would pass this type's own check. Exceptions leave
            // init unchanged.
            if (fStringBase)
                fStringBase->checkContent(text, false);
            else
                fBaseValidator->validate(text);
            checkContent(text, false);
        }
    }

    // Called before inheritFacet, so the subclass's additional facets have not been inherited yet
    // either.
    checkAdditionalFacetConstraints();
}

void AbstractStringValidator::inheritFacet()
{
    AbstractStringValidator* const base = fStringBase;
    if (!base)
        return;

    const int baseDefined = base->fFacetsDefined;
    // A facet the type sets itself wins; only open ones are filled in. Setting the bit makes
    // checkLengthFacets apply the value and passes it on to types derived from this one.
    if ((baseDefined & FACET_LENGTH) && !(fFacetsDefined & FACET_LENGTH)) {
        fLength = base->fLength;
        setFacetsDefined(FACET_LENGTH);
    }
    if ((baseDefined & FACET_MINLENGTH) && !(fFacetsDefined & FACET_MINLENGTH)) {
        fMinLength = base->fMinLength;
        setFacetsDefined(FACET_MINLENGTH);
    }
    if ((baseDefined & FACET_MAXLENGTH) && !(fFacetsDefined & FACET_MAXLENGTH)) {
        fMaxLength = base->fMaxLength;
        setFacetsDefined(FACET_MAXLENGTH);
    }
    if ((baseDefined & FACET_ENUMERATION) && !(fFacetsDefined & FACET_ENUMERATION) && base->fEnumeration) {
        if (!fEnumerationInherited)
            delete fEnumeration;
        // The vector is shared, not copied, so the base must outlive this type; the flag set next
        // keeps the destructor from deleting it.
        fEnumeration = base->fEnumeration;
        fEnumerationInherited = true;
        setFacetsDefined(FACET_ENUMERATION);
    }
    setFixed(base->fFixed);
    inheritAdditionalFacet();
}

void AbstractStringValidator::validate(const XMLCh* const content)
{
    checkContent(content, false);
}

void AbstractStringValidator::checkContent(const XMLCh* const value, const bool asBase)
{
    const XMLCh* const content = value ? value : XMLUni::fgZeroLenString;
    // A string base that can refuse values is walked as a chain, a base of another family is asked
    // directly, and otherwise no ancestor needs to be asked.
    if (fBaseChecksValues)
        checkBaseChain(content);
    else if (fBaseValidator && !fStringBase)
        fBaseValidator->validate(content);
    checkPattern(content);
    // The derived type carries the inherited lengths and enumeration itself, so as a base this
    // type adds only its pattern and what lies above it.
    if (asBase)
        return;

    // Comes before getLength, so that only a text of the type's value space is measured.
    checkValueSpace(content);

    const int defined = fFacetsDefined;
    if (defined & (FACET_LENGTH | FACET_MINLENGTH | FACET_MAXLENGTH))
        checkLengthFacets(content, getLength(content));
    if ((defined & FACET_ENUMERATION) && fEnumeration)
        checkEnumeration(content);
    checkAdditionalFacet(content);
}

// The ancestors' patterns, root first, walked in a loop so that a long
// chain of restrictions cannot use up the stack. The walk stops at the
// first ancestor above which nothing can refuse a value, at a list (which
// checks its items itself) or at a base of another kind.
void AbstractStringValidator::checkBaseChain(const XMLCh* const content)
{
    detail::AncestorStack<AbstractStringValidator> patterned(fMemoryManager);
    AbstractStringValidator* ancestor = fStringBase;
    DatatypeValidator* root = 0;
    while (ancestor && ancestor->getType() != List) {
        // Pushed nearest first and visited in reverse: when the parent and the great-grandparent
        // have patterns, the great-grandparent's is checked first. This type's own pattern is left
        // to checkContent.
        if ((ancestor->fFacetsDefined & FACET_PATTERN) && ancestor->fPattern)
            patterned.push(ancestor);
        // No string ancestor further up can refuse a value, so the walk ends here; only a base of
        // another family may remain, and it is kept as root.
        if (!ancestor->fBaseChecksValues) {
            if (ancestor->fBaseValidator && !ancestor->fStringBase)
                root = ancestor->fBaseValidator;
            ancestor = 0;
            break;
        }
        ancestor = ancestor->fStringBase;
    }

    // Still set only when the walk stopped at a list, because the other way out of the loop clears
    // it.
    if (ancestor)
        ancestor->checkContent(content, true);
    else if (root)
        root->validate(content);
    patterned.visitRootFirst([content](AbstractStringValidator* const level) { level->checkPattern(content); });
}

// By the type's own equality, so values that differ only in form (the
// case of hex digits) still match.
void AbstractStringValidator::checkEnumeration(const XMLCh* const content)
{
    const ValueCopy normalized(content, fMemoryManager);
    // Brings the value to the form normalizeEnumeration gave the entries; the message below still
    // shows the content as it was passed in.
    normalizeContent(normalized.get());
    bool found = false;
    for (unsigned int i = 0; i < fEnumeration->size() && !found; ++i)
        found = compare(normalized.get(), fEnumeration->elementAt(i)) == 0;
    if (!found)
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotEnumeration, content);
}

void AbstractStringValidator::checkLengthFacets(const XMLCh* const content, const unsigned int length) const
{
    const int defined = fFacetsDefined;
    // More than one facet may be set, as inherited ones count too, and the first that fails
    // decides the code. With minLength 2 and length 5, a value measuring 4 passes the minimum and
    // fails on the length.
    if ((defined & FACET_MAXLENGTH) && length > static_cast<unsigned int>(fMaxLength))
        throwLength(XMLExcepts::ValueLengthExceedsMaximumLengthFacet, content, length, fMaxLength);
    if ((defined & FACET_MINLENGTH) && length < static_cast<unsigned int>(fMinLength))
        throwLength(XMLExcepts::ValueLengthLessMinimumLengthFacet, content, length, fMinLength);
    if ((defined & FACET_LENGTH) && length != static_cast<unsigned int>(fLength))
        throwLength(XMLExcepts::ValueLengthNotEqualLengthFacet, content, length, fLength);
}

void AbstractStringValidator::assignAdditionalFacet(const XMLCh* const key, const XMLCh* const)
{
    ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::InvalidFacetTag, key);
}

void AbstractStringValidator::inheritAdditionalFacet()
{
}

void AbstractStringValidator::checkAdditionalFacetConstraints() const
{
}

// The last step of a full check, after lengths and enumeration; it is not reached when a derived
// type asks with asBase.
void AbstractStringValidator::checkAdditionalFacet(const XMLCh* const) const
{
}

// A subclass that overrides this or normalizeContent needs the other to match, or checkEnumeration
// would compare a normalized text with one that is not.
void AbstractStringValidator::normalizeEnumeration()
{
}

void AbstractStringValidator::normalizeContent(XMLCh* const) const
{
}

} // namespace tolvar
