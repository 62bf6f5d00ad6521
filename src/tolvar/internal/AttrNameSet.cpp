/*
 * Keeps the attribute names of a start tag in an open-addressed hash table whose slots carry a
 * generation stamp. A slot is in use only if its stamp equals the set's current one, so clearing
 * just moves to the next generation and keeps the storage. Growing moves the live entries by their
 * stored hashes, without needing the names again.
 */
#include <tolvar/internal/AttrNameSet.hpp>

#include <tolvar/util/CollectionSupport.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace tolvar {

namespace {

// Must be a power of two: capacities only double from here, and slot positions are masked with
// capacity - 1.
constexpr unsigned int kFirstCapacity = 64;

// Spreads the high bits into the low ones, which are what the mask keeps when choosing a slot.
inline unsigned int finalMix(unsigned int hash)
{
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return hash;
}

// Differs from set to set and from run to run: where the set lies, a count
// of the sets made and the clock.
unsigned int newSeed(const void* const set)
{
    static std::atomic<unsigned int> made(0);
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(set);
    const std::uint64_t ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t mixed = address ^ (ticks * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::uint64_t>(++made) << 32);
    return finalMix(static_cast<unsigned int>(mixed ^ (mixed >> 32)));
}

} // namespace

// The generation starts at 1 because freshly zeroed slots carry 0 and must read as empty.
AttrNameSet::AttrNameSet(MemoryManager* const manager)
    : fSlots(0)
    , fCapacity(0)
    , fUsed(0)
    , fGeneration(1)
    , fSeed(newSeed(this))
    , fMemoryManager(manager)
{
}

AttrNameSet::~AttrNameSet()
{
    fMemoryManager->deallocate(fSlots);
}

void AttrNameSet::clear()
{
    fUsed = 0;
    if (++fGeneration)
        return;
    // After four billion tags the stamps come round again: empty for good.
    if (fCapacity)
        std::memset(static_cast<void*>(fSlots), 0, fCapacity * sizeof(Entry));
    fGeneration = 1;
}

unsigned int AttrNameSet::hashOf(const XMLCh* const units, const unsigned int length, const unsigned int extra) const
{
    unsigned int hash = fSeed ^ (extra * 0x9E3779B9u);
    for (unsigned int index = 0; index < length; ++index)
        hash = (hash ^ units[index]) * 16777619u;
    return finalMix(hash ^ length);
}

void AttrNameSet::reserve(const unsigned int count)
{
    // Twice the count keeps the table at most half full: 40 names want 80 slots, so an empty set
    // goes from 64 to 128.
    const std::size_t wanted = 2 * static_cast<std::size_t>(count);
    if (wanted > fCapacity)
        grow(detail::narrowCount(wanted));
}

void AttrNameSet::grow(const unsigned int wanted)
{
    std::size_t capacity = fCapacity ? 2 * static_cast<std::size_t>(fCapacity) : kFirstCapacity;
    while (capacity < wanted)
        capacity *= 2;
    const unsigned int newCapacity = detail::narrowCount(capacity);
    // The set is untouched until the new slots are filled, so an allocation that throws leaves it
    // as it was.
    Entry* const slots = detail::allocateZeroed<Entry>(fMemoryManager, newCapacity);
    const unsigned int mask = newCapacity - 1;
    for (unsigned int index = 0; index < fCapacity; ++index) {
        const Entry& entry = fSlots[index];
        if (entry.generation != fGeneration)
            continue;
        unsigned int position = entry.hash;
        // Steps past occupied slots, wrapping round through the mask; the larger table has free
        // slots, so the search ends.
        while (slots[position & mask].generation == fGeneration)
            ++position;
        slots[position & mask] = entry;
    }
    // Entry pointers obtained before this point are invalid from here on.
    fMemoryManager->deallocate(fSlots);
    fSlots = slots;
    fCapacity = newCapacity;
}

} // namespace tolvar
