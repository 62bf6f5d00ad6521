// A compiled selector or field expression of an identity constraint: the
// alternatives of its union, each a list of steps. Prefixes are resolved
// through the schema's namespace scope when the expression is compiled; an
// unprefixed name gets the empty namespace (these expressions have no
// default namespace). An expression outside the subset throws
// XPathException.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_TOLVARXPATH_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_TOLVARXPATH_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/validators/schema/identity/TolvarLocationPath.hpp>

namespace tolvar {

class NamespaceScope;
class TolvarNodeTest;
class XMLStringPool;

class TolvarXPath : public XMemory {
public:
    // Looks up the prefixes of an expression where the innermost level of
    // a namespace scope is not the one to ask: the URI id bound to the
    // prefix, or the empty namespace's id when none is.
    class PrefixResolver {
    public:
        virtual ~PrefixResolver();
        virtual unsigned int resolvePrefix(const XMLCh* const prefix) = 0;
    };

    // Compiles a non-empty expression; a selector may not end a path in an
    // attribute step. Names are interned in stringPool. Prefixes are
    // resolved by prefixResolver when one is given, else at the innermost
    // level of scopeContext; with neither, every prefix is the empty
    // namespace's.
    TolvarXPath(const XMLCh* const xpathExpr, XMLStringPool* const stringPool, NamespaceScope* const scopeContext,
        const unsigned int emptyNamespaceId, const bool isSelector = false,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager, PrefixResolver* const prefixResolver = 0);
    ~TolvarXPath();

    TolvarXPath(const TolvarXPath&) = delete;
    TolvarXPath& operator=(const TolvarXPath&) = delete;

    // The same number of location paths, pairwise equal.
    bool operator==(const TolvarXPath& other) const;
    bool operator!=(const TolvarXPath& other) const { return !operator==(other); }

    // Null for an empty expression.
    RefVectorOf<TolvarLocationPath>* getLocationPaths() const { return fLocationPaths; }
    const XMLCh* getExpression() const { return fExpression; }
    unsigned int getEmptyNamespaceId() const { return fEmptyNamespaceId; }

private:
    // Where the prefixes of the expression are looked up.
    struct Prefixes {
        NamespaceScope* scope;
        PrefixResolver* resolver;
    };

    void cleanUp();
    void parseExpression(XMLStringPool* const stringPool, const Prefixes& prefixes);
    void checkForSelectedAttributes();
    // The node test of the name-test token at tokens[index]; index moves to
    // its last integer.
    TolvarNodeTest* makeNodeTest(const ValueVectorOf<int>& tokens, unsigned int& index,
        XMLStringPool* const stringPool, const Prefixes& prefixes);
    unsigned int resolvePrefix(const XMLCh* const prefix, const Prefixes& prefixes) const;

    unsigned int fEmptyNamespaceId;
    XMLCh* fExpression;
    RefVectorOf<TolvarLocationPath>* fLocationPaths;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
