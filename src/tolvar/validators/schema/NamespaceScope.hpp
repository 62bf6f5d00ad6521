// Maps namespace prefixes to URI ids in a stack of scopes: the schema
// traversal opens one scope per schema document and binds there the
// prefixes its root element declares. (Stand-in until the grammar model
// lands.)
#ifndef TOLVAR_VALIDATORS_SCHEMA_NAMESPACESCOPE_HPP
#define TOLVAR_VALIDATORS_SCHEMA_NAMESPACESCOPE_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class NamespaceScope : public XMemory {
public:
    NamespaceScope(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~NamespaceScope();
    NamespaceScope(const NamespaceScope&) = delete;
    NamespaceScope& operator=(const NamespaceScope&) = delete;

    unsigned int increaseDepth();
    unsigned int decreaseDepth();
    void addPrefix(const XMLCh* const prefixToAdd, const unsigned int uriId);
    unsigned int getNamespaceForPrefix(const XMLCh* const prefixToMap, const int depthToSearch) const;
    void reset(const unsigned int emptyId);
    unsigned int getEmptyNamespaceId() const { return fEmptyNamespaceId; }
    unsigned int getDepth() const { return fDepth; }

private:
    struct Binding {
        unsigned int fDepth;
        unsigned int fPrefId;
        unsigned int fURIId;
    };
    unsigned int fEmptyNamespaceId;
    unsigned int fDepth;
    XMLStringPool fPrefixPool;
    ValueVectorOf<Binding> fBindings;
};

} // namespace tolvar

#endif
