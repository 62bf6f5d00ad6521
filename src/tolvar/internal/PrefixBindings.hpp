// The namespace bindings in force at the current point of a scan, by
// prefix: each prefix id leads straight to its innermost binding, which
// leads to the binding it hides, so a lookup costs the same at any depth
// and however many prefixes are bound. Bindings are made level by level
// and undone when their level ends; the storage is kept for reuse.
#ifndef TOLVAR_INTERNAL_PREFIXBINDINGS_HPP
#define TOLVAR_INTERNAL_PREFIXBINDINGS_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class PrefixBindings : public XMemory {
public:
    explicit PrefixBindings(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~PrefixBindings();

    PrefixBindings(const PrefixBindings&) = delete;
    PrefixBindings& operator=(const PrefixBindings&) = delete;

    // Binds the prefix id on level (counted from 1). A second binding of
    // the prefix on the same level is ignored with keepFirst, else it
    // hides the first.
    void bind(const unsigned int prefId, const unsigned int uriId, const unsigned int level, const bool keepFirst);
    // Undoes the bindings of every level above level.
    void popAbove(const unsigned int level)
    {
        if (fCount && fBindings[fCount - 1].level > level)
            undoAbove(level);
    }
    // The URI id of the innermost binding of the prefix id; false when
    // it has none.
    bool find(const unsigned int prefId, unsigned int& uriId) const
    {
        if (prefId >= fPrefixCapacity || fInnermost[prefId] == kNone)
            return false;
        uriId = fBindings[fInnermost[prefId]].uriId;
        return true;
    }
    // Undoes every binding.
    void reset() { undoAbove(0); }

private:
    static constexpr unsigned int kNone = 0xFFFFFFFF;

    struct Binding {
        unsigned int prefId;
        unsigned int uriId;
        unsigned int level;
        // The binding of the same prefix this one hides, or kNone.
        unsigned int hidden;
    };

    void undoAbove(const unsigned int level);

    // A stack: the bindings of inner levels lie above those of outer ones.
    Binding* fBindings;
    unsigned int fCount;
    unsigned int fCapacity;
    // By prefix id: the index of its innermost binding, or kNone.
    unsigned int* fInnermost;
    unsigned int fPrefixCapacity;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
