// A set of pointer pairs (an owner and a member, say), for membership tests
// that must not scan a list: open addressing over a power-of-two table that
// doubles at half load. The first pointer of a pair is never null; the
// second may be. Nothing pointed to is owned.
#ifndef TOLVAR_UTIL_POINTERPAIRSET_HPP
#define TOLVAR_UTIL_POINTERPAIRSET_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

class PointerPairSet : public XMemory {
public:
    explicit PointerPairSet(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~PointerPairSet();

    PointerPairSet(const PointerPairSet&) = delete;
    PointerPairSet& operator=(const PointerPairSet&) = delete;

    bool contains(const void* const first, const void* const second) const;
    // True when the pair was not there before.
    bool insert(const void* const first, const void* const second);
    // Empties the set and gives its table back.
    void removeAll();
    unsigned int size() const { return fCount; }

private:
    struct Slot {
        const void* fFirst;
        const void* fSecond;
    };

    unsigned int slotOf(const void* const first, const void* const second) const;
    void grow();

    MemoryManager* fMemoryManager;
    Slot* fSlots;
    unsigned int fCapacity;
    unsigned int fCount;
};

} // namespace tolvar

#endif
