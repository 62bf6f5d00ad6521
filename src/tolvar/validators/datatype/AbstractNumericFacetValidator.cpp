/*
 * Builds the facets of a numeric type from its facet table, proves that they narrow the base type,
 * and then takes over what the type leaves open. init drives this in a fixed order: read, check
 * the type's own facets against each other, check them against the base, inherit. Bounds and
 * enumerations taken from the base are shared pointers marked by the inherited flags, so the base
 * must outlive the type. The remaining methods check a text against the base or along the chain of
 * ancestors that have patterns, with a shortcut for the integer pattern.
 */
#include <tolvar/validators/datatype/AbstractNumericFacetValidator.hpp>

#include <tolvar/util/InvalidDatatypeFacetException.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/NumberFormatException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/AncestorStack.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

namespace tolvar {

namespace {

[[noreturn]] void throwBoundPair(const XMLExcepts::Codes code, const XMLNumber* const own, const XMLNumber* const other)
{
    ThrowXML2(InvalidDatatypeFacetException, code, own->getFormattedString(), other->getFormattedString());
}

// r counts against a bound that asks for "at most" (or "at least", with
// the order turned round) when it is the wrong way or has no order.
// The pattern of the built-in integer types, which a loop matches faster
// than the expression does: an optional sign and at least one ASCII digit.
const XMLCh kIntegerPattern[] = { '[', '+', '\\', '-', ']', '?', '[', '0', '-', '9', ']', '+', 0 };

// Compares the spelling, not the meaning: an equivalent expression written otherwise, such as
// [0-9]+ with no sign part, answers false and goes to the regular expression. pattern must not be
// null.
bool isIntegerPattern(const XMLCh* pattern)
{
    const XMLCh* expected = kIntegerPattern;
    while (*expected && *pattern == *expected) {
        ++pattern;
        ++expected;
    }
    // Both texts must end together, so neither a shorter pattern nor one with something after the
    // final + passes.
    return !*expected && !*pattern;
}

bool isIntegerText(const XMLCh* text)
{
    if (*text == '+' || *text == '-')
        ++text;
    // A text that is empty or only a sign has no digit: "+" fails here, while "-07" goes on to the
    // loop and passes.
    if (!*text)
        return false;
    for (; *text; ++text) {
        // The cast covers both sides of the digit range in one test: '/' gives -1, which wraps to
        // a huge number, and 'a' gives 49, so both exceed 9.
        if (static_cast<unsigned int>(*text - '0') > 9)
            return false;
    }
    return true;
}

// r is an answer of compareValues for a left and a right value. For a minimum of 5 against a
// maximum of 3 it is 1, so the pair is refused; equal values give 0 and pass.
bool above(const int r)
{
    return r == 1 || r == AbstractNumericFacetValidator::INDETERMINATE;
}
bool below(const int r)
{
    return r == -1 || r == AbstractNumericFacetValidator::INDETERMINATE;
}

// A base of the same kind, whose bounds this type can compare with its
// own; a base of another kind only checks values its own way.
AbstractNumericFacetValidator* familyBase(DatatypeValidator* const base, const DatatypeValidator::ValidatorType type)
{
    // The type is compared first because a validator of another kind may still derive from this
    // class, yet its numbers could not be compared with the ones held here.
    if (!base || base->getType() != type)
        return 0;
    return dynamic_cast<AbstractNumericFacetValidator*>(base);
}

} // namespace

AbstractNumericFacetValidator::AbstractNumericFacetValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : DatatypeValidator(baseValidator, facets, finalSet, type, manager)
    , fMaxInclusiveInherited(false)
    , fMaxExclusiveInherited(false)
    , fMinInclusiveInherited(false)
    , fMinExclusiveInherited(false)
    , fEnumerationInherited(false)
    , fMaxInclusive(0)
    , fMaxExclusive(0)
    , fMinInclusive(0)
    , fMinExclusive(0)
    , fEnumeration(0)
    , fStrEnumeration(0)
    , fNumericBase(familyBase(baseValidator, type))
    , fPatternBase(0)
    , fForeignRoot(0)
{
    // The base is complete, so which of its ancestors can refuse a value
    // is known now and never changes.
    if (const AbstractNumericFacetValidator* const base = fNumericBase) {
        // The flag alone is not enough: the users of fPatternBase read the pattern's text, so an
        // ancestor joins the chain only when it really has one.
        const bool basePattern = (base->fFacetsDefined & FACET_PATTERN) && base->fPattern;
        // Links to the nearest ancestor with a pattern and skips those without. If A has a
        // pattern, B derives from A without one and C derives from B, then C links straight to A.
        fPatternBase = basePattern ? fNumericBase : base->fPatternBase;
        fForeignRoot = base->fForeignRoot;
    } else {
        // Either a base of another kind, which must check texts by its own rules, or null when
        // there is no base. Types derived from this one copy the pointer, so they reach it in one
        // step.
        fForeignRoot = baseValidator;
    }
}

// Frees only what this type made; an inherited value belongs to an ancestor and would otherwise be
// deleted twice. It also runs when a derived class's constructor throws, which is why each pointer
// starts as null.
AbstractNumericFacetValidator::~AbstractNumericFacetValidator()
{
    if (!fMaxInclusiveInherited)
        delete fMaxInclusive;
    if (!fMaxExclusiveInherited)
        delete fMaxExclusive;
    if (!fMinInclusiveInherited)
        delete fMinInclusive;
    if (!fMinExclusiveInherited)
        delete fMinExclusive;
    // An inherited enumeration implies that init got no strings of its own, so fStrEnumeration is
    // null then and skipping it loses nothing.
    if (!fEnumerationInherited) {
        delete fEnumeration;
        delete fStrEnumeration;
    }
}

RefArrayVectorOf<XMLCh>* AbstractNumericFacetValidator::getEnumString() const
{
    // inheritFacet shares only the parsed values, not the strings, so the request climbs to the
    // type that declared them.
    if (fEnumerationInherited && fBaseValidator)
        return fBaseValidator->getEnumString();
    return fStrEnumeration;
}

// Takes ownership of enums, which may be null. The inherit step must come last: it sets the same
// facet flags, and the checks before it would then take the base's bounds for the type's own.
void AbstractNumericFacetValidator::init(RefArrayVectorOf<XMLCh>* const enums)
{
    // Stored before anything can throw, so that the destructor frees the strings if a later step
    // fails.
    fStrEnumeration = enums;
    if (enums)
        setFacetsDefined(FACET_ENUMERATION);
    assignFacet();
    inspectFacet();
    inspectFacetBase();
    inheritFacet();
}

void AbstractNumericFacetValidator::assignFacet()
{
    if (!fFacets)
        return;

    // The table yields the facets in no useful order, so each is handled alone here, and
    // comparisons between them wait for inspectFacet.
    RefHashTableOfEnumerator<KVStringPair> facets(fFacets);
    while (facets.hasMoreElements()) {
        const KVStringPair& pair = facets.nextElement();
        const XMLCh* const key = pair.getKey();
        const XMLCh* const value = pair.getValue();

        if (XMLString::equals(key, SchemaSymbols::fgELT_PATTERN)) {
            setPattern(value);
            if (fPattern)
                setFacetsDefined(FACET_PATTERN);
        } else if (XMLString::equals(key, SchemaSymbols::fgELT_MAXINCLUSIVE)) {
            // A bound that is no number is a fault of the schema, so the number error becomes a
            // facet error that names the facet and shows its text.
            try {
                setMaxInclusive(value);
            } catch (const NumberFormatException&) {
                ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::MaxInclusiveInvalid, value);
            }
            // Set only after the value is stored: a set flag promises the later steps a bound they
            // can use without a null check.
            setFacetsDefined(FACET_MAXINCLUSIVE);
        } else if (XMLString::equals(key, SchemaSymbols::fgELT_MAXEXCLUSIVE)) {
            try {
                setMaxExclusive(value);
            } catch (const NumberFormatException&) {
                ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::MaxExclusiveInvalid, value);
            }
            setFacetsDefined(FACET_MAXEXCLUSIVE);
        } else if (XMLString::equals(key, SchemaSymbols::fgELT_MININCLUSIVE)) {
            try {
                setMinInclusive(value);
            } catch (const NumberFormatException&) {
                ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::MinInclusiveInvalid, value);
            }
            setFacetsDefined(FACET_MININCLUSIVE);
        } else if (XMLString::equals(key, SchemaSymbols::fgELT_MINEXCLUSIVE)) {
            try {
                setMinExclusive(value);
            } catch (const NumberFormatException&) {
                ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::MinExclusiveInvalid, value);
            }
            setFacetsDefined(FACET_MINEXCLUSIVE);
        } else if (XMLString::equals(key, SchemaSymbols::fgATT_FIXED)) {
            assignFixedFacet(value);
        } else {
            // Keys not known here go to the derived class, which decides whether they are facets
            // of its own.
            assignAdditionalFacet(key, value);
        }
    }
}

