/*
 * Holds the bindings in one stack, with fInnermost giving for each prefix id the index of its
 * innermost binding, or kNone. Each binding remembers the one it hides, so undoing it restores the
 * outer one without a search. Levels must not decrease from one bind to the next unless undoAbove
 * runs between, because it stops at the first binding that is not above its level.
 */
#include <tolvar/internal/PrefixBindings.hpp>

#include <tolvar/util/CollectionSupport.hpp>

namespace tolvar {

PrefixBindings::PrefixBindings(MemoryManager* const manager)
    : fBindings(0)
    , fCount(0)
    , fCapacity(0)
    , fInnermost(0)
    , fPrefixCapacity(0)
    , fMemoryManager(manager)
{
}

PrefixBindings::~PrefixBindings()
{
    fMemoryManager->deallocate(fBindings);
    fMemoryManager->deallocate(fInnermost);
}

void PrefixBindings::bind(const unsigned int prefId, const unsigned int uriId, const unsigned int level, const bool keepFirst)
{
    if (prefId >= fPrefixCapacity) {
        // Doubling is enough for an id below twice the capacity: from 21, id 30 gives 42, while id
        // 50 gives 66.
        const unsigned int newCapacity = detail::narrowCount(
            prefId >= 2 * static_cast<std::size_t>(fPrefixCapacity) ? static_cast<std::size_t>(prefId) + 16
                                                                    : 2 * static_cast<std::size_t>(fPrefixCapacity));
        unsigned int* const grown = detail::allocateArray<unsigned int>(fMemoryManager, newCapacity);
        for (unsigned int index = 0; index < newCapacity; ++index)
            grown[index] = index < fPrefixCapacity ? fInnermost[index] : kNone;
        fMemoryManager->deallocate(fInnermost);
        fInnermost = grown;
        fPrefixCapacity = newCapacity;
    }
    const unsigned int hidden = fInnermost[prefId];
    if (keepFirst && hidden != kNone && fBindings[hidden].level == level)
        return;
    if (fCount == fCapacity) {
        const unsigned int newCapacity = fCapacity ? detail::narrowCount(2 * static_cast<std::size_t>(fCapacity)) : 16;
        detail::regrowArray(fBindings, fCount, newCapacity, fMemoryManager);
        fCapacity = newCapacity;
    }
    fBindings[fCount] = Binding { prefId, uriId, level, hidden };
    fInnermost[prefId] = fCount++;
}

void PrefixBindings::undoAbove(const unsigned int level)
{
    // If a prefix is bound at level 1 (index 0) and level 3 (index 1, hiding 0), undoAbove(2)
    // removes index 1 and points the prefix back to 0.
    while (fCount && fBindings[fCount - 1].level > level) {
        const Binding& binding = fBindings[--fCount];
        fInnermost[binding.prefId] = binding.hidden;
    }
}

} // namespace tolvar
