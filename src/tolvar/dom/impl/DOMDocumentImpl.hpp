// The document node and the owner of everything in its tree. Nodes, strings,
// buffers and the other objects of a document come from its arena: 64 KB
// blocks from its memory manager, handed out by bumping a pointer and given
// back all at once when the document goes. Released nodes and character
// buffers wait on recycling stacks, by kind, for the next node of that kind.
// The document keeps its properties, enforces the rules for its own
// children (one document element, one document type), and lists the ranges
// and node iterators that the tree tells of its changes.
#ifndef TOLVAR_DOM_IMPL_DOMDOCUMENTIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMDOCUMENTIMPL_HPP

#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>
#include <tolvar/dom/impl/DOMParentPartOf.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLChar1_1.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMemory.hpp>

#include <cstddef>
#include <cstdint>
#include <new>

namespace tolvar {

class DOMBuffer;
class DOMDeepNodeListImpl;
class DOMNodeIDMap;
class DOMNodeIteratorImpl;
class DOMNormalizer;
class DOMRangeImpl;
class DOMStringPool;
class MemoryManager;
template <class TElem>
class DOMDeepNodeListPool;
template <class TElem>
class ValueVectorOf;

// Arena blocks that released documents leave for the next document of the
// same memory manager, so that it fills memory already had instead of
// asking for fresh: a chain through the blocks' headers, with each block's
// size in the word after its header. A DOM parser keeps one for the
// documents it releases itself.
struct DOMSpareBlocks : public XMemory {
    void* fFirst = 0;
    MemoryManager* fManager = 0;
};
template <class TKey, class TValue>
class KeyRefPair;
template <class TElem>
class RefArrayOf;
template <class TVal>
class RefHashTableOf;
template <class TElem>
class RefStackOf;
template <class TElem>
class RefVectorOf;

class DOMDocumentImpl : public XMemory, public DOMParentPartOf<DOMNodeBaseOf<DOMDocument>> {
public:
    // The recyclable node kinds; the value indexes the recycling stacks.
    enum NodeObjectType {
        KIND_ATTR = 0,
        KIND_ATTR_NS = 1,
        KIND_CDATA = 2,
        KIND_COMMENT = 3,
        KIND_FRAGMENT = 4,
        KIND_DOCTYPE = 5,
        KIND_ELEMENT = 6,
        KIND_ELEMENT_NS = 7,
        KIND_ENTITY = 8,
        KIND_ENTITY_REF = 9,
        KIND_NOTATION = 10,
        KIND_PI = 11,
        KIND_TEXT = 12
    };

    // Picks the node constructors that take names this document has pooled
    // already and that need no checks: the DOM parser's fast paths, which
    // copy the parts of a node the checked calls made before.
    struct PooledNames {
    };

    // Sizes of the arena: a normal block, the largest request it serves,
    // and the header (the link to the next block) in front of every block.
    // A document's first kFixedBlocks normal blocks have kBlockSize bytes;
    // each one after them twice the one before, up to kMaxBlockSize, so
    // that a large tree takes its memory in few requests.
    static constexpr std::size_t kBlockSize = 65536;
    static constexpr std::size_t kMaxSmallRequest = 4096;
    static constexpr std::size_t kBlockHeaderSize = 8;
    static constexpr unsigned int kFixedBlocks = 16;
    static constexpr std::size_t kMaxBlockSize = std::size_t(4) << 20;
    // Set in the link of a large block.
    static constexpr std::uintptr_t kLargeBlockMark = 1;

    typedef DOMSpareBlocks SpareBlocks;

