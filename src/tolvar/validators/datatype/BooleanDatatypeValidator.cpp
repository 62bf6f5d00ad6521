/*
 * Checks a text against the patterns of a whole chain of boolean restrictions and then against the
 * four lexical forms. Validation enters through validate, and checkContent gathers the levels that
 * have a pattern, lets a base of another class check first, and runs the patterns from the root
 * down. The forms are tested once, at the end, and not per level. Comparison skips all of this and
 * looks only at the truth value of each text.
 */
#include <tolvar/validators/datatype/BooleanDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeFacetException.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/AncestorStack.hpp>
#include <tolvar/validators/schema/SchemaSymbols.hpp>

namespace tolvar {

namespace {

// The lexical forms, in the order they are tried.
constexpr unsigned int kBooleanValueCount = 4;
// truthOf relies on this order: indexes 0 and 2 are the false forms, 1 and 3 the true ones.
// Reordering the rows means changing its test too.
const XMLCh BooleanValueSpace[kBooleanValueCount][32] = {
    { 'f', 'a', 'l', 's', 'e', 0 },
    { 't', 'r', 'u', 'e', 0 },
    { '0', 0 },
    { '1', 0 },
};

// 0 for false, 1 for true, -1 for any other text.
int truthOf(const XMLCh* const text)
{
    for (unsigned int i = 0; i < kBooleanValueCount; ++i) {
        // The match is exact, so "TRUE" or " true" yields -1; white space is not trimmed here.
        if (XMLString::equals(text, BooleanValueSpace[i]))
            return i == 0 || i == 2 ? 0 : 1;
    }
    return -1;
}

} // namespace

BooleanDatatypeValidator::BooleanDatatypeValidator(MemoryManager* const manager)
    : DatatypeValidator(0, 0, 0, Boolean, manager)
    , fBooleanBase(0)
{
}

BooleanDatatypeValidator::BooleanDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : DatatypeValidator(baseValidator, facets, finalSet, Boolean, manager)
    , fBooleanBase(dynamic_cast<BooleanDatatypeValidator*>(baseValidator))
{
    // Enumerations are never taken, with or without facets.
    const bool enumerated = enums != 0;
    // Ownership came with the call, so the list is freed before any return or throw; the flag
    // above remembers that there was one. Without a facet table the list is dropped silently, with
    // one it is an error. On a throw the finished base part is destroyed and frees the facet
    // table.
    delete enums;
    if (!facets)
        return;
    if (enumerated)
        ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::InvalidFacetTag, SchemaSymbols::fgELT_ENUMERATION);
    assignPatternFacetOnly();
}

BooleanDatatypeValidator::~BooleanDatatypeValidator()
{
}

DatatypeValidator* BooleanDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) BooleanDatatypeValidator(this, facets, enums, finalSet, manager);
}

void BooleanDatatypeValidator::validate(const XMLCh* const content)
{
    checkContent(content, false);
}

void BooleanDatatypeValidator::checkContent(const XMLCh* const value, const bool asBase)
{
    const XMLCh* const content = value ? value : XMLUni::fgZeroLenString;
    // Every level's pattern root first, walked in a loop so that a long
    // chain of restrictions cannot use up the stack.
    detail::AncestorStack<BooleanDatatypeValidator> patterned(fMemoryManager);
    BooleanDatatypeValidator* root = this;
    // Climbs from this type to the last boolean one. If B restricts A and both have patterns, B is
    // pushed before A, so A's pattern is checked first and a text failing both is reported against
    // A's.
    for (BooleanDatatypeValidator* level = this; level; level = level->fBooleanBase) {
        if ((level->fFacetsDefined & FACET_PATTERN) && level->fPattern)
            patterned.push(level);
        root = level;
    }
    // The climb stops where the base is null or not a boolean validator; only in the second case
    // is there a base left to ask.
    if (root->fBaseValidator)
        root->fBaseValidator->validate(content);
    patterned.visitRootFirst([content](BooleanDatatypeValidator* const level) { level->checkPattern(content); });
    if (asBase)
        return;
    if (truthOf(content) < 0)
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotEnumeration, content);
}

int BooleanDatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    const int left = truthOf(value1);
    // A text that is no boolean equals nothing, not even itself: "maybe" against "maybe" gives 1,
    // while "1" against "true" gives 0.
    if (left < 0)
        return 1;
    return truthOf(value2) == left ? 0 : 1;
}

} // namespace tolvar
