#include <tolvar/validators/common/ContentModelNameIndex.hpp>

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/XMLString.hpp>

#include <climits>
#include <new>

namespace tolvar {

namespace {

struct Key {
    const XMLCh* text;
    unsigned int uri;
    ContentSpecNode::NodeTypes type;
    unsigned int hash;
};

Key keyOf(const ContentModelNameIndex::KeyKinds kind, const QName& name, const ContentSpecNode::NodeTypes type)
{
    Key key;
    const bool raw = kind == ContentModelNameIndex::RawName;
    key.text = raw ? name.getRawName() : name.getLocalPart();
    key.uri = raw ? 0 : name.getURI();
    key.type = kind == ContentModelNameIndex::NameAndType ? type : ContentSpecNode::Leaf;
    unsigned int hash = 2166136261u;
    if (key.text) {
        for (const XMLCh* unit = key.text; *unit; ++unit)
            hash = (hash ^ *unit) * 16777619u;
    }
    key.hash = hash ^ (key.uri * 2654435761u) ^ (static_cast<unsigned char>(key.type) * 40503u);
    return key;
}

template <class TSlot>
bool sameKey(const TSlot& slot, const Key& key)
{
    return slot.hash == key.hash && slot.uri == key.uri && slot.type == key.type
        && XMLString::equals(slot.text, key.text);
}

} // namespace

ContentModelNameIndex::ContentModelNameIndex(const KeyKinds kind, MemoryManager* const manager)
    : fKind(kind)
    , fMemoryManager(manager)
    , fSlots(0)
    , fMask(0)
    , fCount(0)
{
}

ContentModelNameIndex::~ContentModelNameIndex()
{
    fMemoryManager->deallocate(fSlots);
}

void ContentModelNameIndex::reset(const unsigned int count)
{
    // At most half the slots are used, so every probe ends soon.
    std::size_t slots = 8;
    while (slots < static_cast<std::size_t>(count) * 2) {
        if (slots > UINT_MAX / 2)
            throw std::bad_alloc();
        slots *= 2;
    }
    Slot* const newSlots = detail::allocateZeroed<Slot>(fMemoryManager, slots);
    fMemoryManager->deallocate(fSlots);
    fSlots = newSlots;
    fMask = static_cast<unsigned int>(slots - 1);
    fCount = 0;
}

void ContentModelNameIndex::grow()
{
    const std::size_t oldSize = static_cast<std::size_t>(fMask) + 1;
    if (oldSize > UINT_MAX / 2)
        throw std::bad_alloc();
    const std::size_t newSize = oldSize * 2;
    Slot* const newSlots = detail::allocateZeroed<Slot>(fMemoryManager, newSize);
    const unsigned int newMask = static_cast<unsigned int>(newSize - 1);
    for (std::size_t old = 0; old < oldSize; ++old) {
        if (!fSlots[old].used)
            continue;
        unsigned int index = fSlots[old].hash & newMask;
        while (newSlots[index].used)
            index = (index + 1) & newMask;
        newSlots[index] = fSlots[old];
    }
    fMemoryManager->deallocate(fSlots);
    fSlots = newSlots;
    fMask = newMask;
}

unsigned int ContentModelNameIndex::find(const QName& name, const ContentSpecNode::NodeTypes type) const
{
    if (!fSlots)
        return kNotFound;
    const Key key = keyOf(fKind, name, type);
    for (unsigned int index = key.hash & fMask;; index = (index + 1) & fMask) {
        const Slot& slot = fSlots[index];
        if (!slot.used)
            return kNotFound;
        if (sameKey(slot, key))
            return slot.entry;
    }
}

unsigned int ContentModelNameIndex::add(
    const QName& name, const ContentSpecNode::NodeTypes type, const unsigned int entry)
{
    if (!fSlots)
        reset(4);
    else if (static_cast<std::size_t>(fCount + 1) * 2 > static_cast<std::size_t>(fMask) + 1)
        grow();
    const Key key = keyOf(fKind, name, type);
    for (unsigned int index = key.hash & fMask;; index = (index + 1) & fMask) {
        Slot& slot = fSlots[index];
        if (!slot.used) {
            slot.text = key.text;
            slot.hash = key.hash;
            slot.uri = key.uri;
            slot.entry = entry;
            slot.type = key.type;
            slot.used = true;
            ++fCount;
            return entry;
        }
        if (sameKey(slot, key))
            return slot.entry;
    }
}

} // namespace tolvar
