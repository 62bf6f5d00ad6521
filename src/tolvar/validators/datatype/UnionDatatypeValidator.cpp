/*
 * Validates a value against a list of member types, and restricts such a union by pattern and
 * enumeration. Restrictions form a chain through fBaseUnion; the member list and the matched
 * member are kept at its root and reached through rootUnion. checkContent first looks for a member
 * that accepts the value, then applies the patterns of all levels, and last the enumeration of the
 * level it was called on. An enumeration is either adopted or borrowed from the base, and
 * fEnumerationInherited decides who deletes it. Because levels point into their bases, a base must
 * outlive its restrictions.
 */
#include <tolvar/validators/datatype/UnionDatatypeValidator.hpp>

#include <tolvar/util/InvalidDatatypeFacetException.hpp>
#include <tolvar/util/InvalidDatatypeValueException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/AncestorStack.hpp>
#include <tolvar/validators/datatype/DecimalText.hpp>

namespace tolvar {

UnionDatatypeValidator::UnionDatatypeValidator(MemoryManager* const manager)
    : DatatypeValidator(0, 0, 0, Union, manager)
    , fEnumerationInherited(false)
    , fEnumeration(0)
    , fMemberTypeValidators(0)
    , fMatchedMemberType(0)
    , fBaseUnion(0)
{
}

UnionDatatypeValidator::UnionDatatypeValidator(RefVectorOf<DatatypeValidator>* const memberTypeValidators,
    const int finalSet, MemoryManager* const manager)
    : DatatypeValidator(0, 0, finalSet, Union, manager)
    , fEnumerationInherited(false)
    , fEnumeration(0)
    , fMemberTypeValidators(0)
    , fMatchedMemberType(0)
    , fBaseUnion(0)
{
    // The list is stored only after this check, and from then on the destructor deletes it.
    if (!memberTypeValidators)
        ThrowXML(InvalidDatatypeFacetException, XMLExcepts::NullMemberTypeValidatorsUnion);
    fMemberTypeValidators = memberTypeValidators;
}

UnionDatatypeValidator::UnionDatatypeValidator(DatatypeValidator* const baseValidator,
    RefHashTableOf<KVStringPair>* const facets, RefArrayVectorOf<XMLCh>* const enums, const int finalSet,
    MemoryManager* const manager)
    : DatatypeValidator(baseValidator, facets, finalSet, Union, manager)
    , fEnumerationInherited(false)
    , fEnumeration(0)
    , fMemberTypeValidators(0)
    , fMatchedMemberType(0)
    , fBaseUnion(dynamic_cast<UnionDatatypeValidator*>(baseValidator))
{
    // The cast above gives null both for a missing base and for one that is no union, so the
    // missing base must be ruled out before getType is called on it. The enumeration is adopted
    // even when construction fails, hence the delete before each throw.
    if (!baseValidator) {
        delete enums;
        ThrowXML(InvalidDatatypeFacetException, XMLExcepts::NullBaseValidatorUnion);
    }
    if (!fBaseUnion) {
        delete enums;
        const detail::DecimalText type(static_cast<int>(baseValidator->getType()));
        ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::UnionsBaseValidatorsTypeMustUnion, type.get());
    }
    // No destructor runs for an object whose constructor throws, so the handler repeats its
    // clean-up. init stores enums before anything in it can fail, so fEnumeration covers the
    // adopted list.
    try {
        init(baseValidator, facets, enums);
    } catch (...) {
        if (!fEnumerationInherited)
            delete fEnumeration;
        delete fMemberTypeValidators;
        throw;
    }
}

// A borrowed enumeration still belongs to a union further up the chain, and deleting it here would
// free it twice.
UnionDatatypeValidator::~UnionDatatypeValidator()
{
    if (!fEnumerationInherited)
        delete fEnumeration;
    delete fMemberTypeValidators;
}

DatatypeValidator* UnionDatatypeValidator::newInstance(RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums, const int finalSet, MemoryManager* const manager)
{
    return new (manager) UnionDatatypeValidator(this, facets, enums, finalSet, manager);
}

void UnionDatatypeValidator::init(DatatypeValidator* const baseValidator, RefHashTableOf<KVStringPair>* const facets,
    RefArrayVectorOf<XMLCh>* const enums)
{
    if (enums) {
        if (!fEnumerationInherited)
            delete fEnumeration;
        fEnumeration = enums;
        fEnumerationInherited = false;
        setFacetsDefined(FACET_ENUMERATION);
    }

    if (facets) {
        assignPatternFacetOnly();
        if ((getFacetsDefined() & FACET_ENUMERATION) && fEnumeration) {
            // Each listed value must be valid for the base, including the base's own enumeration:
            // under a base that lists 1, 2 and 3, a restriction listing 1 and 4 throws with 4 in
            // the message. These calls also record the accepting member at the root.
            for (unsigned int i = 0; i < fEnumeration->size(); ++i) {
                const XMLCh* const text = fEnumeration->elementAt(i);
                try {
                    baseValidator->validate(text);
                } catch (const XMLException&) {
                    ThrowXML1(InvalidDatatypeFacetException, XMLExcepts::ValueEnumerationMustFromValueSpace, text);
                }
            }
        }
    }

    // The pattern is not inherited: the base checks its own (checkContent).
    if ((baseValidator->getFacetsDefined() & FACET_ENUMERATION) && !(getFacetsDefined() & FACET_ENUMERATION)
        && fBaseUnion->fEnumeration) {
        // The list is shared, not copied. Setting the flag as well lets the next restriction
        // borrow it from this level.
        fEnumeration = fBaseUnion->fEnumeration;
        fEnumerationInherited = true;
        setFacetsDefined(FACET_ENUMERATION);
    }
}