    explicit DOMDocumentImpl(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // A document whose normal blocks come from spare while it has any, and
    // go back to it when the document goes (large blocks go to the manager).
    DOMDocumentImpl(MemoryManager* const manager, SpareBlocks* spare);
    // With a document type and, when qualifiedName is given, a document
    // element; a namespace URI without a name is NAMESPACE_ERR.
    DOMDocumentImpl(const XMLCh* namespaceURI, const XMLCh* qualifiedName, DOMDocumentType* doctype,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~DOMDocumentImpl() override;

    // DOMNode operations of the document.
    const XMLCh* getNodeName() const override;
    short getNodeType() const override;
    DOMDocument* getOwnerDocument() const override;
    DOMNode* cloneNode(bool deep) const override;
    DOMNode* insertBefore(DOMNode* newChild, DOMNode* refChild) override;
    DOMNode* replaceChild(DOMNode* newChild, DOMNode* oldChild) override;
    DOMNode* removeChild(DOMNode* oldChild) override;
    DOMNode* appendChild(DOMNode* newChild) override;
    const XMLCh* getBaseURI() const override;
    // Releases the whole document: handlers told, then deleted.
    void release() override;
    using DOMParentPartOf<DOMNodeBaseOf<DOMDocument>>::getUserData;
    using DOMParentPartOf<DOMNodeBaseOf<DOMDocument>>::setUserData;

    DOMRange* createRange() override;
    DOMNodeIterator* createNodeIterator(DOMNode* root, unsigned long whatToShow, DOMNodeFilter* filter,
        bool entityReferenceExpansion) override;
    DOMTreeWalker* createTreeWalker(DOMNode* root, unsigned long whatToShow, DOMNodeFilter* filter,
        bool entityReferenceExpansion) override;

    DOMElement* createElement(const XMLCh* tagName) override;
    DOMDocumentFragment* createDocumentFragment() override;
    DOMText* createTextNode(const XMLCh* data) override;
    DOMComment* createComment(const XMLCh* data) override;
    DOMCDATASection* createCDATASection(const XMLCh* data) override;
    DOMProcessingInstruction* createProcessingInstruction(const XMLCh* target, const XMLCh* data) override;
    DOMAttr* createAttribute(const XMLCh* name) override;
    DOMEntityReference* createEntityReference(const XMLCh* name) override;
    DOMDocumentType* getDoctype() const override { return fDocType; }
    DOMImplementation* getImplementation() const override;
    DOMElement* getDocumentElement() const override;
    DOMNodeList* getElementsByTagName(const XMLCh* tagname) const override;
    DOMNode* importNode(DOMNode* importedNode, bool deep) override;
    DOMElement* createElementNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName) override;
    DOMElement* createElementNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName, long lineNum,
        long columnNum) override;
    DOMAttr* createAttributeNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName) override;
    DOMNodeList* getElementsByTagNameNS(const XMLCh* namespaceURI, const XMLCh* localName) const override;
    DOMElement* getElementById(const XMLCh* elementId) const override;
    const XMLCh* getActualEncoding() const override;
    void setActualEncoding(const XMLCh* actualEncoding) override;
    const XMLCh* getEncoding() const override;
    void setEncoding(const XMLCh* encoding) override;
    bool getStandalone() const override;
    void setStandalone(bool standalone) override;
    const XMLCh* getVersion() const override;
    void setVersion(const XMLCh* version) override;
    const XMLCh* getDocumentURI() const override;
    void setDocumentURI(const XMLCh* documentURI) override;
    bool getStrictErrorChecking() const override;
    void setStrictErrorChecking(bool strictErrorChecking) override;
    // Whether elements made now take no default attributes of the document
    // type: the DOM parser sets it around the elements it makes, and gives
    // each the defaults it lacks afterwards (completeDefaultAttributes).
    void setBuilderAddsDefaults(const bool adds) { fBuilderAddsDefaults = adds; }
    bool builderAddsDefaults() const { return fBuilderAddsDefaults; }
    DOMNode* renameNode(DOMNode* n, const XMLCh* namespaceURI, const XMLCh* name) override;
    DOMNode* adoptNode(DOMNode* source) override;
    void normalizeDocument() override;
    DOMConfiguration* getDOMConfiguration() const override;
    DOMEntity* createEntity(const XMLCh* name) override;
    DOMDocumentType* createDocumentType(const XMLCh* name) override;
    DOMNotation* createNotation(const XMLCh* name) override;

