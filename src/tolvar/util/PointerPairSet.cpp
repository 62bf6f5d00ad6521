/*
 * Stores pairs in one zeroed array where a null first pointer marks a free slot, which is why a
 * pair with a null first is refused. Lookup and insertion both start at the slot slotOf picks and
 * step forward, wrapping at the end, until they meet the pair or a free slot. Pairs are never
 * removed singly, so no gap can cut a probe path short.
 */
#include <tolvar/util/PointerPairSet.hpp>

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/MemoryManager.hpp>

#include <cstdint>

namespace tolvar {

namespace {

const unsigned int kFirstCapacity = 16;

std::uint64_t mixPointer(const void* const pointer)
{
    std::uint64_t x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
}

} // namespace

PointerPairSet::PointerPairSet(MemoryManager* const manager)
    : fMemoryManager(manager)
    , fSlots(0)
    , fCapacity(0)
    , fCount(0)
{
}

PointerPairSet::~PointerPairSet()
{
    fMemoryManager->deallocate(fSlots);
}

unsigned int PointerPairSet::slotOf(const void* const first, const void* const second) const
{
    // Multiplying only the second hash keeps (a, b) and (b, a) apart and stops (p, p) from
    // cancelling to zero.
    const std::uint64_t hash = mixPointer(first) ^ (mixPointer(second) * 0x9E3779B97F4A7C15ULL);
    // The mask needs a nonzero power-of-two capacity, so callers make sure a table exists first.
    return static_cast<unsigned int>(hash ^ (hash >> 32)) & (fCapacity - 1);
}

bool PointerPairSet::contains(const void* const first, const void* const second) const
{
    // A zero count also covers the state before any table is allocated.
    if (!fCount || !first)
        return false;
    for (unsigned int slot = slotOf(first, second);; slot = (slot + 1) & (fCapacity - 1)) {
        const Slot& entry = fSlots[slot];
        if (!entry.fFirst)
            return false;
        if (entry.fFirst == first && entry.fSecond == second)
            return true;
    }
}

bool PointerPairSet::insert(const void* const first, const void* const second)
{
    if (!first)
        return false;
    // With 16 slots the eighth pair still fits (16 > 16 is false) and a ninth grows the table to
    // 32. The free half is what ends the probe loops. This runs before the duplicate check, so a
    // pair already present can trigger growth too.
    if ((static_cast<std::size_t>(fCount) + 1) * 2 > fCapacity)
        grow();
    for (unsigned int slot = slotOf(first, second);; slot = (slot + 1) & (fCapacity - 1)) {
        Slot& entry = fSlots[slot];
        if (!entry.fFirst) {
            entry.fFirst = first;
            entry.fSecond = second;
            ++fCount;
            return true;
        }
        if (entry.fFirst == first && entry.fSecond == second)
            return false;
    }
}

void PointerPairSet::grow()
{
    const std::size_t doubled = fCapacity ? static_cast<std::size_t>(fCapacity) * 2 : kFirstCapacity;
    const unsigned int newCapacity = detail::narrowCount(doubled);
    Slot* const oldSlots = fSlots;
    const unsigned int oldCapacity = fCapacity;
    fSlots = detail::allocateZeroed<Slot>(fMemoryManager, newCapacity);
    // Set before rehashing, because slotOf masks with it.
    fCapacity = newCapacity;
    for (unsigned int index = 0; index < oldCapacity; ++index) {
        const Slot& entry = oldSlots[index];
        if (!entry.fFirst)
            continue;
        unsigned int slot = slotOf(entry.fFirst, entry.fSecond);
        // Stored pairs are distinct, so finding a free slot is enough.
        while (fSlots[slot].fFirst)
            slot = (slot + 1) & (fCapacity - 1);
        fSlots[slot] = entry;
    }
    fMemoryManager->deallocate(oldSlots);
}

void PointerPairSet::removeAll()
{
    fMemoryManager->deallocate(fSlots);
    // Back to the constructed state; the next insert starts again at 16 slots.
    fSlots = 0;
    fCapacity = 0;
    fCount = 0;
}

} // namespace tolvar