// Equal bounds pass: a type whose only value is the bound is allowed.
void AbstractNumericFacetValidator::inspectFacet()
{
    // At this point the flags cover only what the type itself declares. A clash between its own
    // bound and the opposite bound of the base is found in inspectFacetBase.
    const int defined = fFacetsDefined;
    if (!defined)
        return;

    const bool maxInclusive = defined & FACET_MAXINCLUSIVE;
    const bool maxExclusive = defined & FACET_MAXEXCLUSIVE;
    const bool minInclusive = defined & FACET_MININCLUSIVE;
    const bool minExclusive = defined & FACET_MINEXCLUSIVE;

    if (maxInclusive && maxExclusive)
        ThrowXML(InvalidDatatypeFacetException, XMLExcepts::ErrorBothMaxInclusiveMaxExclusiveSpecifiedSame);
    if (minInclusive && minExclusive)
        ThrowXML(InvalidDatatypeFacetException, XMLExcepts::ErrorBothMinInclusiveMinExclusiveSpecifiedSame);
    // The minimum stands on the left, so an answer of 1 means the range is turned round. A pair
    // without an order is refused too, since no range can be formed from it.
    if (maxInclusive && minInclusive && above(compareValues(fMinInclusive, fMaxInclusive)))
        throwBoundPair(XMLExcepts::MaxInclusiveValueMustGreaterMinInclusiveValue, fMaxInclusive, fMinInclusive);
    if (maxExclusive && minExclusive && above(compareValues(fMinExclusive, fMaxExclusive)))
        throwBoundPair(XMLExcepts::MaxExclusiveValueMustGreaterMinExclusiveValue, fMaxExclusive, fMinExclusive);
    // Where one side is exclusive the minimum must be strictly smaller: minExclusive 5 with
    // maxInclusive 5 compares as 0 and is refused, because no value is above 5 and at most 5.
    if (maxInclusive && minExclusive && compareValues(fMinExclusive, fMaxInclusive) != -1)
        throwBoundPair(XMLExcepts::MaxInclusiveValueMustGreaterMinExclusiveValue, fMaxInclusive, fMinExclusive);
    if (maxExclusive && minInclusive && compareValues(fMinInclusive, fMaxExclusive) != -1)
        throwBoundPair(XMLExcepts::MaxExclusiveValueMustGreaterMinInclusiveValue, fMaxExclusive, fMinInclusive);
    checkAdditionalFacetConstraints();
}

