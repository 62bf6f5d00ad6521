// The conflict test of unique particle attribution: can two particles of
// a content model, each an element name or an element wildcard, match the
// same element? Wildcard kinds compare on their low four bits, so the lax
// and skip forms count as their base kind. An element name also conflicts
// with a wildcard that admits a member of its substitution group.
#ifndef TOLVAR_VALIDATORS_SCHEMA_TOLVARELEMENTWILDCARD_HPP
#define TOLVAR_VALIDATORS_SCHEMA_TOLVARELEMENTWILDCARD_HPP

#include <tolvar/validators/common/ContentSpecNode.hpp>

namespace tolvar {

class QName;
class SchemaGrammar;
class SubstitutionGroupComparator;

class TolvarElementWildcard {
public:
    // Two leaves conflict when either is equivalent to the other; a leaf
    // and a wildcard when the wildcard admits the leaf's namespace; two
    // wildcards when their namespaces intersect. A wildcard of the absent
    // namespace (known by the comparator's URI pool) meets no ##other.
    static bool conflict(SchemaGrammar* const pGrammar, const ContentSpecNode::NodeTypes type1, QName* const q1,
        const ContentSpecNode::NodeTypes type2, QName* const q2, SubstitutionGroupComparator* const comparator);

    static bool uriInWildcard(SchemaGrammar* const pGrammar, QName* const qname, const unsigned int wildcard,
        const ContentSpecNode::NodeTypes wtype, SubstitutionGroupComparator* const comparator);

    // By URI ids alone.
    static bool wildcardIntersect(const ContentSpecNode::NodeTypes t1, const unsigned int w1,
        const ContentSpecNode::NodeTypes t2, const unsigned int w2);

    TolvarElementWildcard() = delete;
};

} // namespace tolvar

#endif
