#include <tolvar/validators/schema/SubstitutionGroupComparator.hpp>

#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>

namespace tolvar {

namespace {

// The ids that mark particles other than element names.
bool isReservedURI(const unsigned int uriId)
{
    return uriId == XMLElementDecl::fgInvalidElemId || uriId == XMLElementDecl::fgPCDataElemId
        || uriId == XMLContentModel::gEpsilonFakeId || uriId == XMLContentModel::gEOCFakeId;
}

// Visits start, next(start), next(next(start)), ... until visit answers
// true (then true) or the chain ends or comes round again (then false).
// A cycle is found by a second walker at double speed; once they meet,
// the first goes round the cycle once more, so every member is visited
// before the walk gives up. Nothing is allocated.
template <class T, class TNext, class TVisit>
bool visitChain(T* const start, TNext next, TVisit visit)
{
    T* slow = start;
    T* fast = start;
    T* meeting = 0;
    while (slow) {
        if (visit(slow))
            return true;
        slow = next(slow);
        if (!meeting) {
            fast = fast ? next(fast) : 0;
            fast = fast ? next(fast) : 0;
            if (fast && fast == slow)
                meeting = slow;
        } else if (slow == meeting) {
            return false;
        }
    }
    return false;
}

ComplexTypeInfo* effectiveType(const SchemaElementDecl* const decl)
{
    return decl->getEffectiveTypeInfo();
}

// The simple type of a declaration, taken from its xsi:type's complex type
// when it has one.
DatatypeValidator* validatorOf(const SchemaElementDecl* const decl)
{
    const ComplexTypeInfo* const xsiType = decl->getXsiComplexTypeInfo();
    return xsiType ? xsiType->getDatatypeValidator() : decl->getDatatypeValidator();
}

const int kSubstitution = 1;
const int kRestriction = 4;

// Whether the types let the member stand for the head: blockSet is the
// head's block set, to which what the head's type blocks is added.
bool typesAllow(const SchemaElementDecl* const member, const SchemaElementDecl* const head, const int blockSet)
{
    const ComplexTypeInfo* const headType = effectiveType(head);
    const int blocking = blockSet | (headType ? headType->getBlockSet() : 0);
    ComplexTypeInfo* const memberType = effectiveType(member);
    if (!memberType) {
        const DatatypeValidator* const memberValidator = validatorOf(member);
        return !(memberValidator && memberValidator != validatorOf(head) && (blocking & kRestriction));
    }
    const int derivedBy = memberType->getDerivedBy();
    if (derivedBy & blocking)
        return false;
    // Up the base chain to the head's type, where no type may block the
    // way the member's type was derived, nor may a step be one the head
    // and its type block.
    bool blocked = false;
    visitChain(
        memberType, [](ComplexTypeInfo* const type) { return type->getBaseComplexTypeInfo(); },
        [&](ComplexTypeInfo* const type) {
            if (type == headType)
                return true;
            if ((type->getBlockSet() & derivedBy) || (type->getDerivedBy() & blocking)) {
                blocked = true;
                return true;
            }
            return false;
        });
    return !blocked;
}

} // namespace

bool SubstitutionGroupComparator::isEquivalentTo(QName* const anElement, QName* const exemplar)
{
    if (!anElement && !exemplar)
        return true;
    if (!anElement || !exemplar)
        return false;
    if (anElement->getURI() == exemplar->getURI()
        && XMLString::equals(anElement->getLocalPart(), exemplar->getLocalPart()))
        return true;
    if (!fGrammarResolver || !fStringPool)
        ThrowXML(RuntimeException, XMLExcepts::SubstitutionGroupComparatorNoGrammarResolver);

    const unsigned int uriId = anElement->getURI();
    if (isReservedURI(uriId) || !fStringPool->exists(uriId))
        return false;
    Grammar* const grammar = fGrammarResolver->getGrammar(fStringPool->getValueForId(uriId));
    if (!grammar || grammar->getGrammarType() != Grammar::SchemaGrammarType)
        return false;
    const SchemaElementDecl* const member = static_cast<const SchemaElementDecl*>(
        grammar->getElemDecl(uriId, anElement->getLocalPart(), 0, static_cast<unsigned int>(-1)));
    if (!member)
        return false;

    // The first head up the chain with the exemplar's name; a chain that
    // comes round again ends without one.
    SchemaElementDecl* head = 0;
    visitChain(
        member->getSubstitutionGroupHead(),
        [](SchemaElementDecl* const decl) { return decl->getSubstitutionGroupHead(); },
        [&](SchemaElementDecl* const decl) {
            if (decl->getURI() != exemplar->getURI()
                || !XMLString::equals(decl->getLocalPart(), exemplar->getLocalPart()))
                return false;
            head = decl;
            return true;
        });
    if (!head || (head->getBlockSet() & kSubstitution))
        return false;
    return typesAllow(member, head, head->getBlockSet());
}

bool SubstitutionGroupComparator::isEmptyNamespace(const unsigned int uriId) const
{
    return fStringPool && fStringPool->exists(uriId) && !*fStringPool->getValueForId(uriId);
}

bool SubstitutionGroupComparator::admits(const unsigned int uriId, const unsigned int wuri, const bool wother) const
{
    if (!wother)
        return uriId == wuri;
    // ##other excludes unqualified elements as well as its own namespace.
    return uriId != wuri && !isReservedURI(uriId) && !isEmptyNamespace(uriId);
}

bool SubstitutionGroupComparator::isAllowedByWildcard(
    SchemaGrammar* const pGrammar, QName* const element, const unsigned int wuri, const bool wother)
{
    const unsigned int uriId = element->getURI();
    if (admits(uriId, wuri, wother))
        return true;
    RefHash2KeysTableOf<ValueVectorOf<SchemaElementDecl*>>* const groups
        = pGrammar ? pGrammar->getValidSubstitutionGroups() : 0;
    if (!groups || !element->getLocalPart())
        return false;
    const ValueVectorOf<SchemaElementDecl*>* const members = groups->get(element->getLocalPart(), static_cast<int>(uriId));
    if (!members)
        return false;
    for (unsigned int index = 0; index < members->size(); ++index) {
        if (admits(members->elementAt(index)->getURI(), wuri, wother))
            return true;
    }
    return false;
}

} // namespace tolvar
