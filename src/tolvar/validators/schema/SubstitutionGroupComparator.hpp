// Decides whether an element may stand where another is expected: the
// same name, or a member of the other's substitution group in the schema
// grammar of its namespace, where neither the head nor the types block the
// substitution; and whether an element wildcard admits an element or one
// that may substitute for it. Made on the stack by its users; it owns
// neither the resolver nor the URI pool. Its answers allocate nothing.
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

    // Whether a wildcard admits the element or a member of its
    // substitution group: an any-namespace wildcard (wother false) its own
    // namespace, an any-other one (wother true) every namespace but its own
    // and the absent one, and no reserved id.
    bool isAllowedByWildcard(SchemaGrammar* const pGrammar, QName* const element, const unsigned int wuri,
        const bool wother);

    // Whether the URI pool gives the id the empty text (no namespace);
    // false without a pool or for an id it does not hold.
    bool isEmptyNamespace(const unsigned int uriId) const;

    GrammarResolver* getGrammarResolver() const { return fGrammarResolver; }
    XMLStringPool* getStringPool() const { return fStringPool; }

private:
    // The test of isAllowedByWildcard for one URI id.
    bool admits(const unsigned int uriId, const unsigned int wuri, const bool wother) const;

    GrammarResolver* fGrammarResolver;
    XMLStringPool* fStringPool;
};

} // namespace tolvar

#endif