// Looks only at the direct base. Since inheritFacet has already run there, the base carries the
// bounds of its ancestors as well, and one step covers the numeric chain.
void AbstractNumericFacetValidator::inspectFacetBase()
{
    if (!fBaseValidator || (!fFacetsDefined && !fEnumeration))
        return;

    // Bounds can be compared only with a base of the same kind; for another kind the checks after
    // this block, made through the base's own validation, still apply.
    if (const AbstractNumericFacetValidator* const base = fNumericBase) {
        const int own = fFacetsDefined;
        const int baseDefined = base->fFacetsDefined;
        const int baseFixed = base->fFixed;

        // Each own bound is held against all four possible bounds of the base. With a base of 0 to
        // 100 inclusive, an own maximum of 120 fails against the base's maximum and one of -5
        // against its minimum.
        if (own & FACET_MAXINCLUSIVE) {
            if (baseDefined & FACET_MAXINCLUSIVE) {
                const int r = compareValues(fMaxInclusive, base->fMaxInclusive);
                // A fixed bound may be repeated but not changed. This comes before the range test,
                // so a larger value is reported as breaking the fixed facet.
                if ((baseFixed & FACET_MAXINCLUSIVE) && r != 0)
                    throwBoundPair(XMLExcepts::MaxInclusiveMustEqualBasesMaxInclusiveFixed, fMaxInclusive,
                        base->fMaxInclusive);
                if (above(r))
                    throwBoundPair(XMLExcepts::MaxInclusiveValueMustLessEqualBases, fMaxInclusive, base->fMaxInclusive);
            }
            // Equality is refused here: a base with maxExclusive 100 does not contain 100, so the
            // type may not include it.
            if ((baseDefined & FACET_MAXEXCLUSIVE) && compareValues(fMaxInclusive, base->fMaxExclusive) != -1)
                throwBoundPair(XMLExcepts::MaxInclusiveValueMustLessBasesMaxExclusive, fMaxInclusive, base->fMaxExclusive);
            if ((baseDefined & FACET_MININCLUSIVE) && below(compareValues(fMaxInclusive, base->fMinInclusive)))
                throwBoundPair(XMLExcepts::MaxInclusiveValueMustGreaterEqualBases, fMaxInclusive, base->fMinInclusive);
            if ((baseDefined & FACET_MINEXCLUSIVE) && compareValues(fMaxInclusive, base->fMinExclusive) != 1)
                throwBoundPair(
                    XMLExcepts::MaxInclusiveValueMustGreaterBasesMinExclusive, fMaxInclusive, base->fMinExclusive);
        }

        if (own & FACET_MAXEXCLUSIVE) {
            if (baseDefined & FACET_MAXEXCLUSIVE) {
                const int r = compareValues(fMaxExclusive, base->fMaxExclusive);
                if ((baseFixed & FACET_MAXEXCLUSIVE) && r != 0)
                    throwBoundPair(XMLExcepts::MaxExclusiveMustEqualBasesMaxExclusiveFixed, fMaxExclusive,
                        base->fMaxExclusive);
                if (above(r))
                    throwBoundPair(XMLExcepts::MaxExclusiveValueMustLessEqualBases, fMaxExclusive, base->fMaxExclusive);
                // A bound equal to the base's needs no check of its own.
                if (r != 0)
                    checkBaseValueSpace(fMaxExclusive, XMLExcepts::MaxExclusiveValueMustFromBasesValue);
            } else {
                // Without a maxExclusive in the base there is no equal bound to excuse, so the
                // value must belong to the base.
                checkBaseValueSpace(fMaxExclusive, XMLExcepts::MaxExclusiveValueMustFromBasesValue);
            }
            // Equality passes: below 100 is a narrower range than the base's up to 100.
            if ((baseDefined & FACET_MAXINCLUSIVE) && above(compareValues(fMaxExclusive, base->fMaxInclusive)))
                throwBoundPair(XMLExcepts::MaxExclusiveValueMustLessEqualBases2, fMaxExclusive, base->fMaxInclusive);
            if ((baseDefined & FACET_MINEXCLUSIVE) && compareValues(fMaxExclusive, base->fMinExclusive) != 1)
                throwBoundPair(
                    XMLExcepts::MaxExclusiveValueMustGreaterBasesMinExclusive, fMaxExclusive, base->fMinExclusive);
            // An exclusive maximum equal to the base's minimum would leave no values, so it must
            // be strictly greater.
            if ((baseDefined & FACET_MININCLUSIVE) && compareValues(fMaxExclusive, base->fMinInclusive) != 1)
                throwBoundPair(
                    XMLExcepts::MaxExclusiveValueMustGreaterBasesMinInclusive, fMaxExclusive, base->fMinInclusive);
        }

        // The mirror image of the maxExclusive block, with below in place of above for the base's
        // lower bounds.
        if (own & FACET_MINEXCLUSIVE) {
            if (baseDefined & FACET_MINEXCLUSIVE) {
                const int r = compareValues(fMinExclusive, base->fMinExclusive);
                if ((baseFixed & FACET_MINEXCLUSIVE) && r != 0)
                    throwBoundPair(XMLExcepts::MinExclusiveMustEqualBasesMinExclusiveFixed, fMinExclusive,
                        base->fMinExclusive);
                if (below(r))
                    throwBoundPair(
                        XMLExcepts::MinExclusiveValueMustGreaterBasesMinExclusive, fMinExclusive, base->fMinExclusive);
                if (r != 0)
                    checkBaseValueSpace(fMinExclusive, XMLExcepts::MinExclusiveValueMustFromBasesValue);
            } else {
                checkBaseValueSpace(fMinExclusive, XMLExcepts::MinExclusiveValueMustFromBasesValue);
            }
            if ((baseDefined & FACET_MAXINCLUSIVE) && above(compareValues(fMinExclusive, base->fMaxInclusive)))
                throwBoundPair(XMLExcepts::MinExclusiveValueMustLessEqualBases, fMinExclusive, base->fMaxInclusive);
            // Equality passes here as well: above 0 lies within a base that starts at 0 inclusive.
            if ((baseDefined & FACET_MININCLUSIVE) && below(compareValues(fMinExclusive, base->fMinInclusive)))
                throwBoundPair(
                    XMLExcepts::MinExclusiveValueMustGreaterBasesMinInclusive, fMinExclusive, base->fMinInclusive);
            if ((baseDefined & FACET_MAXEXCLUSIVE) && compareValues(fMinExclusive, base->fMaxExclusive) != -1)
                throwBoundPair(XMLExcepts::MinExclusiveValueMustLessBasesMaxExclusive, fMinExclusive, base->fMaxExclusive);
        }

        // The base value check for this bound waits until the end of the method, as it does for
        // maxInclusive, because it is also needed when the base is of another kind.
        if (own & FACET_MININCLUSIVE) {
            if (baseDefined & FACET_MININCLUSIVE) {
                const int r = compareValues(fMinInclusive, base->fMinInclusive);
                if ((baseFixed & FACET_MININCLUSIVE) && r != 0)
                    throwBoundPair(XMLExcepts::MinInclusiveMustEqualBasesMinInclusiveFixed, fMinInclusive,
                        base->fMinInclusive);
                if (below(r))
                    throwBoundPair(
                        XMLExcepts::MinInclusiveValueMustGreaterEqualBases, fMinInclusive, base->fMinInclusive);
            }
            if ((baseDefined & FACET_MAXINCLUSIVE) && above(compareValues(fMinInclusive, base->fMaxInclusive)))
                throwBoundPair(XMLExcepts::MinInclusiveValueMustLessEqualBases, fMinInclusive, base->fMaxInclusive);
            if ((baseDefined & FACET_MINEXCLUSIVE) && compareValues(fMinInclusive, base->fMinExclusive) != 1)
                throwBoundPair(
                    XMLExcepts::MinInclusiveValueMustGreaterBasesMinExclusive, fMinInclusive, base->fMinExclusive);
            if ((baseDefined & FACET_MAXEXCLUSIVE) && compareValues(fMinInclusive, base->fMaxExclusive) != -1)
                throwBoundPair(XMLExcepts::MinInclusiveValueMustLessBasesMaxExclusive, fMinInclusive, base->fMaxExclusive);
        }
    }

    checkAdditionalFacetConstraintsBase();
    if ((fFacetsDefined & FACET_ENUMERATION) && fStrEnumeration)
        setEnumeration();
    // An inclusive bound is itself a value of the type, so the base must accept it. Being in range
    // is not enough: a pattern in the base may still refuse it.
    if (fFacetsDefined & FACET_MAXINCLUSIVE)
        checkBaseValueSpace(fMaxInclusive, XMLExcepts::MaxInclusiveValueMustFromBasesValue);
    if (fFacetsDefined & FACET_MININCLUSIVE)
        checkBaseValueSpace(fMinInclusive, XMLExcepts::MinInclusiveValueMustFromBasesValue);
}

