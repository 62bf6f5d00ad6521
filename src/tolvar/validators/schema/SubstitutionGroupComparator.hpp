// Decides whether an element may stand where another is expected: the
// same name, or a member of the other's substitution group in the schema
// grammar of its namespace. Made on the stack by its users; it owns
// neither the resolver nor the URI pool.
//
// Until schema grammars exist, no element is a member of a substitution
// group: only the name rules answer.
#ifndef TOLVAR_VALIDATORS_SCHEMA_SUBSTITUTIONGROUPCOMPARATOR_HPP
#define TOLVAR_VALIDATORS_SCHEMA_SUBSTITUTIONGROUPCOMPARATOR_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class GrammarResolver;
class QName;
class SchemaGrammar;
class XMLStringPool;

class SubstitutionGroupComparator : public XMemory {
public:
    SubstitutionGroupComparator(GrammarResolver* const pGrammarResolver, XMLStringPool* const pStringPool)
        : fGrammarResolver(pGrammarResolver)
        , fStringPool(pStringPool)
    {
    }

    // Two nulls are equivalent, one null is not; equal local parts and URI
    // ids are. Names that differ need the resolver and the URI pool
    // (RuntimeException without them); a reserved URI id never substitutes.
    bool isEquivalentTo(QName* const anElement, QName* const exemplar);

    // Whether a wildcard admits the element: an any-namespace wildcard
    // (wother false) its own namespace, an any-other one (wother true)
    // every namespace but its own and no reserved id.
    bool isAllowedByWildcard(SchemaGrammar* const pGrammar, QName* const element, const unsigned int wuri,
        const bool wother);

private:
    GrammarResolver* fGrammarResolver;
    XMLStringPool* fStringPool;
};

} // namespace tolvar

#endif
