/*
 * Holds the slower half of the tree builder's name cache: set-up, the start of a new document, and
 * what happens when an inline lookup misses. A miss on a name re-keys the slot through takeSlot
 * and hands it back not ready, and fill later copies in the parts of a finished node. A miss on a
 * type makes a new record in the document's own memory. reset must come before any lookup that can
 * miss, because pooling and record making go through fDocument, which starts null.
 */
#include <tolvar/parsers/DOMBuilderCache.hpp>

#include <tolvar/dom/DOMNode.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMTypeInfoImpl.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstdint>
#include <cstring>
#include <new>

namespace tolvar {

DOMBuilderCache::DOMBuilderCache(MemoryManager* const manager)
    : fMemoryManager(manager)
    , fDocument(0)
    , fElements(0)
    , fAttributes(0)
    , fTypes(0)
    , fStamp(0)
    , fNewNodes(16, manager)
    , fAddedDefinitions(16, manager)
    , fPendingEntities(16, manager)
    , fPendingNotations(16, manager)
    , fPendingDefinitions(16, manager)
    , fDefinitions(29, false, manager)
    , fNameOrder(manager)
{
    // One block serves both name tables, elements first, so only fElements is ever deallocated.
    fElements = static_cast<NodeName*>(fMemoryManager->allocate(2 * kNameSlots * sizeof(NodeName)));
    fAttributes = fElements + kNameSlots;
    try {
        fTypes = static_cast<TypeSlot*>(fMemoryManager->allocate(kTypeSlots * sizeof(TypeSlot)));
    } catch (...) {
        // A constructor that throws gets no destructor call, so the first block is given back
        // here.
        fMemoryManager->deallocate(fElements);
        throw;
    }
    clearSlots();
}

DOMBuilderCache::~DOMBuilderCache()
{
    fMemoryManager->deallocate(fTypes);
    fMemoryManager->deallocate(fElements);
}

// reset leaves these lists and definitions alone; they are emptied only by this call.
void DOMBuilderCache::resetDocType()
{
    for (ValueVectorOf<DOMNode*>* const pending : fPending)
        pending->removeAllElements();
    fDefinitions.removeAll();
}

void DOMBuilderCache::clearSlots()
{
    std::memset(static_cast<void*>(fElements), 0, 2 * kNameSlots * sizeof(NodeName));
    std::memset(static_cast<void*>(fTypes), 0, kTypeSlots * sizeof(TypeSlot));
    fStamp = 0;
}

void DOMBuilderCache::reset(DOMDocumentImpl* document)
{
    fDocument = document;
    fNameOrder.clear();
    // After stamp 4294967295 the increment gives 0. Without the wipe, a slot last used under stamp
    // 1 would pass as current and point into an earlier document.
    if (++fStamp == 0) {
        // After four billion documents the stamps come round again.
        clearSlots();
        fStamp = 1;
    }
}

DOMBuilderCache::NodeName& DOMBuilderCache::takeSlot(
    NodeName& slot, const void* key, const unsigned int uriId, const XMLCh* localName)
{
    // Within one document the attribute names outlive a change of key, since attributeName
    // compares their text before using them.
    if (slot.fStamp != fStamp) {
        // The names remembered there are another document's.
        std::memset(static_cast<void*>(slot.fAttributeNames), 0, sizeof slot.fAttributeNames);
        slot.fStamp = fStamp;
    }
    slot.fKey = key;
    slot.fURIId = uriId;
    slot.fReady = false;
    slot.fKeyLocalName = localName;
    slot.fKeyPrefix = 0;
    return slot;
}

const XMLCh* DOMBuilderCache::poolName(const XMLCh* qName)
{
    return fDocument->getPooledString(qName);
}

void DOMBuilderCache::fill(NodeName& slot, const DOMNode* node)
{
    slot.fName = node->getNodeName();
    slot.fNamespace = node->getNamespaceURI();
    slot.fLocalName = node->getLocalName();
    slot.fPrefix = node->getPrefix();
    // An element's prefix is the text of its key.
    slot.fKeyPrefix = slot.fPrefix;
    // Set last: until then a lookup of the same key misses and takes the slot again.
    slot.fReady = true;
}

DOMTypeInfoImpl* DOMBuilderCache::makeType(TypeSlot& slot, const XMLCh* name, const XMLCh* namespaceURI)
{
    // The slot changes only once the record is made.
    DOMTypeInfoImpl* const record
        = new (fDocument->allocate(sizeof(DOMTypeInfoImpl))) DOMTypeInfoImpl(name, namespaceURI, fDocument);
    // A record displaced here is not freed; it stays in its document's memory.
    slot.fName = name;
    slot.fNamespace = namespaceURI;
    slot.fRecord = record;
    slot.fStamp = fStamp;
    return record;
}

} // namespace tolvar