// Copies pointers, not values, and sets the facet flags as if the type had declared the facets
// itself. Types derived later can therefore compare with this one without climbing further.
void AbstractNumericFacetValidator::inheritFacet()
{
    const AbstractNumericFacetValidator* const base = fNumericBase;
    if (!base)
        return;

    // Taken before any flag is added below, so that each decision rests on what the type declared
    // and not on what was just inherited.
    const int own = fFacetsDefined;
    const int baseDefined = base->fFacetsDefined;

    if ((baseDefined & FACET_ENUMERATION) && !(own & FACET_ENUMERATION)) {
        fEnumeration = base->fEnumeration;
        fEnumerationInherited = true;
        setFacetsDefined(FACET_ENUMERATION);
    }
    // An own bound of either sort replaces both sorts of the base on that side. With maxInclusive
    // 100 in the base and an own maxExclusive 50, taking over the 100 would leave the type with
    // two maxima.
    const bool ownMax = own & (FACET_MAXINCLUSIVE | FACET_MAXEXCLUSIVE);
    const bool ownMin = own & (FACET_MININCLUSIVE | FACET_MINEXCLUSIVE);
    if ((baseDefined & FACET_MAXINCLUSIVE) && !ownMax) {
        fMaxInclusive = base->fMaxInclusive;
        // The flag keeps the destructor and storeMaxInclusive from deleting a number that the base
        // owns; pointer and flag must change together.
        fMaxInclusiveInherited = true;
        setFacetsDefined(FACET_MAXINCLUSIVE);
    }
    if ((baseDefined & FACET_MAXEXCLUSIVE) && !ownMax) {
        fMaxExclusive = base->fMaxExclusive;
        fMaxExclusiveInherited = true;
        setFacetsDefined(FACET_MAXEXCLUSIVE);
    }
    if ((baseDefined & FACET_MININCLUSIVE) && !ownMin) {
        fMinInclusive = base->fMinInclusive;
        fMinInclusiveInherited = true;
        setFacetsDefined(FACET_MININCLUSIVE);
    }
    if ((baseDefined & FACET_MINEXCLUSIVE) && !ownMin) {
        fMinExclusive = base->fMinExclusive;
        fMinExclusiveInherited = true;
        setFacetsDefined(FACET_MINEXCLUSIVE);
    }
    inheritAdditionalFacet();
    setFixed(base->fFixed);
}

