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
    // Compiles a non-empty expression; a selector may not end a path in an
    // attribute step. Names are interned in stringPool; scopeContext may
    // be null (then every prefix is the empty namespace's).
    TolvarXPath(const XMLCh* const xpathExpr, XMLStringPool* const stringPool, NamespaceScope* const scopeContext,
        const unsigned int emptyNamespaceId, const bool isSelector = false,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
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
    void cleanUp();
    void parseExpression(XMLStringPool* const stringPool, NamespaceScope* const scopeContext);
    void checkForSelectedAttributes();
    // The node test of the name-test token at tokens[index]; index moves to
    // its last integer.
    TolvarNodeTest* makeNodeTest(const ValueVectorOf<int>& tokens, unsigned int& index,
        XMLStringPool* const stringPool, NamespaceScope* const scopeContext);
    unsigned int resolvePrefix(const XMLCh* const prefix, NamespaceScope* const scopeContext) const;

    unsigned int fEmptyNamespaceId;
    XMLCh* fExpression;
    RefVectorOf<TolvarLocationPath>* fLocationPaths;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
