/*
 * Adds the whiteSpace facet to the string checks. assignAdditionalFacet reads the facet,
 * inheritAdditionalFacet takes it from the base type where it is absent, and
 * checkAdditionalFacetConstraints compares the two settings. They share fWhiteSpace and the
 * FACET_WHITESPACE flag, which tells a setting that was given or inherited from the PRESERVE
 * default. checkAdditionalFacet then tests a value against the setting and throws if the text does
 * not already conform.
 */
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeFacetException.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

namespace tolvar {

namespace {

// No tab, line feed or carriage return, no space first or last and no two
// in a row, in one pass (the empty text is collapsed).
bool isCollapsed(const XMLCh* p)
{
    if (!p)
        return true;
    if (*p == ' ')
        return false;
    // Starts as a non-space, so that the empty text passes the final test.
    XMLCh previous = 0;
    for (; *p; ++p) {
        const XMLCh ch = *p;
        // The comparison with the space comes first, so ordinary characters cost one test. For
        // "a", space, space, "b" the second space finds previous equal to a space and the text is
        // refused.
        if (ch <= ' ' && (ch == '\t' || ch == '\n' || ch == '\r' || (ch == ' ' && previous == ' ')))
            return false;
        previous = ch;
    }
    // Only the last character is still in doubt here: a single space at the end got through the
    // loop.
    return previous != ' ';
}

} // namespace

StringDatatypeValidator::StringDatatypeValidator(MemoryManager* const manager)
    : AbstractStringValidator(0, 0, 0, String, manager)
    , fWhiteSpace(PRESERVE)
{
}

StringDatatypeValidator::StringDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : AbstractStringValidator(baseValidator, facets, finalSet, String, manager)
    , fWhiteSpace(PRESERVE)
{
    // Runs after fWhiteSpace has received its default, so a setting stored during init is not
    // overwritten.
    init(enums);
}

StringDatatypeValidator::StringDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, const int finalSet, const ValidatorType type,
    MemoryManager* const manager)
    : AbstractStringValidator(baseValidator, facets, finalSet, type, manager)
    , fWhiteSpace(PRESERVE)
{
}

StringDatatypeValidator::~StringDatatypeValidator()
{
}

DatatypeValidator* StringDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) StringDatatypeValidator(this, facets, enums, finalSet, manager);
}

// Accepts the whiteSpace key alone; any other key throws. The flag is set last, so a refused value
// leaves both the field and the flag as they were.
void StringDatatypeValidator::assignAdditionalFacet(const XMLCh* const key, const XMLCh* const value)
{
    if (!XMLString::equals(key, SchemaSymbols::fgELT_WHITESPACE))
        ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::InvalidFacetTag, key);

    if (XMLString::equals(value, SchemaSymbols::fgWS_PRESERVE))
        fWhiteSpace = PRESERVE;
    else if (XMLString::equals(value, SchemaSymbols::fgWS_REPLACE))
        fWhiteSpace = REPLACE;
    else if (XMLString::equals(value, SchemaSymbols::fgWS_COLLAPSE))
        fWhiteSpace = COLLAPSE;
    else
        ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::ValueWhitespaceMustOnePreserveReplace, value);
    setFacetsDefined(FACET_WHITESPACE);
}

void StringDatatypeValidator::inheritAdditionalFacet()
{
    const DatatypeValidator* const base = getBaseValidator();
    // Setting the flag along with the value lets a further restriction of this type inherit it in
    // turn.
    if (base && (base->getFacetsDefined() & FACET_WHITESPACE) && !(getFacetsDefined() & FACET_WHITESPACE)) {
        fWhiteSpace = base->getWSFacet();
        setFacetsDefined(FACET_WHITESPACE);
    }
}

// A restriction may only tighten the facet, from PRESERVE through REPLACE to COLLAPSE. There is
// nothing to compare unless both types have the flag.
void StringDatatypeValidator::checkAdditionalFacetConstraints() const
{
    const DatatypeValidator* const base = getBaseValidator();
    if (!base || !(getFacetsDefined() & FACET_WHITESPACE) || !(base->getFacetsDefined() & FACET_WHITESPACE))
        return;

    const short own = getWSFacet();
    const short baseWS = base->getWSFacet();
    if (baseWS == COLLAPSE && own != COLLAPSE)
        ThrowXML(InvalidDatatypeFacetException, XMLExcepts::ErrorIfWhiteSpacePreserveReplaceBase);
    if (baseWS == REPLACE && own == PRESERVE)
        ThrowXML(InvalidDatatypeFacetException, XMLExcepts::ErrorIfWhiteSpacePreserveBaseWhiteSpace);
    // A fixed facet also forbids tightening: COLLAPSE over a base of REPLACE passes the two tests
    // above but throws here.
    if ((base->getFixed() & FACET_WHITESPACE) && own != baseWS)
        ThrowXML2(InvalidDatatypeFacetException, XMLExcepts::WhitespaceMustEqualBasesWhitespaceFixed,
            getWSstring(own), getWSstring(baseWS));
}

// A value that passed a pattern which admits no white space is replaced
// and collapsed already.
bool StringDatatypeValidator::patternsExcludeSpaces() const
{
    // One such pattern on any level is enough, because the value has to satisfy that level's
    // pattern as well.
    for (const DatatypeValidator* type = this; type; type = type->getBaseValidator()) {
        if ((type->getFacetsDefined() & FACET_PATTERN) && type->getPattern() && type->getPatternExcludesSpaces())
            return true;
    }
    return false;
}

void StringDatatypeValidator::checkAdditionalFacet(const XMLCh* const content) const
{
    // The walk up the base chain is the costliest test and so comes last.
    if (!(getFacetsDefined() & FACET_WHITESPACE) || fWhiteSpace == PRESERVE || patternsExcludeSpaces())
        return;
    if (fWhiteSpace == REPLACE && !XMLString::isWSReplaced(content))
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotWhitespaceReplaced, content);
    if (fWhiteSpace == COLLAPSE && !isCollapsed(content))
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotWhitespaceCollapsed, content);
}

// Every text is a string, so nothing is refused; subclasses override this to narrow the value
// space.
void StringDatatypeValidator::checkValueSpace(const XMLCh* const)
{
}

unsigned int StringDatatypeValidator::getLength(const XMLCh* const content) const
{
    return XMLString::stringLen(content);
}

} // namespace tolvar