// Tells whether the base accepts the bound as a value. Any XMLException, be it from a pattern, a
// range or the number's form, is turned into the facet error given by code.
void AbstractNumericFacetValidator::checkBaseValueSpace(const XMLNumber* const value, const XMLExcepts::Codes code)
{
    try {
        checkBaseContent(value->getRawData());
    } catch (const XMLException&) {
        ThrowXML1(InvalidDatatypeFacetException, code, value->getRawData());
    }
}

// Asks the direct base only. A numeric base is entered through checkContent, another kind through
// its public validate, and without a base every text passes.
void AbstractNumericFacetValidator::checkBaseContent(const XMLCh* const content)
{
    if (fNumericBase)
        fNumericBase->checkContent(content, false);
    else if (fBaseValidator)
        fBaseValidator->validate(content);
}

// Applies the ancestors' restrictions on the text but not the type's own pattern, which the chain
// does not include. Numeric bounds need no walk, as inheritFacet has brought them down already.
void AbstractNumericFacetValidator::checkBaseChain(const XMLCh* const content)
{
    if (fForeignRoot)
        fForeignRoot->validate(content);
    if (!fPatternBase)
        return;

    detail::AncestorStack<AbstractNumericFacetValidator> ancestors(fMemoryManager);
    // The links lead from the type towards the root, while the checks must run from the root down,
    // so that the oldest pattern a text breaks is the one reported. The stack turns the order
    // round without recursion.
    for (AbstractNumericFacetValidator* ancestor = fPatternBase; ancestor; ancestor = ancestor->fPatternBase)
        ancestors.push(ancestor);
    ancestors.visitRootFirst(
        [content](AbstractNumericFacetValidator* const ancestor) { ancestor->checkOwnPattern(content); });
}