    virtual DOMDocumentType* createDocumentType(const XMLCh* qualifiedName, const XMLCh* publicId,
        const XMLCh* systemId);
    // For the DOM parser, whose scanner has checked the name already.
    virtual DOMElement* createElementNoCheck(const XMLCh* tagName);
    // For the DOM parser: a namespaced element or attribute from the parts
    // of one that createElementNS or createAttributeNS made for the same
    // arguments (all pooled here, so the name checks are done), and a text
    // node of length units of chars, which need not be terminated.
    DOMElement* createElementNSByParser(const XMLCh* qualifiedName, const XMLCh* namespaceURI,
        const XMLCh* localName, const XMLCh* prefix);
    DOMAttr* createAttributeNSByParser(const XMLCh* qualifiedName, const XMLCh* namespaceURI,
        const XMLCh* localName, const XMLCh* prefix);
    DOMText* createTextNodeByParser(const XMLCh* chars, unsigned int length);
    // For the DOM parser: createAttributeNS, checks and all, for a
    // qualified name pooled here already.
    DOMAttr* createAttributeNSOfPooledName(const XMLCh* namespaceURI, const XMLCh* qualifiedName);
    // For the DOM parser, which fills the reference itself: the entity's
    // content is not copied.
    DOMEntityReference* createEntityReferenceByParser(const XMLCh* name);
    // The tree calls these four qualified (doc->DOMDocumentImpl::changed()),
    // so that they inline on its hot paths.
    virtual RefVectorOf<DOMRangeImpl>* getRanges() const { return fRanges; }
    virtual RefVectorOf<DOMNodeIteratorImpl>* getNodeIterators() const { return fNodeIterators; }
    virtual void removeRange(DOMRangeImpl* range);
    virtual void removeNodeIterator(DOMNodeIteratorImpl* nodeIterator);
    // The change counter: one more for every child inserted or removed.
    virtual void changed() { ++fChanges; }
    virtual int changes() const { return fChanges; }
    virtual DOMNode* importNode(DOMNode* source, bool deep, bool cloningNode);
    // The builder's configuration, not owned.
    virtual void setDOMConfiguration(DOMConfiguration* config);

    // Arena memory of at least amount bytes, 8-byte aligned, valid until
    // the document goes. A block the manager cannot give is RuntimeException
    // 293, with the arena as it was.
    void* allocate(std::size_t amount)
    {
        // The head block's room is a multiple of 8, so a small request that
        // fits fits rounded too.
        if (amount && amount <= kMaxSmallRequest && amount <= fFreeBytes) {
            void* const result = fNextFree;
            const std::size_t size = (amount + 7) & ~static_cast<std::size_t>(7);
            fNextFree += size;
            fFreeBytes -= static_cast<unsigned int>(size);
            return result;
        }
        return allocateSlow(amount);
    }
    // Lets the arena piece at piece, of oldSize bytes, hold newSize when it
    // is the last piece taken from the head block and the block has the
    // room; false, with nothing changed, otherwise.
    bool extendLastPiece(void* piece, std::size_t oldSize, std::size_t newSize)
    {
        const std::size_t oldRounded = (oldSize + 7) & ~static_cast<std::size_t>(7);
        const std::size_t newRounded = (newSize + 7) & ~static_cast<std::size_t>(7);
        if (static_cast<char*>(piece) + oldRounded != fNextFree || newRounded > kMaxSmallRequest
            || newRounded < oldRounded || newRounded - oldRounded > fFreeBytes)
            return false;
        fNextFree += newRounded - oldRounded;
        fFreeBytes -= static_cast<unsigned int>(newRounded - oldRounded);
        return true;
    }
    // Memory for a new node of the kind: a parked one when there is one.
    void* allocate(std::size_t amount, NodeObjectType type)
    {
        return fRecycledNodes ? allocateRecycled(amount, type) : allocate(amount);
    }
    // Parks a node that is being released.
    void release(DOMNode* object, NodeObjectType type);
    // cloneNode of the node classes: a copy of source (TNode's copy
    // constructor with the deep flag) in memory of the kind, then source's
    // handlers told NODE_CLONED.
    template <class TNode>
    TNode* cloneNodeOf(const TNode& source, NodeObjectType type, bool deep)
    {
        return clonedFrom(source, new (allocate(sizeof(TNode), type)) TNode(source, deep));
    }
    // The same for a class that takes plain arena memory.
    template <class TNode>
    TNode* cloneNodeOf(const TNode& source, bool deep)
    {
        return clonedFrom(source, new (allocate(sizeof(TNode))) TNode(source, deep));
    }
    // A parked character buffer, or null.
    DOMBuffer* popBuffer() { return fRecycledBuffers ? popRecycledBuffer() : 0; }
    void releaseBuffer(DOMBuffer* buffer);
    // Every block back to the memory manager, the normal ones to the spare
    // blocks instead when the document was given some.
    void deleteHeap();
    // Gives the blocks of spare back to its memory manager.
    static void freeSpareBlocks(SpareBlocks& spare);
    // From now on every block goes back to the memory manager: for a
    // document that outlives the keeper of its spare blocks.
    void leaveSpareBlocks() { fSpareBlocks = 0; }
    // The arena's failure, RuntimeException 293; also for a size that no
    // block could hold.
    [[noreturn]] static void outOfArenaMemory();

