// Size arithmetic, slot arrays, chain walking and release of owned values
// shared by the container templates. Counts live in 32-bit fields; sizes
// are worked out in size_t and a size that cannot be held fails as an
// allocation would.
#ifndef TOLVAR_UTIL_COLLECTIONSUPPORT_HPP
#define TOLVAR_UTIL_COLLECTIONSUPPORT_HPP

#include <tolvar/util/HashXMLCh.hpp>
#include <tolvar/util/MemoryManager.hpp>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace tolvar {
namespace detail {

// A count that fits the containers' unsigned 32-bit fields.
inline unsigned int narrowCount(const std::size_t count)
{
    if (count > UINT_MAX)
        throw std::bad_alloc();
    return static_cast<unsigned int>(count);
}

// count objects of elemSize bytes, refusing a product that overflows.
inline std::size_t arrayBytes(const std::size_t count, const std::size_t elemSize)
{
    if (elemSize != 0 && count > SIZE_MAX / elemSize)
        throw std::bad_alloc();
    return count * elemSize;
}

// Raw storage for count values of T from the manager; nothing is constructed.
template <class T>
T* allocateArray(MemoryManager* const manager, const std::size_t count)
{
    return static_cast<T*>(manager->allocate(arrayBytes(count, sizeof(T))));
}

// As above, every byte zero (null pointers, zero numbers).
template <class T>
T* allocateZeroed(MemoryManager* const manager, const std::size_t count)
{
    T* const block = allocateArray<T>(manager, count);
    if (count)
        std::memset(static_cast<void*>(block), 0, count * sizeof(T));
    return block;
}

// size * 1.5 with the fraction dropped, the growth of the id arrays. A size
// of 1 would not grow at all, so at least one slot is added; the result is
// capped at what 32 bits hold.
inline unsigned int grownByHalf(const unsigned int size)
{
    std::size_t grown = static_cast<std::size_t>(size) + (size >> 1);
    if (grown <= size)
        grown = static_cast<std::size_t>(size) + 1;
    return narrowCount(grown);
}

// size * 1.25 with the fraction dropped (32 -> 40 -> 50 -> 62), the growth
// of the element stacks' arrays; at least one slot more, capped at 32 bits.
inline unsigned int grownByQuarter(const unsigned int size)
{
    std::size_t grown = static_cast<std::size_t>(size) + (size >> 2);
    if (grown <= size)
        grown = static_cast<std::size_t>(size) + 1;
    return narrowCount(grown);
}

// Moves count values of T into a new array of newCapacity (the rest zero)
// and frees the old one, which goes back only after the new one exists.
template <class T>
void regrowArray(T*& array, const unsigned int count, const unsigned int newCapacity, MemoryManager* const manager)
{
    T* const grown = allocateZeroed<T>(manager, newCapacity);
    if (count)
        std::memcpy(static_cast<void*>(grown), array, count * sizeof(T));
    manager->deallocate(array);
    array = grown;
}

// Grows an id-indexed slot array by half: the old slots are copied to the
// front and the new ones are null. The old array goes back only after the
// new one exists, so a failure leaves the caller's array as it was.
template <class T>
void growIdSlots(T**& slots, unsigned int& slotCount, MemoryManager* const manager)
{
    const unsigned int newCount = grownByHalf(slotCount);
    T** const newSlots = allocateArray<T*>(manager, newCount);
    if (slotCount)
        std::memcpy(static_cast<void*>(newSlots), slots, slotCount * sizeof(T*));
    std::memset(static_cast<void*>(newSlots + slotCount), 0, (newCount - slotCount) * sizeof(T*));
    manager->deallocate(slots);
    slots = newSlots;
    slotCount = newCount;
}

// Deletes a value that a container owns, through its own static type: an
// object with its (possibly virtual) destructor and its class's delete, a
// string or other array of plain units with the array delete.
template <class T>
void deleteOwned(T* const value)
{
    if constexpr (std::is_arithmetic_v<T>)
        delete[] value;
    else
        delete value;
}

// True when every chain head is null.
template <class Elem>
bool allChainsEmpty(Elem* const* const buckets, const unsigned int bucketCount)
{
    for (unsigned int index = 0; index < bucketCount; ++index) {
        if (buckets[index])
            return false;
    }
    return true;
}

// The first entry from entry on that matches, or null.
template <class Elem, class Match>
inline Elem* findInChain(Elem* entry, Match matches)
{
    for (; entry; entry = entry->fNext) {
        if (matches(*entry))
            return entry;
    }
    return 0;
}

// Takes the first entry that matches out of the chain at head and returns
// it (not freed), or null when none matches.
template <class Elem, class Match>
Elem* unlinkFromChain(Elem*& head, Match matches)
{
    Elem* previous = 0;
    for (Elem* entry = head; entry; previous = entry, entry = entry->fNext) {
        if (matches(*entry)) {
            if (previous)
                previous->fNext = entry->fNext;
            else
                head = entry->fNext;
            return entry;
        }
    }
    return 0;
}

// Frees every entry of every chain, bucket by bucket, handing each to
// release first; every head is null afterwards.
template <class Elem, class Release>
void clearChains(Elem** const buckets, const unsigned int bucketCount, Release release)
{
    for (unsigned int index = 0; index < bucketCount; ++index) {
        Elem* entry = buckets[index];
        while (entry) {
            Elem* const next = entry->fNext;
            release(*entry);
            delete entry;
            entry = next;
        }
        buckets[index] = 0;
    }
}

// Three quarters of a bucket count, the fraction dropped: the entry count
// at which a growing table doubles its buckets.
inline unsigned int growthThreshold(const unsigned int bucketCount)
{
    return static_cast<unsigned int>((static_cast<std::size_t>(bucketCount) * 3) >> 2);
}

// Moves every entry into twice as many buckets, at the index bucketOf gives
// for the new count, keeping the order of entries that shared a chain (so a
// chain still runs from its newest entry). Every entry moves, even behind a
// bad hash value, so that none is lost: one that a faulty hasher misplaces
// goes to bucket 0, and the answer is false. Past the largest count nothing
// changes.
template <class Elem, class BucketOf>
bool doubleBuckets(Elem**& buckets, unsigned int& bucketCount, MemoryManager* const manager, BucketOf bucketOf)
{
    const std::size_t doubled = static_cast<std::size_t>(bucketCount) * 2;
    if (doubled > UINT_MAX)
        return true; // no more bucket counts to grow to: the chains grow instead
    const unsigned int newCount = static_cast<unsigned int>(doubled);
    Elem** const newList = allocateZeroed<Elem*>(manager, newCount);
    bool goodHashes = true;
    for (unsigned int index = 0; index < bucketCount; ++index) {
        // Oldest first, so that putting each at the front of its new chain
        // keeps the newest in front.
        Elem* reversed = 0;
        for (Elem* entry = buckets[index]; entry;) {
            Elem* const next = entry->fNext;
            entry->fNext = reversed;
            reversed = entry;
            entry = next;
        }
        Elem* entry = reversed;
        while (entry) {
            Elem* const next = entry->fNext;
            unsigned int hashVal = bucketOf(*entry, newCount);
            if (hashVal >= newCount) {
                goodHashes = false;
                hashVal = 0;
            }
            entry->fNext = newList[hashVal];
            newList[hashVal] = entry;
            entry = next;
        }
    }
    manager->deallocate(buckets);
    buckets = newList;
    bucketCount = newCount;
    return goodHashes;
}

// One step of a bucket-by-bucket walk: the next entry of the current chain,
// else the head of the next non-empty bucket. curHash starts at all bits
// set (before bucket 0) and ends at bucketCount, with current null.
template <class Elem>
void advanceInBuckets(Elem*& current, unsigned int& curHash, Elem* const* const buckets,
    const unsigned int bucketCount)
{
    if (current)
        current = current->fNext;
    if (current)
        return;
    if (curHash != 0xFFFFFFFF && curHash >= bucketCount)
        return;
    ++curHash;
    while (curHash < bucketCount && !buckets[curHash])
        ++curHash;
    if (curHash < bucketCount)
        current = buckets[curHash];
}

// hashBase, or a new string hasher from the manager when it is null. When
// that allocation fails, bucketsToFree goes back to the manager first: a
// constructor that throws runs no destructor.
inline HashBase* hasherOrDefault(HashBase* const hashBase, MemoryManager* const manager, void* const bucketsToFree)
{
    if (hashBase)
        return hashBase;
    try {
        return new (manager) HashXMLCh();
    } catch (...) {
        manager->deallocate(bucketsToFree);
        throw;
    }
}

} // namespace detail
} // namespace tolvar

#endif