// Needs a pattern: fPattern is read without a null check. The shortcut throws an error of its own
// that carries the text and the pattern.
void AbstractNumericFacetValidator::matchOwnPattern(const XMLCh* const content)
{
    if (!isIntegerPattern(fPattern)) {
        checkPattern(content);
        return;
    }
    // A null text counts as empty, which has no digit and so ends in the error below.
    const XMLCh* const text = content ? content : XMLUni::fgZeroLenString;
    if (!isIntegerText(text))
        ThrowXML2(InvalidDatatypeValueException, XMLExcepts::ValueDoesNotMatchRegularExpression, text, fPattern);
}

// Answers true when no check on the text goes beyond the integer form. True with hasPattern false
// means there is no pattern at all, so a caller has to read both. After false, hasPattern says
// nothing reliable: it may have been set before another pattern was met.
bool AbstractNumericFacetValidator::patternsAreInteger(bool& hasPattern) const
{
    hasPattern = false;
    // What a base of another kind demands of a text cannot be told from patterns, so the shortcut
    // is given up.
    if (fForeignRoot)
        return false;
    if ((fFacetsDefined & FACET_PATTERN) && fPattern) {
        if (!isIntegerPattern(fPattern))
            return false;
        hasPattern = true;
    }
    // The constructor links only ancestors that have a pattern, so none of these is null.
    for (const AbstractNumericFacetValidator* a = fPatternBase; a; a = a->fPatternBase) {
        if (!isIntegerPattern(a->fPattern))
            return false;
        hasPattern = true;
    }
    return true;
}

