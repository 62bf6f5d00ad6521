// Maps namespace prefixes to URI ids in a stack of scopes: the schema
// traversal opens one scope per schema document and binds there the
// prefixes its root element declares, then resolves the prefixes of
// QName-valued attributes and identity-constraint paths against it. URI
// ids come from the parser's URI pool; prefixes are interned in a pool of
// the scope's own.
#ifndef TOLVAR_VALIDATORS_SCHEMA_NAMESPACESCOPE_HPP
#define TOLVAR_VALIDATORS_SCHEMA_NAMESPACESCOPE_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class NamespaceScope : public XMemory {
public:
    // One binding: a prefix's id in the prefix pool and its URI id.
    struct PrefMapElem {
        unsigned int fPrefId;
        unsigned int fURIId;
    };

    // One scope. A slot once made stays allocated and is reused.
    struct StackElem : public XMemory {
        PrefMapElem* fMap;
        unsigned int fMapCapacity;
        unsigned int fMapCount;
    };

    NamespaceScope(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~NamespaceScope();

    NamespaceScope(const NamespaceScope&) = delete;
    NamespaceScope& operator=(const NamespaceScope&) = delete;

    // Opens a scope and returns its index (the depth before the call).
    unsigned int increaseDepth();
    // Closes the innermost scope and returns the new depth; at depth 0
    // EmptyStackException.
    unsigned int decreaseDepth();

    // Binds the prefix in the innermost scope (EmptyStackException with no
    // scope open). An earlier binding of the same prefix in the same scope
    // stays in force.
    void addPrefix(const XMLCh* const prefixToAdd, const unsigned int uriId);

    // The URI id of the prefix, searching the scopes from depthToSearch
    // (at most the innermost open one) down to 0; the empty-namespace id
    // when nothing binds it. A null prefix is the empty one.
    unsigned int getNamespaceForPrefix(const XMLCh* const prefixToMap, const int depthToSearch) const;

    // Forgets every prefix and scope (the slots stay allocated) and keeps
    // emptyId as the answer for unbound prefixes.
    void reset(const unsigned int emptyId);

    unsigned int getEmptyNamespaceId() const { return fEmptyNamespaceId; }
    unsigned int getDepth() const { return fStackTop; }
    unsigned int getStackCapacity() const { return fStackCapacity; }
    // The binding capacity of an open scope; 0 before its first binding.
    unsigned int getMapCapacity(const unsigned int depth) const;

private:
    void expandStack();
    void expandMap(StackElem* const toExpand);

    unsigned int fEmptyNamespaceId;
    unsigned int fStackCapacity;
    unsigned int fStackTop;
    XMLStringPool fPrefixPool;
    StackElem** fStack;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
