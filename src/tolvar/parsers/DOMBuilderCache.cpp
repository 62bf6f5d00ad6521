#include <tolvar/parsers/DOMBuilderCache.hpp>

#include <tolvar/dom/DOMNode.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMTypeInfoImpl.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstdint>
#include <cstring>
#include <new>

namespace tolvar {

namespace {

// XMLString::equals: a null and an empty text are equal.
bool sameText(const XMLCh* a, const XMLCh* b)
{
    if (a == b)
        return true;
    if (!a || !*a)
        return !b || !*b;
    if (!b)
        return false;
    for (; *a == *b; ++a, ++b) {
        if (!*a)
            return true;
    }
    return false;
}

} // namespace

DOMBuilderCache::DOMBuilderCache(MemoryManager* const manager)
    : fMemoryManager(manager)
    , fDocument(0)
    , fElements(0)
    , fAttributes(0)
    , fTypes(0)
{
    fElements = static_cast<NodeName*>(fMemoryManager->allocate(2 * kNameSlots * sizeof(NodeName)));
    fAttributes = fElements + kNameSlots;
    try {
        fTypes = static_cast<TypeSlot*>(fMemoryManager->allocate(kTypeSlots * sizeof(TypeSlot)));
    } catch (...) {
        fMemoryManager->deallocate(fElements);
        throw;
    }
    reset(0);
}

DOMBuilderCache::~DOMBuilderCache()
{
    fMemoryManager->deallocate(fTypes);
    fMemoryManager->deallocate(fElements);
}

void DOMBuilderCache::reset(DOMDocumentImpl* document)
{
    fDocument = document;
    std::memset(static_cast<void*>(fElements), 0, 2 * kNameSlots * sizeof(NodeName));
    std::memset(static_cast<void*>(fTypes), 0, kTypeSlots * sizeof(TypeSlot));
}

unsigned int DOMBuilderCache::slotOf(const void* key, const unsigned int extra, const unsigned int slots)
{
    // Arena and pool pointers are 8-byte aligned: the low bits say nothing.
    const std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(key) >> 3;
    const std::uint64_t mixed = (static_cast<std::uint64_t>(bits) ^ extra) * 0x9E3779B97F4A7C15ull;
    return static_cast<unsigned int>(mixed >> 40) & (slots - 1);
}

DOMBuilderCache::NodeName& DOMBuilderCache::elementSlot(const void* decl, const unsigned int uriId,
    const XMLCh* prefix, const XMLCh* localName)
{
    NodeName& slot = fElements[slotOf(decl, uriId, kNameSlots)];
    if (slot.fReady && slot.fKey == decl && slot.fURIId == uriId && sameText(slot.fKeyLocalName, localName)
        && sameText(slot.fKeyPrefix, prefix))
        return slot;
    slot.fKey = decl;
    slot.fURIId = uriId;
    slot.fReady = false;
    slot.fKeyLocalName = 0;
    slot.fKeyPrefix = 0;
    return slot;
}

DOMBuilderCache::NodeName& DOMBuilderCache::attributeSlot(const XMLCh* pooledName, const unsigned int uriId)
{
    NodeName& slot = fAttributes[slotOf(pooledName, uriId, kNameSlots)];
    if (slot.fReady && slot.fKey == pooledName && slot.fURIId == uriId)
        return slot;
    slot.fKey = pooledName;
    slot.fURIId = uriId;
    slot.fReady = false;
    return slot;
}

void DOMBuilderCache::fill(NodeName& slot, const DOMNode* node)
{
    slot.fName = node->getNodeName();
    slot.fNamespace = node->getNamespaceURI();
    slot.fLocalName = node->getLocalName();
    slot.fPrefix = node->getPrefix();
    // The element's local name and prefix are the texts of its key.
    slot.fKeyLocalName = slot.fLocalName;
    slot.fKeyPrefix = slot.fPrefix;
    slot.fReady = true;
}

DOMTypeInfoImpl* DOMBuilderCache::typeInfo(const XMLCh* name, const XMLCh* namespaceURI)
{
    TypeSlot& slot = fTypes[slotOf(name, static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(namespaceURI) >> 3),
        kTypeSlots)];
    // The type names of declarations and the constants live as long as the
    // document's parse: the same pointers are the same texts.
    if (slot.fRecord && slot.fName == name && slot.fNamespace == namespaceURI)
        return slot.fRecord;
    slot.fName = name;
    slot.fNamespace = namespaceURI;
    slot.fRecord = new (fDocument->allocate(sizeof(DOMTypeInfoImpl))) DOMTypeInfoImpl(name, namespaceURI, fDocument);
    return slot.fRecord;
}

} // namespace tolvar