    // The document's pooled copy of in; null for null.
    XMLCh* getPooledString(const XMLCh* in);
    // A private arena copy of src; null for null.
    XMLCh* cloneString(const XMLCh* src);

    // A name under the rules of the document's version ("1.1" or else 1.0).
    bool isXMLName(const XMLCh* s) const
    {
        const unsigned int length = XMLString::stringLen(s);
        return fXML11 ? XMLChar1_1::isValidName(s, length) : XMLChar1_0::isValidName(s, length);
    }
    // Where the colon of a qualified name is: 0 without one, -1 for an
    // empty name, two colons, or one at either end.
    static int indexofQualifiedName(const XMLCh* qName);

    // The ID map, null until the first ID attribute; makeNodeIDMap makes it
    // on first need, as the DOM parser does when it registers IDs.
    DOMNodeIDMap* getNodeIDMap() const { return fIdMap; }
    DOMNodeIDMap* makeNodeIDMap();
    // Whether the child's type may sit under the parent's type.
    static bool isKidOK(const DOMNode* parent, const DOMNode* child);
    static bool isKidOK(short parentType, short childType)
    {
        // The child types each parent type may hold, one bit per type.
        constexpr unsigned int content = 1u << DOMNode::ELEMENT_NODE | 1u << DOMNode::TEXT_NODE
            | 1u << DOMNode::CDATA_SECTION_NODE | 1u << DOMNode::ENTITY_REFERENCE_NODE
            | 1u << DOMNode::PROCESSING_INSTRUCTION_NODE | 1u << DOMNode::COMMENT_NODE;
        constexpr unsigned int kidsOf[13] = {
            0,
            content, // element
            1u << DOMNode::TEXT_NODE | 1u << DOMNode::ENTITY_REFERENCE_NODE, // attribute
            0, // text
            0, // CDATA section
            content, // entity reference
            content, // entity
            0, // processing instruction
            0, // comment
            1u << DOMNode::ELEMENT_NODE | 1u << DOMNode::PROCESSING_INSTRUCTION_NODE | 1u << DOMNode::COMMENT_NODE
                | 1u << DOMNode::DOCUMENT_TYPE_NODE, // document
            0, // document type
            content, // document fragment
            0, // notation
        };
        if (parentType < 1 || parentType > 12 || childType < 1 || childType > 12)
            return false;
        return (kidsOf[parentType] & 1u << childType) != 0;
    }

    // The user data of the node that owns n.
    void* setUserData(DOMNodeImpl* n, const XMLCh* key, void* data, DOMUserDataHandler* handler);
    void* getUserData(const DOMNodeImpl* n, const XMLCh* key) const;
    void callUserDataHandlers(const DOMNodeImpl* n, DOMUserDataHandler::DOMOperationType operation,
        const DOMNode* src, const DOMNode* dst) const;
    void transferUserData(DOMNodeImpl* n1, DOMNodeImpl* n2);

    // Makes doctype this document's document type child, adopting one of
    // no document; another document's is WRONG_DOCUMENT_ERR (4).
    void setDocumentType(DOMDocumentType* doctype);

    // The live list of the elements under root with that tag name, or that
    // namespace URI and local name; the same arguments give the same list.
    DOMNodeList* getDeepNodeList(const DOMNode* root, const XMLCh* tagName);
    DOMNodeList* getDeepNodeList(const DOMNode* root, const XMLCh* namespaceURI, const XMLCh* localName);

    // An arena copy of uri as XMLString::fixURI makes it (a local path
    // becomes a file URI); null for null or empty.
    const XMLCh* cloneFixedURI(const XMLCh* uri);

