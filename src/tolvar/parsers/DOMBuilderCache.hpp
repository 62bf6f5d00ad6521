// What the DOM tree builder remembers of the document it builds, so that it
// does not work the same names out again for every node: the parts of the
// namespaced elements and attributes that the checked factory calls made
// (by element declaration, and by pooled attribute name and URI id), and
// shared type records. Every table is direct-mapped: a slot another key
// takes is simply made again, so the memory stays fixed however many names
// a document has. Everything points into one document and is forgotten when
// the next one starts.
#ifndef TOLVAR_PARSERS_DOMBUILDERCACHE_HPP
#define TOLVAR_PARSERS_DOMBUILDERCACHE_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class DOMDocumentImpl;
class DOMNode;
class DOMTypeInfoImpl;
class MemoryManager;

class DOMBuilderCache : public XMemory {
public:
    // The parts of a node, all pooled in the document, and the key they
    // were made for. fReady is set once the parts are filled in.
    struct NodeName {
        const void* fKey;
        unsigned int fURIId;
        bool fReady;
        // The texts the key was checked against (element slots only).
        const XMLCh* fKeyLocalName;
        const XMLCh* fKeyPrefix;
        const XMLCh* fName;
        const XMLCh* fNamespace;
        const XMLCh* fLocalName;
        const XMLCh* fPrefix;
    };

    explicit DOMBuilderCache(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DOMBuilderCache();

    // Empties every table for a new document.
    void reset(DOMDocumentImpl* document);

    // The slot of an element declaration with a URI id, prefix and local
    // name: ready when it holds them; else taken for them, not ready.
    NodeName& elementSlot(const void* decl, unsigned int uriId, const XMLCh* prefix, const XMLCh* localName);
    // The slot of a pooled attribute name with a URI id, the same way.
    NodeName& attributeSlot(const XMLCh* pooledName, unsigned int uriId);
    // Fills a slot with the parts of node, a namespaced element or
    // attribute of the document.
    static void fill(NodeName& slot, const DOMNode* node);

    // The document's one type record of that name and namespace (pointers
    // that stay valid for the document).
    DOMTypeInfoImpl* typeInfo(const XMLCh* name, const XMLCh* namespaceURI);

private:
    static constexpr unsigned int kNameSlots = 512;
    static constexpr unsigned int kTypeSlots = 64;

    struct TypeSlot {
        const XMLCh* fName;
        const XMLCh* fNamespace;
        DOMTypeInfoImpl* fRecord;
    };

    DOMBuilderCache(const DOMBuilderCache&) = delete;
    DOMBuilderCache& operator=(const DOMBuilderCache&) = delete;

    static unsigned int slotOf(const void* key, unsigned int extra, unsigned int slots);

    MemoryManager* fMemoryManager;
    DOMDocumentImpl* fDocument;
    NodeName* fElements;
    NodeName* fAttributes;
    TypeSlot* fTypes;
};

} // namespace tolvar

#endif