UnionDatatypeValidator* UnionDatatypeValidator::rootUnion()
{
    UnionDatatypeValidator* walk = this;
    while (walk->fBaseUnion)
        walk = walk->fBaseUnion;
    return walk;
}

// The cast is harmless because the walk changes nothing.
const UnionDatatypeValidator* UnionDatatypeValidator::rootUnion() const
{
    return const_cast<UnionDatatypeValidator*>(this)->rootUnion();
}

// True only if each member is atomic. A union without a list gives false, an empty list true.
bool UnionDatatypeValidator::isAtomic() const
{
    const RefVectorOf<DatatypeValidator>* const members = rootUnion()->fMemberTypeValidators;
    if (!members)
        return false;
    for (unsigned int i = 0; i < members->size(); ++i) {
        if (!members->elementAt(i)->isAtomic())
            return false;
    }
    return true;
}

// Asks this level's own list, not the root's, so a restriction can be substituted by itself alone.
// A member that is a union searches its own members in turn.
bool UnionDatatypeValidator::isSubstitutableBy(const DatatypeValidator* const toCheck)
{
    if (toCheck == this)
        return true;
    if (!fMemberTypeValidators)
        return false;
    for (unsigned int i = 0; i < fMemberTypeValidators->size(); ++i) {
        if (fMemberTypeValidators->elementAt(i)->isSubstitutableBy(toCheck))
            return true;
    }
    return false;
}

void UnionDatatypeValidator::validate(const XMLCh* const content)
{
    checkContent(content, false);
}

void UnionDatatypeValidator::checkContent(const XMLCh* const value, const bool asBase)
{
    // A null value is treated as the empty text.
    const XMLCh* const content = value ? value : XMLUni::fgZeroLenString;
    // The root's members, then every level's pattern root first, walked in
    // a loop so that a long chain of restrictions cannot use up the stack.
    detail::AncestorStack<UnionDatatypeValidator> patterned(fMemoryManager);
    UnionDatatypeValidator* root = this;
    // Collects levels from this one upwards and leaves root at the last one, which has no base
    // union.
    for (UnionDatatypeValidator* level = this; level; level = level->fBaseUnion) {
        if ((level->fFacetsDefined & FACET_PATTERN) && level->fPattern)
            patterned.push(level);
        root = level;
    }

    // A member's refusal is only a miss: the next member is tried.
    RefVectorOf<DatatypeValidator>* const members = root->fMemberTypeValidators;
    // The first member to accept wins, so list order matters: with an integer type before a string
    // type, 12 matches the integer type and abc falls through to the string type.
    bool accepted = false;
    for (unsigned int i = 0; members && i < members->size() && !accepted; ++i) {
        DatatypeValidator* const member = members->elementAt(i);
        try {
            member->validate(content);
            // Recorded before the patterns and the enumeration are checked, so it is also set for
            // a value that they refuse.
            root->fMatchedMemberType = member;
            accepted = true;
        } catch (const XMLException&) {
        }
    }
    if (!accepted)
        ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueDoesNotMatchAnyMember, content);
    patterned.visitRootFirst([content](UnionDatatypeValidator* const level) { level->checkPattern(content); });
    if (asBase)
        return;

    // Only this level's list is consulted; a level without one of its own has already borrowed its
    // base's in init.
    if ((getFacetsDefined() & FACET_ENUMERATION) && fEnumeration) {
        // Through each member's own equality, whichever member took the value.
        RefVectorOf<DatatypeValidator>* const members = rootUnion()->fMemberTypeValidators;
        bool found = false;
        for (unsigned int i = 0; members && i < members->size() && !found; ++i) {
            DatatypeValidator* const member = members->elementAt(i);
            for (unsigned int j = 0; j < fEnumeration->size() && !found; ++j) {
                try {
                    // With a member that compares by number, 1 matches a listed 1.0 although the
                    // texts differ. A member that throws cannot compare this pair and counts as a
                    // miss.
                    found = member->compare(content, fEnumeration->elementAt(j)) == 0;
                } catch (const XMLException&) {
                }
            }
        }
        if (!found)
            ThrowXML1(InvalidDatatypeValueException, XMLExcepts::ValueNotEnumeration, content);
    }
}

int UnionDatatypeValidator::compare(const XMLCh* const value1, const XMLCh* const value2)
{
    RefVectorOf<DatatypeValidator>* const members = rootUnion()->fMemberTypeValidators;
    for (unsigned int i = 0; members && i < members->size(); ++i) {
        try {
            if (members->elementAt(i)->compare(value1, value2) == 0)
                return 0;
        } catch (const XMLException&) {
        }
    }
    // Means only that no member found the values equal; it gives no order between them.
    return -1;
}

} // namespace tolvar
