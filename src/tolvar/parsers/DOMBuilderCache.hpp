// What the DOM tree builder remembers of the document it builds, so that it
// does not work the same names out again for every node: the parts of the
// namespaced elements and attributes that the checked factory calls made
// (by element declaration, and by pooled attribute name and URI id), and
// shared type records. Every table is direct-mapped: a slot another key
// takes is simply made again, so the memory stays fixed however many names
// a document has. Everything points into one document and is forgotten when
// the next one starts: a slot holds only while its stamp is the current
// document's, so that starting a document touches no slot.
#ifndef TOLVAR_PARSERS_DOMBUILDERCACHE_HPP
#define TOLVAR_PARSERS_DOMBUILDERCACHE_HPP

#include <tolvar/dom/impl/DOMNamedNodeMapImpl.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMemory.hpp>

#include <cstdint>

namespace tolvar {

class DOMDocumentImpl;
class DOMElementImpl;
class DOMNode;
class XMLAttDef;
class DOMTypeInfoImpl;
class MemoryManager;

class DOMBuilderCache : public XMemory {
public:
    // The parts of a node, all pooled in the document, and the key they
    // were made for. fReady is set once the parts are filled in.
    struct NodeName {
        const void* fKey;
        unsigned int fURIId;
        unsigned int fStamp;
        bool fReady;
        // The texts the key was checked against (element slots only).
        const XMLCh* fKeyLocalName;
        const XMLCh* fKeyPrefix;
        const XMLCh* fName;
        const XMLCh* fNamespace;
        const XMLCh* fLocalName;
        const XMLCh* fPrefix;
        // Element slots: the pooled names of the first attributes the last
        // element of this slot had, by position (a guess checked by text).
        const XMLCh* fAttributeNames[4];
    };

