/*
 * Answers whether two particles can match the same element by sorting the pair into name against
 * name, name against wildcard, and wildcard against wildcard. Names go to the comparator, which
 * knows substitution groups; wildcards are compared by kind and URI id. It holds no state.
 */
#include <tolvar/validators/schema/TolvarElementWildcard.hpp>

#include <tolvar/util/QName.hpp>
#include <tolvar/validators/schema/SubstitutionGroupComparator.hpp>

namespace tolvar {

namespace {

int kindOf(const ContentSpecNode::NodeTypes type)
{
    return type & 0x0F;
}

} // namespace

bool TolvarElementWildcard::conflict(SchemaGrammar* const pGrammar, const ContentSpecNode::NodeTypes type1,
    QName* const q1, const ContentSpecNode::NodeTypes type2, QName* const q2,
    SubstitutionGroupComparator* const comparator)
{
    // Equivalence is one-sided, since a member may stand for its head but not the reverse, so both
    // orders are asked.
    if (type1 == ContentSpecNode::Leaf && type2 == ContentSpecNode::Leaf)
        return comparator->isEquivalentTo(q1, q2) || comparator->isEquivalentTo(q2, q1);
    if (type1 == ContentSpecNode::Leaf)
        return uriInWildcard(pGrammar, q1, q2->getURI(), type2, comparator);
    if (type2 == ContentSpecNode::Leaf)
        return uriInWildcard(pGrammar, q2, q1->getURI(), type1, comparator);
    // ##other excludes unqualified elements, which are all that a wildcard
    // of the absent namespace admits.
    const int kind1 = kindOf(type1);
    const int kind2 = kindOf(type2);
    // This must come before wildcardIntersect, which compares ids only: a wildcard of the absent
    // namespace with id 1 and an any-other wildcard with id 5 would differ there and count as a
    // conflict.
    if ((kind1 == ContentSpecNode::AnyNamespace && kind2 == ContentSpecNode::AnyOther
            && comparator->isEmptyNamespace(q1->getURI()))
        || (kind2 == ContentSpecNode::AnyNamespace && kind1 == ContentSpecNode::AnyOther
            && comparator->isEmptyNamespace(q2->getURI())))
        return false;
    return wildcardIntersect(type1, q1->getURI(), type2, q2->getURI());
}

bool TolvarElementWildcard::uriInWildcard(SchemaGrammar* const pGrammar, QName* const qname,
    const unsigned int wildcard, const ContentSpecNode::NodeTypes wtype, SubstitutionGroupComparator* const comparator)
{
    switch (kindOf(wtype)) {
    case ContentSpecNode::Any:
        return true;
    case ContentSpecNode::AnyOther:
        return comparator->isAllowedByWildcard(pGrammar, qname, wildcard, true);
    case ContentSpecNode::AnyNamespace:
        return comparator->isAllowedByWildcard(pGrammar, qname, wildcard, false);
    default:
        return false;
    }
}

bool TolvarElementWildcard::wildcardIntersect(const ContentSpecNode::NodeTypes t1, const unsigned int w1,
    const ContentSpecNode::NodeTypes t2, const unsigned int w2)
{
    const int kind1 = kindOf(t1);
    const int kind2 = kindOf(t2);
    if (kind1 == ContentSpecNode::Any || kind2 == ContentSpecNode::Any)
        return true;
    if (kind1 == ContentSpecNode::AnyNamespace && kind2 == ContentSpecNode::AnyNamespace)
        return w1 == w2;
    // Each excludes a single namespace beside the absent one, so others are left to both.
    if (kind1 == ContentSpecNode::AnyOther && kind2 == ContentSpecNode::AnyOther)
        return true;
    // A wildcard of namespace 3 shares nothing with one that excludes 3, but does with one that
    // excludes 5.
    if ((kind1 == ContentSpecNode::AnyNamespace && kind2 == ContentSpecNode::AnyOther)
        || (kind1 == ContentSpecNode::AnyOther && kind2 == ContentSpecNode::AnyNamespace))
        return w1 != w2;
    return false;
}

} // namespace tolvar
