// The attributes of one start tag by their place in the scanner's list, for
// the duplicate checks of tags with many attributes: the scanner gives each
// name's hash and tells equal names apart, the set finds the first earlier
// attribute with an equal name in constant time. The hash is seeded per
// set, so a document cannot choose names that all land together. Emptying
// it for the next tag costs nothing; it keeps its storage from tag to tag.
#ifndef TOLVAR_INTERNAL_ATTRNAMESET_HPP
#define TOLVAR_INTERNAL_ATTRNAMESET_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class AttrNameSet : public XMemory {
public:
    static constexpr unsigned int kNone = 0xFFFFFFFF;

    // The attributes that share one name: the first added, and a second
    // the caller may record (kNone until it does).
    struct Entry {
        unsigned int hash;
        unsigned int generation;
        unsigned int first;
        unsigned int second;
    };

    explicit AttrNameSet(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~AttrNameSet();

    AttrNameSet(const AttrNameSet&) = delete;
    AttrNameSet& operator=(const AttrNameSet&) = delete;

    // Empties the set for the next tag.
    void clear();
    // Room for count names without growing again.
    void reserve(const unsigned int count);

    // A hash of the units and of extra (a namespace's id, say).
    unsigned int hashOf(const XMLCh* const units, const unsigned int length, const unsigned int extra = 0) const;

    // The entry of a name equal to the one at index, when one was added
    // (sameName (first) tells); otherwise adds index under hash and gives
    // null.
    template <class TSame>
    Entry* findOrAdd(const unsigned int hash, const unsigned int index, TSame sameName);

    // The entry of a name equal to one added, or null; nothing is added.
    template <class TSame>
    Entry* find(const unsigned int hash, TSame sameName);

private:
    // Doubles the slots once half of them are in use, or makes them at
    // least wanted.
    void grow(const unsigned int wanted = 0);

    Entry* fSlots;
    unsigned int fCapacity;
    unsigned int fUsed;
    // Slots of another generation are empty.
    unsigned int fGeneration;
    unsigned int fSeed;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#include <tolvar/internal/AttrNameSet.tpp>

#endif