    explicit DOMBuilderCache(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DOMBuilderCache();

    // Empties every table for a new document.
    void reset(DOMDocumentImpl* document);

    // The slot of an element declaration with a URI id, prefix and local
    // name: ready when it holds them; else taken for them, not ready. The
    // declaration's own local name is the key: a live declaration keeps
    // its name.
    NodeName& elementSlot(
        const void* decl, const unsigned int uriId, const XMLCh* prefix, const XMLCh* localName)
    {
        NodeName& slot = fElements[slotOf(decl, uriId, kNameSlots)];
        if (slot.fStamp == fStamp && slot.fReady && slot.fKey == decl && slot.fURIId == uriId
            && slot.fKeyLocalName == localName && samePrefix(slot.fKeyPrefix, prefix))
            return slot;
        return takeSlot(slot, decl, uriId, localName);
    }
    // The slot of a pooled attribute name with a URI id, the same way.
    NodeName& attributeSlot(const XMLCh* pooledName, const unsigned int uriId)
    {
        NodeName& slot = fAttributes[slotOf(pooledName, uriId, kNameSlots)];
        if (slot.fStamp == fStamp && slot.fReady && slot.fKey == pooledName && slot.fURIId == uriId)
            return slot;
        return takeSlot(slot, pooledName, uriId, 0);
    }
    // The pooled copy of the qualified name of the attribute at index on
    // an element of slot (null when there is none), a slot this document
    // took.
    const XMLCh* attributeName(NodeName* slot, const unsigned int index, const XMLCh* qName)
    {
        if (!slot || index >= 4)
            return poolName(qName);
        const XMLCh*& memo = slot->fAttributeNames[index];
        if (!memo || !XMLString::equals(memo, qName))
            memo = poolName(qName);
        return memo;
    }
    // Fills a slot with the parts of node, a namespaced element or
    // attribute of the document.
    static void fill(NodeName& slot, const DOMNode* node);

    // The document's one type record of that name and namespace (pointers
    // that stay valid for the document).
    DOMTypeInfoImpl* typeInfo(const XMLCh* name, const XMLCh* namespaceURI)
    {
        TypeSlot& slot = fTypes[slotOf(name, keyBits(namespaceURI), kTypeSlots)];
        // The type names of declarations and the constants live as long as
        // the document's parse: the same pointers are the same texts.
        if (slot.fStamp == fStamp && slot.fRecord && slot.fName == name && slot.fNamespace == namespaceURI)
            return slot.fRecord;
        return makeType(slot, name, namespaceURI);
    }

    // The builder's scratch, kept from use to use: the nodes made for one
    // map before they go into it together (emptied here), and the
    // attribute definitions that the current attribute-list declaration
    // added to its element.
    ValueVectorOf<DOMNode*>& newNodes()
    {
        fNewNodes.removeAllElements();
        return fNewNodes;
    }
    ValueVectorOf<const XMLAttDef*>& addedDefinitions() { return fAddedDefinitions; }
    // The order of the last names the maps sorted, this document's.
    DOMNamedNodeMapImpl::NameOrder* nameOrder() { return &fNameOrder; }

    // The document type's maps are filled while its declarations are read
    // from the nodes made for them, put in together: entities, notations
    // and the elements that carry defaults.
    enum DocTypeMap { Entities = 0, Notations = 1, Definitions = 2 };
    ValueVectorOf<DOMNode*>& pendingNodes(const DocTypeMap map) { return *fPending[map]; }
    // The element of the defaults of an element name, pending or put.
    DOMElementImpl* definitionOf(const XMLCh* const name) { return fDefinitions.get(name); }
    // name must live as long as the document type.
    void addDefinition(const XMLCh* const name, DOMElementImpl* const definition)
    {
        fDefinitions.put(const_cast<XMLCh*>(name), definition);
    }
    // Forgets the definitions and any node still pending, for another
    // document type.
    void resetDocType();

private:
    static constexpr unsigned int kNameSlots = 512;
    static constexpr unsigned int kTypeSlots = 64;

    struct TypeSlot {
        const XMLCh* fName;
        const XMLCh* fNamespace;
        DOMTypeInfoImpl* fRecord;
        unsigned int fStamp;
    };

    DOMBuilderCache(const DOMBuilderCache&) = delete;
    DOMBuilderCache& operator=(const DOMBuilderCache&) = delete;

    static unsigned int keyBits(const void* key)
    {
        // Arena, pool and string pointers are 8-byte aligned: the low bits
        // say nothing.
        return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(key) >> 3);
    }
    static unsigned int slotOf(const void* key, const unsigned int extra, const unsigned int slots)
    {
        const std::uint64_t mixed
            = (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key) >> 3) ^ extra)
            * 0x9E3779B97F4A7C15ull;
        return static_cast<unsigned int>(mixed >> 40) & (slots - 1);
    }
    // XMLString::equals for prefixes: null and empty are the same.
    static bool samePrefix(const XMLCh* a, const XMLCh* b)
    {
        if (!a || !*a)
            return !b || !*b;
        return b && XMLString::equals(a, b);
    }
    const XMLCh* poolName(const XMLCh* qName);
    void clearSlots();
    NodeName& takeSlot(NodeName& slot, const void* key, unsigned int uriId, const XMLCh* localName);
    DOMTypeInfoImpl* makeType(TypeSlot& slot, const XMLCh* name, const XMLCh* namespaceURI);

    MemoryManager* fMemoryManager;
    DOMDocumentImpl* fDocument;
    NodeName* fElements;
    NodeName* fAttributes;
    TypeSlot* fTypes;
    // The current document's stamp; no slot holds 0.
    unsigned int fStamp;
    ValueVectorOf<DOMNode*> fNewNodes;
    ValueVectorOf<const XMLAttDef*> fAddedDefinitions;
    ValueVectorOf<DOMNode*> fPendingEntities;
    ValueVectorOf<DOMNode*> fPendingNotations;
    ValueVectorOf<DOMNode*> fPendingDefinitions;
    ValueVectorOf<DOMNode*>* const fPending[3]
        = { &fPendingEntities, &fPendingNotations, &fPendingDefinitions };
    RefHashTableOf<DOMElementImpl> fDefinitions;
    DOMNamedNodeMapImpl::NameOrder fNameOrder;
};

} // namespace tolvar

#endif
