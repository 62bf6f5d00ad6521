/*
 * Keeps a stack of bindings and, beside it, an open-addressed hash table of the prefixes. A used
 * slot holds the index of its prefix's innermost binding, and each binding holds the index it
 * replaced, so bind extends a chain and popFrame unwinds it. Lookups read only the head of that
 * chain. Popping leaves a prefix in its slot, where later probes compare against it, so prefix
 * text has to stay readable until reset. A frame must be pushed before popFrame is called.
 */
#include <tolvar/dom/impl/DOMWriterNamespaceScope.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstring>

namespace tolvar {

namespace {

constexpr unsigned int kInitialSlots = 16;

// FNV-1a taken over whole XMLCh units; the unsigned multiplication wraps, which is well defined.
inline unsigned int hashPrefix(const XMLCh* prefix)
{
    unsigned int hash = 2166136261u;
    for (; *prefix; ++prefix)
        hash = (hash ^ *prefix) * 16777619u;
    return hash;
}

} // namespace

DOMWriterNamespaceScope::DOMWriterNamespaceScope(MemoryManager* const manager)
    : fBindings(16, manager)
    , fFrames(16, manager)
    , fSlots(0)
    , fSlotCount(0)
    , fUsedSlots(0)
    , fMemoryManager(manager)
{
    fSlots = static_cast<Slot*>(fMemoryManager->allocate(kInitialSlots * sizeof(Slot)));
    fSlotCount = kInitialSlots;
    std::memset(static_cast<void*>(fSlots), 0, fSlotCount * sizeof(Slot));
}

DOMWriterNamespaceScope::~DOMWriterNamespaceScope()
{
    fMemoryManager->deallocate(fSlots);
}

void DOMWriterNamespaceScope::reset()
{
    fBindings.removeAllElements();
    fFrames.removeAllElements();
    if (fUsedSlots)
        std::memset(static_cast<void*>(fSlots), 0, fSlotCount * sizeof(Slot));
    fUsedSlots = 0;
}

void DOMWriterNamespaceScope::pushFrame()
{
    fFrames.addElement(fBindings.size());
}

void DOMWriterNamespaceScope::popFrame()
{
    const unsigned int frame = fFrames.size() - 1;
    const unsigned int first = fFrames.elementAt(frame);
    // Newest first matters when one frame binds a prefix twice: with bindings 2 and 3 on one slot,
    // undoing 3 restores 2, then undoing 2 restores what was there before the frame. The other
    // order would leave the slot pointing at a removed binding.
    for (unsigned int index = fBindings.size(); index > first; --index) {
        const Binding& binding = fBindings.elementAt(index - 1);
        fSlots[binding.slot].innermost = binding.hidden;
    }
    // Only the count shrinks: the vector keeps its storage.
    while (fBindings.size() > first)
        fBindings.removeElementAt(fBindings.size() - 1);
    fFrames.removeElementAt(frame);
}

unsigned int DOMWriterNamespaceScope::findSlot(const XMLCh* const prefix) const
{
    // The slot count stays a power of two, so the mask replaces a modulo and also wraps the probe
    // from the last slot to the first.
    const unsigned int mask = fSlotCount - 1;
    unsigned int slot = hashPrefix(prefix) & mask;
    while (fSlots[slot].prefix && !XMLString::equals(fSlots[slot].prefix, prefix))
        slot = (slot + 1) & mask;
    return slot;
}

const XMLCh* DOMWriterNamespaceScope::lookup(const XMLCh* const prefix) const
{
    const Slot& slot = fSlots[findSlot(prefix)];
    if (!slot.prefix || slot.innermost == kNone)
        return 0;
    return fBindings.elementAt(slot.innermost).uri;
}

bool DOMWriterNamespaceScope::boundInCurrent(const XMLCh* const prefix) const
{
    const Slot& slot = fSlots[findSlot(prefix)];
    if (!slot.prefix || slot.innermost == kNone)
        return false;
    return fBindings.elementAt(slot.innermost).depth == fFrames.size();
}

void DOMWriterNamespaceScope::bind(const XMLCh* const prefix, const XMLCh* const uri)
{
    unsigned int slot = findSlot(prefix);
    if (!fSlots[slot].prefix) {
        // Keep the table at most half full, so that probes stay short and
        // always end at an empty slot.
        if (2 * (fUsedSlots + 1) > fSlotCount) {
            // With 16 slots the ninth prefix gets here, since 2 * 9 exceeds 16, and the table
            // doubles to 32. Growing renumbers the slots, so the earlier search result is stale.
            grow();
            slot = findSlot(prefix);
        }
        fSlots[slot].prefix = prefix;
        fSlots[slot].innermost = kNone;
        ++fUsedSlots;
    }
    const Binding binding = { uri, slot, fFrames.size(), fSlots[slot].innermost };
    fBindings.addElement(binding);
    fSlots[slot].innermost = fBindings.size() - 1;
}

void DOMWriterNamespaceScope::grow()
{
    const unsigned int oldCount = fSlotCount;
    // Moving slots renumbers them: the bindings follow their slot through
    // this map from old number to new.
    unsigned int* const moved = static_cast<unsigned int*>(fMemoryManager->allocate(oldCount * sizeof(unsigned int)));
    Slot* newSlots = 0;
    // No member has changed yet, so a failed allocation leaves the table as it was.
    try {
        newSlots = static_cast<Slot*>(fMemoryManager->allocate(2 * oldCount * sizeof(Slot)));
    } catch (...) {
        fMemoryManager->deallocate(moved);
        throw;
    }
    std::memset(static_cast<void*>(newSlots), 0, 2 * oldCount * sizeof(Slot));
    Slot* const oldSlots = fSlots;
    // Both members switch before the loop because findSlot probes through them.
    fSlots = newSlots;
    fSlotCount = 2 * oldCount;
    for (unsigned int old = 0; old < oldCount; ++old) {
        if (!oldSlots[old].prefix)
            continue;
        const unsigned int slot = findSlot(oldSlots[old].prefix);
        fSlots[slot] = oldSlots[old];
        moved[old] = slot;
    }
    // Entries of the map for empty slots are never set, but a binding always refers to a used one.
    for (unsigned int index = 0; index < fBindings.size(); ++index) {
        Binding& binding = fBindings.elementAt(index);
        binding.slot = moved[binding.slot];
    }
    fMemoryManager->deallocate(moved);
    fMemoryManager->deallocate(oldSlots);
}

} // namespace tolvar