    // Tells the user-data handlers of every childless node under object
    // that it goes with the document.
    void releaseDocNotifyUserData(DOMNode* object);

    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    // A deep clone calls a copied node's NODE_CLONED handlers only after
    // its children are copied; while one node is being copied shallowly
    // for it, its handlers are held. Returns the node held before (clones
    // nest: an element's copy clones its attributes' values), which the
    // caller holds again when done.
    const DOMNodeImpl* holdClonedHandlers(const DOMNodeImpl* node)
    {
        const DOMNodeImpl* const before = fHeldClonedNode;
        fHeldClonedNode = node;
        return before;
    }

private:
    typedef KeyRefPair<void, DOMUserDataHandler> UserDataPair;

    template <class TNode>
    TNode* clonedFrom(const TNode& source, TNode* clone)
    {
        castToNodeImpl(&source)->callUserDataHandlers(DOMUserDataHandler::NODE_CLONED, &source, clone);
        return clone;
    }
    // What an import keeps while it runs: strict checking as the caller
    // had it, and how many entity references are being filled.
    struct ImportState {
        bool strictChecking;
        int openReferences;
    };
    // importNode's copy of one node: an element with its specified
    // attributes, an attribute without its value, a document type (only
    // when cloning) with its entities and notations, any other kind
    // without children.
    DOMNode* importOne(const DOMNode* source, bool cloningNode, ImportState& state);
    // An imported node whose children are all there: an entity or entity
    // reference becomes read-only again (the last open reference puts
    // strict checking back), then the handlers hear of it.
    void importDone(const DOMNode* source, DOMNode* copy, bool tell, ImportState& state);
    void tellImported(const DOMNode* source, const DOMNode* copy) const;
    typedef RefHashTableOf<UserDataPair> NodeUserDataTable;

    DOMDocumentImpl(const DOMDocumentImpl&) = delete;
    DOMDocumentImpl& operator=(const DOMDocumentImpl&) = delete;

    void initialize();
    void cleanup();
    void* allocateBlock(std::size_t size);
    void* allocateSlow(std::size_t amount);
    char* newNormalBlock(std::size_t& size);
    DOMBuffer* popRecycledBuffer();
    void* allocateRecycled(std::size_t amount, NodeObjectType type);
    NodeUserDataTable* nodeUserDataTable(const DOMNodeImpl* n) const;
    DOMNode* insertFragment(DOMNode* fragment, DOMNode* refChild);

    DOMNodeIDMap* fIdMap;
    const XMLCh* fActualEncoding;
    const XMLCh* fEncoding;
    bool fStandalone;
    const XMLCh* fVersion;
    // fVersion is "1.1": names follow XML 1.1.
    bool fXML11;
    const XMLCh* fDocumentURI;
    mutable DOMConfiguration* fConfiguration;
    RefHashTableOf<NodeUserDataTable>* fUserDataTable;
    void* fCurrentBlock;
    char* fNextFree;
    unsigned int fFreeBytes;
    // Normal blocks made so far: the size of the next one.
    unsigned int fNormalBlocks;
    // Where normal blocks come from first and go back to; may be null.
    SpareBlocks* fSpareBlocks;
    ValueVectorOf<std::size_t>* fNormalBlockSizes;
    RefArrayOf<RefStackOf<DOMNode>>* fRecycledNodes;
    RefStackOf<DOMBuffer>* fRecycledBuffers;
    DOMDeepNodeListPool<DOMDeepNodeListImpl>* fDeepListPool;
    DOMDocumentType* fDocType;
    DOMElement* fDocElement;
    DOMStringPool* fStringPool;
    DOMNormalizer* fNormalizer;
    RefVectorOf<DOMRangeImpl>* fRanges;
    RefVectorOf<DOMNodeIteratorImpl>* fNodeIterators;
    MemoryManager* fMemoryManager;
    int fChanges;
    bool fStrictErrorChecking;
    bool fBuilderAddsDefaults;
    const DOMNodeImpl* fHeldClonedNode;
};

inline void DOMParentNode::changed()
{
    if (fOwnerDocument)
        static_cast<DOMDocumentImpl*>(fOwnerDocument)->DOMDocumentImpl::changed();
}

} // namespace tolvar

#endif