// Takes ownership of value and drops the old bound unless the base owns it. Passing the pointer
// already held would delete it and then keep it. The facet flag is left alone; assignFacet sets
// it.
void AbstractNumericFacetValidator::storeMaxInclusive(XMLNumber* const value)
{
    if (!fMaxInclusiveInherited)
        delete fMaxInclusive;
    fMaxInclusive = value;
    fMaxInclusiveInherited = false;
}

void AbstractNumericFacetValidator::storeMaxExclusive(XMLNumber* const value)
{
    if (!fMaxExclusiveInherited)
        delete fMaxExclusive;
    fMaxExclusive = value;
    // From here on the number is this type's own, so the destructor must free it.
    fMaxExclusiveInherited = false;
}

void AbstractNumericFacetValidator::storeMinInclusive(XMLNumber* const value)
{
    // An inherited minimum is only let go of, since the base and other types derived from it may
    // still use it.
    if (!fMinInclusiveInherited)
        delete fMinInclusive;
    fMinInclusive = value;
    fMinInclusiveInherited = false;
}

void AbstractNumericFacetValidator::storeMinExclusive(XMLNumber* const value)
{
    // The same ownership rule holds for each of the four bounds, and every one has its own flag
    // because a type may inherit one side and declare the other.
    if (!fMinExclusiveInherited)
        delete fMinExclusive;
    fMinExclusive = value;
    fMinExclusiveInherited = false;
}

} // namespace tolvar
