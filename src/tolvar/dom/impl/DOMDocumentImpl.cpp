/*
 * Runs a DOM document: it makes the nodes, holds their memory and guards what may stand directly
 * under the document. The factory methods take a place for a node, either cut from the arena's
 * blocks or left by a released node of the same kind, and build the node there by placement new.
 * Insertion, removal and replacement of children pass through overrides that keep the document
 * element and document type slots in step with the child list. Import uses both, copying a subtree
 * node by node without recursion. Helper tables come from the memory manager instead, and cleanup
 * deletes them before it gives the arena back.
 */
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

#include <tolvar/dom/DOMDocumentType.hpp>
#include <tolvar/dom/DOMEntity.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMImplementation.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMNotation.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMAttrNSImpl.hpp>
#include <tolvar/dom/impl/DOMBuffer.hpp>
#include <tolvar/dom/impl/DOMCDATASectionImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMCommentImpl.hpp>
#include <tolvar/dom/impl/DOMConfigurationImpl.hpp>
#include <tolvar/dom/impl/DOMDeepNodeListImpl.hpp>
#include <tolvar/dom/impl/DOMDeepNodeListPool.hpp>
#include <tolvar/dom/impl/DOMDocumentFragmentImpl.hpp>
#include <tolvar/dom/impl/DOMDocumentTypeImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMElementNSImpl.hpp>
#include <tolvar/dom/impl/DOMEntityImpl.hpp>
#include <tolvar/dom/impl/DOMEntityReferenceImpl.hpp>
#include <tolvar/dom/impl/DOMNodeIDMap.hpp>
#include <tolvar/dom/impl/DOMNodeIteratorImpl.hpp>
#include <tolvar/dom/impl/DOMNormalizer.hpp>
#include <tolvar/dom/impl/DOMNotationImpl.hpp>
#include <tolvar/dom/impl/DOMProcessingInstructionImpl.hpp>
#include <tolvar/dom/impl/DOMRangeImpl.hpp>
#include <tolvar/dom/impl/DOMStringPool.hpp>
#include <tolvar/dom/impl/DOMTextImpl.hpp>
#include <tolvar/dom/impl/DOMTreeWalkerImpl.hpp>
#include <tolvar/dom/impl/XSDElementNSImpl.hpp>
#include <tolvar/util/FlagJanitor.hpp>
#include <tolvar/util/HashPtr.hpp>
#include <tolvar/util/KeyRefPair.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/RefArrayOf.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/RefStackOf.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLChar1_1.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace tolvar {

namespace {

const XMLCh gDocumentName[] = { '#', 'd', 'o', 'c', 'u', 'm', 'e', 'n', 't', 0 };

// The array of recycling stacks is indexed by NodeObjectType, so the value of a kind must stay
// below this number.
constexpr unsigned int kRecyclingSlots = 15;
constexpr unsigned int kRecyclingStackSize = 15;
constexpr int kStringPoolBuckets = 257;
constexpr unsigned int kUserDataBuckets = 29;

constexpr unsigned long kIdMapRequest = 500;

// The pool of live element lists; name lists and namespace lists are filed
// apart, so that a name list never answers a namespace request.
constexpr unsigned int kDeepListBuckets = 109;
constexpr unsigned int kDeepListIds = 128;
constexpr short kNameList = 0;
constexpr short kNamespaceList = 1;

// Being noreturn, it may end a function or a switch branch that would otherwise have to return a
// value, as in adoptNode and importOne.
[[noreturn]] void notSupported()
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

// The factory's name check: INVALID_CHARACTER_ERR (5) unless name is an XML
// name of the document's version.
void checkFactoryName(const DOMDocumentImpl* doc, const XMLCh* name)
{
    // A null name counts as an invalid one and does not reach isXMLName.
    if (!name || !doc->isXMLName(name))
        throw DOMException(DOMException::INVALID_CHARACTER_ERR, 0);
}

// Values outside the range of int stick to its ends: where long has 64 bits, 3000000000 becomes
// 2147483647. Where long is as wide as int, the value comes back unchanged.
int clampToInt(const long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

} // namespace

DOMDocumentImpl::DOMDocumentImpl(MemoryManager* const manager)
    : DOMDocumentImpl(manager, 0)
{
}

// A spare list is taken up only when it uses the same memory manager. Blocks wander between the
// list and the document, and either may be the one to deallocate them, so a list with another
// manager is ignored and the document runs without spares.
DOMDocumentImpl::DOMDocumentImpl(MemoryManager* const manager, SpareBlocks* const spare)
    : DOMParentPartOf(0)
    , fIdMap(0)
    , fActualEncoding(0)
    , fEncoding(0)
    , fStandalone(false)
    , fVersion(0)
    , fXML11(false)
    , fDocumentURI(0)
    , fConfiguration(0)
    , fUserDataTable(0)
    , fCurrentBlock(0)
    , fNextFree(0)
    , fFreeBytes(0)
    , fNormalBlocks(0)
    , fSpareBlocks(spare && spare->fManager == manager ? spare : 0)
    , fNormalBlockSizes(0)
    , fRecycledNodes(0)
    , fRecycledBuffers(0)
    , fDeepListPool(0)
    , fDocType(0)
    , fDocElement(0)
    , fStringPool(0)
    , fNormalizer(0)
    , fRanges(0)
    , fNodeIterators(0)
    , fMemoryManager(manager)
    , fChanges(0)
    , fStrictErrorChecking(true)
    , fBuilderAddsDefaults(false)
    , fHeldClonedNode(0)
{
    // The destructor does not run for an object whose first constructor throws, so whatever
    // initialize had obtained has to be given back here.
    try {
        initialize();
    } catch (...) {
        cleanup();
        throw;
    }
}

DOMDocumentImpl::DOMDocumentImpl(const XMLCh* namespaceURI, const XMLCh* qualifiedName, DOMDocumentType* doctype,
    MemoryManager* const manager)
    : DOMDocumentImpl(manager)
{
    // The delegated constructor is done, so a failure here runs the
    // destructor, which gives the arena back. Every check comes before the
    // document type is adopted, so a refused call leaves it as it was.
    if (!qualifiedName && namespaceURI)
        throw DOMException(DOMException::NAMESPACE_ERR, 0);
    // With both names null the new document gets no document element; a namespace without a name
    // was refused above.
    DOMElement* const element = qualifiedName ? createElementNS(namespaceURI, qualifiedName) : 0;
    if (doctype) {
        const DOMDocument* const owner = doctype->getOwnerDocument();
        if (owner && owner != this)
            throw DOMException(DOMException::WRONG_DOCUMENT_ERR, 0);
    }
    // The type goes in ahead of the element, so that it also comes first among the children.
    setDocumentType(doctype);
    if (element)
        appendChild(element);
}

DOMDocumentImpl::~DOMDocumentImpl()
{
    cleanup();
}

void DOMDocumentImpl::initialize()
{
    TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMDocumentImpl, 2 * sizeof(void*));
    TOLVAR_DOM_CHECK_PARENT_LAYOUT(DOMDocumentImpl);
    // The document is its own owner, in the node base and the parent part.
    fNode.fOwnerNode = this;
    fParent.fOwnerDocument = this;
    // The pool is built in the arena, and cleanup has no step for it: its memory goes with the
    // blocks.
    fStringPool = new (allocate(sizeof(DOMStringPool))) DOMStringPool(kStringPoolBuckets, this);
}

// Deletes what came from the memory manager, then the arena. Each pointer is set to null once its
// object is gone, so a second run finds nothing to delete twice.
void DOMDocumentImpl::cleanup()
{
    delete fRanges;
    fRanges = 0;
    delete fNodeIterators;
    fNodeIterators = 0;
    delete fUserDataTable;
    fUserDataTable = 0;
    if (fRecycledNodes) {
        // This deletes the stacks, not the nodes on them: the stacks were made without adopting
        // their elements, and the nodes' places are part of the arena.
        fRecycledNodes->deleteAllElements();
        delete fRecycledNodes;
        fRecycledNodes = 0;
    }
    delete fRecycledBuffers;
    fRecycledBuffers = 0;
    delete fNormalizer;
    fNormalizer = 0;
    // The pool lives in the arena; its tables do not.
    if (fDeepListPool) {
        fDeepListPool->cleanup();
        fDeepListPool = 0;
    }
    // The table of block sizes must outlive this call, which reads it to hand the blocks over as
    // spares.
    deleteHeap();
    delete fNormalBlockSizes;
    fNormalBlockSizes = 0;
}

// ---------------------------------------------------------------------------
//  The arena and the recycling stacks
// ---------------------------------------------------------------------------

void DOMDocumentImpl::outOfArenaMemory()
{
    ThrowXML(RuntimeException, XMLExcepts::OperatorNewFailsPossiblyRunningMemory);
}

// A manager that throws and one that returns null end alike, in the RuntimeException of
// outOfArenaMemory, so callers get a usable block or no return at all.
void* DOMDocumentImpl::allocateBlock(std::size_t size)
{
    void* block = 0;
    try {
        block = fMemoryManager->allocate(size);
    } catch (...) {
        block = 0;
    }
    if (!block)
        outOfArenaMemory();
    return block;
}

void* DOMDocumentImpl::allocateSlow(std::size_t amount)
{
    // Without this test the addition below would wrap round for a huge amount and yield a tiny
    // size.
    if (amount > SIZE_MAX - 7)
        outOfArenaMemory();
    // Rounds up to a multiple of 8, which keeps the next free place aligned: 13 gives 20 with the
    // last three bits cleared, so 16, while 16 stays 16.
    const std::size_t size = (amount + 7) & ~static_cast<std::size_t>(7);

    if (size > kMaxSmallRequest) {
        // A block of its own, behind the head so that the head keeps serving
        // small requests.
        if (size > SIZE_MAX - kBlockHeaderSize)
            outOfArenaMemory();
        char* const block = static_cast<char*>(allocateBlock(size + kBlockHeaderSize));
        // The lowest bit of a large block's link tells deleteHeap what it
        // is: only normal blocks are kept as spares.
        if (fCurrentBlock) {
            *reinterpret_cast<std::uintptr_t*>(block) = *static_cast<std::uintptr_t*>(fCurrentBlock) | kLargeBlockMark;
            *static_cast<void**>(fCurrentBlock) = block;
        } else {
            *reinterpret_cast<std::uintptr_t*>(block) = kLargeBlockMark;
            // With no block yet, the large one becomes the head. It has no room to share, and the
            // zero count of free bytes makes the next small request open a normal block.
            fCurrentBlock = block;
            fNextFree = 0;
            fFreeBytes = 0;
        }
        // The caller's memory starts behind the header, whose first word is the link of the chain;
        // writing in front of the returned address would break the walk in deleteHeap.
        return block + kBlockHeaderSize;
    }

    if (fFreeBytes < size) {
        // What the old head has left is abandoned.
        std::size_t blockSize;
        // The size comes back from the call and is not assumed, as a spare block may be larger or
        // smaller than a newly made one would be.
        char* const block = newNormalBlock(blockSize);
        *reinterpret_cast<void**>(block) = fCurrentBlock;
        fCurrentBlock = block;
        fNextFree = block + kBlockHeaderSize;
        fFreeBytes = static_cast<unsigned int>(blockSize - kBlockHeaderSize);
    }
    // Small requests are cut off the front of what is left: with 40 bytes free, a request of 16
    // gets the first 16 and leaves 24. Nothing cut off here is given back singly; it is either
    // recycled by kind or freed with the whole arena.
    void* const result = fNextFree;
    fNextFree += size;
    fFreeBytes -= static_cast<unsigned int>(size);
    return result;
}

// The caller must have made sure that fRecycledNodes exists. A place found on the stack is handed
// out without a look at amount, so one kind must stand for one object size throughout; only when
// there is none does the request go to the arena.
void* DOMDocumentImpl::allocateRecycled(std::size_t amount, NodeObjectType type)
{
    RefStackOf<DOMNode>* const stack = (*fRecycledNodes)[type];
    if (stack && !stack->empty())
        return stack->pop();
    return allocate(amount);
}

// Remembers the place of a released node for the next one of its kind. The memory stays in the
// arena, so the caller must be done with the object: a later allocateRecycled for this type hands
// the same address out again.
void DOMDocumentImpl::release(DOMNode* object, NodeObjectType type)
{
    if (!fRecycledNodes)
        fRecycledNodes = new (fMemoryManager) RefArrayOf<RefStackOf<DOMNode>>(kRecyclingSlots, fMemoryManager);
    // A reference to the slot itself, so that a stack made below is kept in the array for the next
    // release.
    RefStackOf<DOMNode>*& stack = (*fRecycledNodes)[type];
    if (!stack)
        stack = new (fMemoryManager) RefStackOf<DOMNode>(kRecyclingStackSize, false, fMemoryManager);
    stack->push(object);
}

// Needs fRecycledBuffers to exist, which is so once releaseBuffer has stored a first buffer. Null
// means that none is waiting and the caller has to make one.
DOMBuffer* DOMDocumentImpl::popRecycledBuffer()
{
    return fRecycledBuffers->empty() ? 0 : fRecycledBuffers->pop();
}

// The stack does not adopt its buffers, so deleting it in cleanup leaves them alone. A buffer must
// not be pushed twice, or two users would later get the same one.
void DOMDocumentImpl::releaseBuffer(DOMBuffer* buffer)
{
    if (!fRecycledBuffers)
        fRecycledBuffers = new (fMemoryManager) RefStackOf<DOMBuffer>(kRecyclingStackSize, false, fMemoryManager);
    fRecycledBuffers->push(buffer);
}

// A spare block when there is one, whatever its size; else a new one of
// the size that the blocks made so far give. With spares the sizes are
// recorded, newest last, for deleteHeap to give the blocks back with.
char* DOMDocumentImpl::newNormalBlock(std::size_t& size)
{
    char* block;
    if (fSpareBlocks && fSpareBlocks->fFirst) {
        block = static_cast<char*>(fSpareBlocks->fFirst);
        // deleteHeap left the size of the spare block right behind its header. It has to be read
        // before the block is used, as the first object placed there overwrites it.
        std::memcpy(&size, block + kBlockHeaderSize, sizeof(size));
        fSpareBlocks->fFirst = *reinterpret_cast<void**>(block);
    } else {
        // The first kFixedBlocks blocks have the basic size. After that each further block doubles
        // it up to kMaxBlockSize: with kFixedBlocks already made the loop runs once, with two more
        // it runs three times. Small documents stay small, and large ones need few calls to the
        // manager.
        size = kBlockSize;
        for (unsigned int n = kFixedBlocks; n <= fNormalBlocks && size < kMaxBlockSize; ++n)
            size *= 2;
        block = static_cast<char*>(allocateBlock(size));
    }
    if (fSpareBlocks) {
        // The block is not in the chain yet, so deleteHeap would not find it. If its size cannot
        // be recorded it must be deallocated here or it would be lost.
        try {
            if (!fNormalBlockSizes)
                fNormalBlockSizes = new (fMemoryManager) ValueVectorOf<std::size_t>(16, fMemoryManager);
            fNormalBlockSizes->addElement(size);
        } catch (...) {
            fMemoryManager->deallocate(block);
            outOfArenaMemory();
        }
    }
    ++fNormalBlocks;
    return block;
}

// Empties the chain of blocks without running the destructors of the objects in them. Large blocks
// go back to the manager; normal ones go to the spare list if the document has one, else to the
// manager too.
void DOMDocumentImpl::deleteHeap()
{
    // Stays 0 when there is no spare list, and the loop then deallocates every block.
    unsigned int sized = fSpareBlocks && fNormalBlockSizes ? fNormalBlockSizes->size() : 0;
    while (fCurrentBlock) {
        char* const block = static_cast<char*>(fCurrentBlock);
        const std::uintptr_t link = *reinterpret_cast<std::uintptr_t*>(block);
        // The link is taken out before anything else happens to the block, since both deallocating
        // it and putting it on the spare list destroy it. The mark must be masked off, or the
        // address would be off by one.
        fCurrentBlock = reinterpret_cast<void*>(link & ~kLargeBlockMark);
        if ((link & kLargeBlockMark) || !sized) {
            fMemoryManager->deallocate(block);
            continue;
        }
        // The chain runs from the newest normal block to the oldest and the sizes were added
        // oldest first, so they are used up from the end: for three normal blocks the indexes are
        // 2, 1 and 0. Large blocks lie between them without using one up.
        const std::size_t size = fNormalBlockSizes->elementAt(--sized);
        std::memcpy(block + kBlockHeaderSize, &size, sizeof(size));
        *reinterpret_cast<void**>(block) = fSpareBlocks->fFirst;
        fSpareBlocks->fFirst = block;
    }
    if (fNormalBlockSizes)
        fNormalBlockSizes->removeAllElements();
    fNextFree = 0;
    fFreeBytes = 0;
    // Starting the count again also starts the growth of the block sizes again.
    fNormalBlocks = 0;
}

// Gives the kept blocks back to the manager they came from. A document still using the list puts
// its blocks there when it ends, so this call belongs after the last such document, and the list
// itself must outlive them all.
void DOMDocumentImpl::freeSpareBlocks(SpareBlocks& spare)
{
    while (spare.fFirst) {
        void* const next = *static_cast<void**>(spare.fFirst);
        spare.fManager->deallocate(spare.fFirst);
        spare.fFirst = next;
    }
}

// ---------------------------------------------------------------------------
//  Strings
// ---------------------------------------------------------------------------

XMLCh* DOMDocumentImpl::getPooledString(const XMLCh* in)
{
    // A null string stays null and is not looked up. Equal strings share one pooled copy, so the
    // result must not be written through, although its type would let a caller do so.
    return in ? const_cast<XMLCh*>(fStringPool->getPooledString(in)) : 0;
}

// The copy is part of the arena and lasts as long as the document. A property setter that stores a
// new copy thus just leaves the old one behind, and a pointer fetched earlier still reads the old
// text.
XMLCh* DOMDocumentImpl::cloneString(const XMLCh* src)
{
    if (!src)
        return 0;
    const std::size_t length = XMLString::stringLen(src);
    // The terminating null is counted in, and the size is brought up to a multiple of 4: with
    // two-byte characters a string of length 2 needs 6 bytes and asks for 8, one of length 3 needs
    // exactly 8.
    std::size_t bytes = (length + 1) * sizeof(XMLCh);
    if (bytes % 4)
        bytes += 2;
    XMLCh* const copy = static_cast<XMLCh*>(allocate(bytes));
    std::memcpy(copy, src, (length + 1) * sizeof(XMLCh));
    return copy;
}

bool DOMDocumentImpl::isKidOK(const DOMNode* parent, const DOMNode* child)
{
    return isKidOK(parent->getNodeType(), child->getNodeType());
}

// ---------------------------------------------------------------------------
//  User data
// ---------------------------------------------------------------------------

DOMDocumentImpl::NodeUserDataTable* DOMDocumentImpl::nodeUserDataTable(const DOMNodeImpl* n) const
{
    return fUserDataTable ? fUserDataTable->get(n) : 0;
}

// Replaces, adds or, with null data, removes the data under one key of a node, and returns the
// data that was there before or null. The outer table is keyed by the node's address, the inner
// one by the key string.
void* DOMDocumentImpl::setUserData(DOMNodeImpl* n, const XMLCh* key, void* data, DOMUserDataHandler* handler)
{
    void* old = 0;
    if (!fUserDataTable) {
        fUserDataTable = new (fMemoryManager)
            RefHashTableOf<NodeUserDataTable>(kUserDataBuckets, true, new (fMemoryManager) HashPtr(), fMemoryManager);
    }
    NodeUserDataTable* table = fUserDataTable->get(n);
    if (table) {
        if (UserDataPair* const pair = table->get(key)) {
            // A pair holds the data as its key and the handler as its value. The data must be read
            // first, as the table owns its pairs and removing one deletes it.
            old = pair->getKey();
            table->removeKey(key);
        }
    }

    if (data) {
        if (!table) {
            table = new (fMemoryManager) NodeUserDataTable(kUserDataBuckets, true, fMemoryManager);
            fUserDataTable->put(n, table);
        }
        // The key is pooled so that the entry does not depend on how long the caller's string
        // lives.
        table->put(getPooledString(key), new (fMemoryManager) UserDataPair(data, handler));
    } else if (!table || table->isEmpty()) {
        // The flag is dropped only when the node's last entry is gone; other keys keep it set.
        // This method does not set it when data is added.
        n->setFlag(DOMNodeImpl::USERDATA, false);
    }
    return old;
}

void* DOMDocumentImpl::getUserData(const DOMNodeImpl* n, const XMLCh* key) const
{
    NodeUserDataTable* const table = nodeUserDataTable(n);
    if (!table)
        return 0;
    UserDataPair* const pair = table->get(key);
    return pair ? pair->getKey() : 0;
}

// Calls each handler registered on the node, with its key and data; entries without a handler are
// passed over in silence.
void DOMDocumentImpl::callUserDataHandlers(const DOMNodeImpl* n, DOMUserDataHandler::DOMOperationType operation,
    const DOMNode* src, const DOMNode* dst) const
{
    // One node can be marked as held, and the news of its cloning is then kept from its handlers.
    if (operation == DOMUserDataHandler::NODE_CLONED && n == fHeldClonedNode)
        return;
    NodeUserDataTable* const table = nodeUserDataTable(n);
    if (!table)
        return;
    RefHashTableOfEnumerator<UserDataPair> entries(table, false);
    while (entries.hasMoreElements()) {
        void* const key = entries.nextElementKey();
        UserDataPair* const pair = table->get(key);
        if (DOMUserDataHandler* const handler = pair->getValue())
            handler->handle(operation, static_cast<const XMLCh*>(key), pair->getKey(), src, dst);
        // A deleted node gives up its entries. The pair goes only after the handler has had its
        // data, as removing the entry deletes it.
        if (operation == DOMUserDataHandler::NODE_DELETED)
            table->removeKey(key);
    }
}

// User data is filed under the address of a node, so when it is to pass to another node the whole
// inner table is moved to the new address. The flags of both nodes are changed along with it.
void DOMDocumentImpl::transferUserData(DOMNodeImpl* n1, DOMNodeImpl* n2)
{
    if (!fUserDataTable)
        return;
    if (fUserDataTable->containsKey(n1))
        fUserDataTable->transferElement(n1, n2);
    n1->setFlag(DOMNodeImpl::USERDATA, false);
    n2->setFlag(DOMNodeImpl::USERDATA, true);
}

void DOMDocumentImpl::releaseDocNotifyUserData(DOMNode* object)
{
    // Every childless node under object, in document order, without
    // recursion; nodes with children and attributes are not told. Without
    // user data there is nobody to tell.
    if (!fUserDataTable || fUserDataTable->isEmpty())
        return;
    DOMNode* node = object;
    for (;;) {
        if (DOMNode* const first = firstChildOf(node)) {
            node = first;
            continue;
        }
        castToNodeImpl(node)->callUserDataHandlers(DOMUserDataHandler::NODE_DELETED, 0, 0);
        // Climbs to the nearest ancestor with a next sibling, without telling the ancestors
        // passed. If object has the children A and C, and A has the child B, the handlers of B and
        // then C are called, while A and object are only walked through.
        while (node != object && !nextSiblingOf(node))
            node = parentOfChild(node);
        if (node == object)
            return;
        node = nextSiblingOf(node);
    }
}

// ---------------------------------------------------------------------------
//  The document as a node
// ---------------------------------------------------------------------------

const XMLCh* DOMDocumentImpl::getNodeName() const
{
    return gDocumentName;
}

short DOMDocumentImpl::getNodeType() const
{
    return DOMNode::DOCUMENT_NODE;
}

// Inside, the document is its own owner, but callers get null, as the DOM standard has it.
// renameNode relies on this to tell documents from other nodes.
DOMDocument* DOMDocumentImpl::getOwnerDocument() const
{
    return 0;
}

DOMNode* DOMDocumentImpl::cloneNode(bool deep) const
{
    // The children are imported into a new document; its properties are
    // not copied.
    DOMDocumentImpl* const clone = new (fMemoryManager) DOMDocumentImpl(fMemoryManager);
    if (deep) {
        // Using the clone's own appendChild fills its document element and document type slots.
        // The last argument marks the import as part of cloning, without which a document type
        // would be refused.
        try {
            for (DOMNode* kid = fParent.fFirstChild; kid; kid = nextSiblingOf(kid))
                clone->appendChild(clone->importNode(kid, true, true));
        } catch (...) {
            // The unfinished clone is released, which also gives back the nodes imported into its
            // arena so far.
            clone->release();
            throw;
        }
    }
    // The handlers hear of the clone only when it is complete; a failed one is not announced.
    fNode.callUserDataHandlers(DOMUserDataHandler::NODE_CLONED, this, clone);
    return clone;
}

const XMLCh* DOMDocumentImpl::getBaseURI() const
{
    return fDocumentURI;
}

// The handlers come first, while the tree they may look at is still whole. After the last
// statement no member may be touched, and nodes, lists and strings obtained from this document are
// gone with its arena.
void DOMDocumentImpl::release()
{
    fNode.callUserDataHandlers(DOMUserDataHandler::NODE_DELETED, 0, 0);
    releaseDocNotifyUserData(this);
    if (fDocType) {
        castToNodeImpl(fDocType)->setFlag(DOMNodeImpl::TOBERELEASED, true);
        fDocType->release();
    }
    delete this;
}

// Lets the document have at most one element and one document type as children, and records them
// in fDocElement and fDocType. Fragments take their own way, since they may bring several children
// at once.
DOMNode* DOMDocumentImpl::insertBefore(DOMNode* newChild, DOMNode* refChild)
{
    // A child put before itself stays, the document element included.
    if (!newChild || newChild == refChild)
        return fParent.insertBefore(newChild, refChild);

    const short type = newChild->getNodeType();
    if ((type == DOMNode::ELEMENT_NODE && fDocElement) || (type == DOMNode::DOCUMENT_TYPE_NODE && fDocType))
        throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0);
    if (type == DOMNode::DOCUMENT_FRAGMENT_NODE)
        return insertFragment(newChild, refChild);
    if (type == DOMNode::DOCUMENT_TYPE_NODE && !newChild->getOwnerDocument()) {
        // Adopted first, as the insertion needs it of this document; the
        // insertion's own refusals come before that.
        if (fNode.isReadOnly())
            throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
        // Tested ahead of the insertion so that a wrong reference child does not leave the
        // document type adopted but not inserted.
        if (refChild && refChild->getParentNode() != this)
            throw DOMException(DOMException::NOT_FOUND_ERR, 0);
        static_cast<DOMDocumentTypeImpl*>(newChild)->setOwnerDocument(this);
    }

    // The slots are set only after the insertion has succeeded. If it throws, they still describe
    // the children as they are.
    fParent.insertBefore(newChild, refChild);
    if (type == DOMNode::ELEMENT_NODE)
        fDocElement = static_cast<DOMElement*>(newChild);
    else if (type == DOMNode::DOCUMENT_TYPE_NODE)
        fDocType = static_cast<DOMDocumentType*>(newChild);
    return newChild;
}

// Allows a fragment with at most one element, and none if the document already has one. A comment,
// an element and a comment may go in together; two elements are refused with the fragment still
// complete.
DOMNode* DOMDocumentImpl::insertFragment(DOMNode* fragment, DOMNode* refChild)
{
    // The parent part moves the fragment's children one by one, so the
    // document's own rule is applied here, before anything moves.
    DOMNode* element = 0;
    for (DOMNode* kid = firstChildOf(fragment); kid; kid = nextSiblingOf(kid)) {
        if (kid->getNodeType() != DOMNode::ELEMENT_NODE)
            continue;
        if (element || fDocElement)
            throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0);
        element = kid;
    }
    fParent.insertBefore(fragment, refChild);
    // The fragment has lost its children by now, so the element has to be the one remembered from
    // the walk above.
    if (element)
        fDocElement = static_cast<DOMElement*>(element);
    return fragment;
}

DOMNode* DOMDocumentImpl::appendChild(DOMNode* newChild)
{
    // A null reference child means the end of the list, and the checks on elements and document
    // types apply as for any insertion.
    return insertBefore(newChild, 0);
}

DOMNode* DOMDocumentImpl::removeChild(DOMNode* oldChild)
{
    // The parent part goes first: if it refuses the child by throwing, neither slot is cleared.
    fParent.removeChild(oldChild);
    const short type = oldChild->getNodeType();
    if (type == DOMNode::ELEMENT_NODE)
        fDocElement = 0;
    else if (type == DOMNode::DOCUMENT_TYPE_NODE)
        fDocType = 0;
    return oldChild;
}

// Works as an insertion before the old child followed by the removal of the old child. Its slot is
// emptied in between, so that an element can replace the document element without being refused as
// a second one.
DOMNode* DOMDocumentImpl::replaceChild(DOMNode* newChild, DOMNode* oldChild)
{
    if (!oldChild || newChild == oldChild)
        return fParent.replaceChild(newChild, oldChild);

    // The replaced child's own slot is free while the new one goes in.
    DOMDocumentType* const oldDocType = fDocType;
    DOMElement* const oldDocElement = fDocElement;
    const short oldType = oldChild->getNodeType();
    if (oldType == DOMNode::DOCUMENT_TYPE_NODE)
        fDocType = 0;
    else if (oldType == DOMNode::ELEMENT_NODE)
        fDocElement = 0;

    // A refused insertion must leave the document with the slots it had, so both are put back
    // before the exception goes on.
    try {
        insertBefore(newChild, oldChild);
    } catch (...) {
        fDocType = oldDocType;
        fDocElement = oldDocElement;
        throw;
    }
    // The slot may already name the new child, and this class's removeChild would clear it: when
    // one root element replaces another, fDocElement holds the new one by now. The parent part
    // removes the old child without touching the slots.
    if (oldType == DOMNode::DOCUMENT_TYPE_NODE || oldType == DOMNode::ELEMENT_NODE)
        return fParent.removeChild(oldChild);
    return removeChild(oldChild);
}

// ---------------------------------------------------------------------------
//  Ranges and traversal
// ---------------------------------------------------------------------------

DOMRange* DOMDocumentImpl::createRange()
{
    DOMRangeImpl* const range = new (allocate(sizeof(DOMRangeImpl))) DOMRangeImpl(this);
    if (!fRanges)
        fRanges = new (fMemoryManager) RefVectorOf<DOMRangeImpl>(1, false, fMemoryManager);
    // The range itself is part of the arena, so the vector only lists it and does not adopt it. It
    // stays listed until removeRange is called.
    fRanges->addElement(range);
    return range;
}

// A null root is refused with NOT_SUPPORTED_ERR. The iterator is listed with the document until
// removeNodeIterator takes it off, and the list does not adopt it, as it lives in the arena.
DOMNodeIterator* DOMDocumentImpl::createNodeIterator(DOMNode* root, unsigned long whatToShow, DOMNodeFilter* filter,
    bool entityReferenceExpansion)
{
    if (!root)
        notSupported();
    DOMNodeIteratorImpl* const iterator = new (allocate(sizeof(DOMNodeIteratorImpl)))
        DOMNodeIteratorImpl(this, root, whatToShow, filter, entityReferenceExpansion);
    if (!fNodeIterators)
        fNodeIterators = new (fMemoryManager) RefVectorOf<DOMNodeIteratorImpl>(1, false, fMemoryManager);
    fNodeIterators->addElement(iterator);
    return iterator;
}

DOMTreeWalker* DOMDocumentImpl::createTreeWalker(DOMNode* root, unsigned long whatToShow, DOMNodeFilter* filter,
    bool entityReferenceExpansion)
{
    if (!root)
        notSupported();
    // Unlike ranges and node iterators, a walker is not entered in a list, so it needs no removal
    // either.
    return new (allocate(sizeof(DOMTreeWalkerImpl)))
        DOMTreeWalkerImpl(root, whatToShow, filter, entityReferenceExpansion);
}

// Takes the range off the list, comparing addresses. One that is not listed is ignored; the memory
// of the range remains in the arena.
void DOMDocumentImpl::removeRange(DOMRangeImpl* range)
{
    if (!fRanges)
        return;
    for (unsigned int i = 0; i < fRanges->size(); ++i) {
        if (fRanges->elementAt(i) == range) {
            fRanges->removeElementAt(i);
            // Leaving at once matters, as the removal has changed the positions the loop counts
            // by.
            return;
        }
    }
}

void DOMDocumentImpl::removeNodeIterator(DOMNodeIteratorImpl* nodeIterator)
{
    if (!fNodeIterators)
        return;
    for (unsigned int i = 0; i < fNodeIterators->size(); ++i) {
        if (fNodeIterators->elementAt(i) == nodeIterator) {
            // Only the entry goes. The iterator does not belong to the vector, and its memory
            // stays with the arena.
            fNodeIterators->removeElementAt(i);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
//  The factory
// ---------------------------------------------------------------------------

DOMElement* DOMDocumentImpl::createElement(const XMLCh* tagName)
{
    checkFactoryName(this, tagName);
    return createElementNoCheck(tagName);
}

// For callers that already know the name to be a valid one; nothing tests it here, whereas
// createElement does so before it comes here.
DOMElement* DOMDocumentImpl::createElementNoCheck(const XMLCh* tagName)
{
    return new (allocate(sizeof(DOMElementImpl), KIND_ELEMENT)) DOMElementImpl(this, tagName);
}

DOMDocumentFragment* DOMDocumentImpl::createDocumentFragment()
{
    return new (allocate(sizeof(DOMDocumentFragmentImpl), KIND_FRAGMENT)) DOMDocumentFragmentImpl(this);
}

DOMText* DOMDocumentImpl::createTextNode(const XMLCh* data)
{
    return new (allocate(sizeof(DOMTextImpl), KIND_TEXT)) DOMTextImpl(this, data);
}

DOMText* DOMDocumentImpl::createTextNodeByParser(const XMLCh* chars, unsigned int length)
{
    return new (allocate(sizeof(DOMTextImpl), KIND_TEXT)) DOMTextImpl(this, chars, length);
}

DOMComment* DOMDocumentImpl::createComment(const XMLCh* data)
{
    return new (allocate(sizeof(DOMCommentImpl), KIND_COMMENT)) DOMCommentImpl(this, data);
}

DOMCDATASection* DOMDocumentImpl::createCDATASection(const XMLCh* data)
{
    return new (allocate(sizeof(DOMCDATASectionImpl), KIND_CDATA)) DOMCDATASectionImpl(this, data);
}

DOMProcessingInstruction* DOMDocumentImpl::createProcessingInstruction(const XMLCh* target, const XMLCh* data)
{
    checkFactoryName(this, target);
    return new (allocate(sizeof(DOMProcessingInstructionImpl), KIND_PI))
        DOMProcessingInstructionImpl(this, target, data);
}

DOMAttr* DOMDocumentImpl::createAttribute(const XMLCh* name)
{
    checkFactoryName(this, name);
    return new (allocate(sizeof(DOMAttrImpl), KIND_ATTR)) DOMAttrImpl(this, name);
}

DOMEntityReference* DOMDocumentImpl::createEntityReference(const XMLCh* name)
{
    checkFactoryName(this, name);
    return new (allocate(sizeof(DOMEntityReferenceImpl), KIND_ENTITY_REF)) DOMEntityReferenceImpl(this, name);
}

DOMEntityReference* DOMDocumentImpl::createEntityReferenceByParser(const XMLCh* name)
{
    checkFactoryName(this, name);
    return new (allocate(sizeof(DOMEntityReferenceImpl), KIND_ENTITY_REF))
        DOMEntityReferenceImpl(this, name, false);
}

DOMElement* DOMDocumentImpl::createElementNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName)
{
    checkFactoryName(this, qualifiedName);
    return new (allocate(sizeof(DOMElementNSImpl), KIND_ELEMENT_NS))
        DOMElementNSImpl(this, namespaceURI, qualifiedName);
}

DOMElement* DOMDocumentImpl::createElementNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName, long lineNum,
    long columnNum)
{
    checkFactoryName(this, qualifiedName);
    // This class gets its place without a kind, thus straight from the arena: a recycled place of
    // KIND_ELEMENT_NS was cut to the size of a DOMElementNSImpl. Line and column are narrowed to
    // int by clamping, so a huge value does not turn negative.
    return new (allocate(sizeof(XSDElementNSImpl)))
        XSDElementNSImpl(this, namespaceURI, qualifiedName, clampToInt(lineNum), clampToInt(columnNum));
}

// No name check is made, so the caller answers for the name and for its split into prefix and
// local name. Mind the order: the qualified name comes before the namespace URI here, the reverse
// of createElementNS, and the compiler will not notice a swap, as both have the same type.
DOMElement* DOMDocumentImpl::createElementNSByParser(const XMLCh* qualifiedName, const XMLCh* namespaceURI,
    const XMLCh* localName, const XMLCh* prefix)
{
    return new (allocate(sizeof(DOMElementNSImpl), KIND_ELEMENT_NS))
        DOMElementNSImpl(this, qualifiedName, namespaceURI, localName, prefix, PooledNames());
}

// As for elements made by the parser, the names go in unchecked and the qualified name comes
// first.
DOMAttr* DOMDocumentImpl::createAttributeNSByParser(const XMLCh* qualifiedName, const XMLCh* namespaceURI,
    const XMLCh* localName, const XMLCh* prefix)
{
    return new (allocate(sizeof(DOMAttrNSImpl), KIND_ATTR_NS))
        DOMAttrNSImpl(this, qualifiedName, namespaceURI, localName, prefix, PooledNames());
}

DOMAttr* DOMDocumentImpl::createAttributeNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName)
{
    checkFactoryName(this, qualifiedName);
    return new (allocate(sizeof(DOMAttrNSImpl), KIND_ATTR_NS)) DOMAttrNSImpl(this, namespaceURI, qualifiedName);
}

DOMAttr* DOMDocumentImpl::createAttributeNSOfPooledName(const XMLCh* namespaceURI, const XMLCh* qualifiedName)
{
    // The name is still checked here, unlike in createAttributeNSByParser; only the constructor
    // differs from that of createAttributeNS.
    checkFactoryName(this, qualifiedName);
    return new (allocate(sizeof(DOMAttrNSImpl), KIND_ATTR_NS))
        DOMAttrNSImpl(this, namespaceURI, qualifiedName, PooledNames());
}

DOMEntity* DOMDocumentImpl::createEntity(const XMLCh* name)
{
    checkFactoryName(this, name);
    return new (allocate(sizeof(DOMEntityImpl), KIND_ENTITY)) DOMEntityImpl(this, name);
}

DOMDocumentType* DOMDocumentImpl::createDocumentType(const XMLCh* name)
{
    checkFactoryName(this, name);
    return new (allocate(sizeof(DOMDocumentTypeImpl), KIND_DOCTYPE)) DOMDocumentTypeImpl(this, name, false);
}

DOMDocumentType* DOMDocumentImpl::createDocumentType(const XMLCh* qualifiedName, const XMLCh* publicId,
    const XMLCh* systemId)
{
    checkFactoryName(this, qualifiedName);
    return new (allocate(sizeof(DOMDocumentTypeImpl), KIND_DOCTYPE))
        DOMDocumentTypeImpl(this, qualifiedName, publicId, systemId, false);
}

DOMNotation* DOMDocumentImpl::createNotation(const XMLCh* name)
{
    checkFactoryName(this, name);
    return new (allocate(sizeof(DOMNotationImpl), KIND_NOTATION)) DOMNotationImpl(this, name);
}

// Gives the position of the colon, 0 for a name without one and -1 for a malformed name. So
// "xs:element" gives 2 and "element" gives 0, while an empty name, ":a", "a:" and "a:b:c" give -1.
// As a leading colon is malformed, 0 is not ambiguous.
int DOMDocumentImpl::indexofQualifiedName(const XMLCh* qName)
{
    if (!qName || !*qName)
        return -1;
    std::size_t colons = 0;
    std::size_t lastColon = 0;
    std::size_t length = 0;
    for (; qName[length]; ++length) {
        if (qName[length] == XMLCh(':')) {
            ++colons;
            lastColon = length;
        }
    }
    if (colons == 0)
        return 0;
    // The last test keeps the cast below from overflowing for a prefix longer than an int can
    // count.
    if (colons > 1 || lastColon == 0 || lastColon == length - 1 || lastColon > INT_MAX)
        return -1;
    return static_cast<int>(lastColon);
}

DOMNodeIDMap* DOMDocumentImpl::makeNodeIDMap()
{
    // The map is made in the arena when first asked for. Until then getElementById answers null
    // without a search.
    if (!fIdMap)
        fIdMap = new (allocate(sizeof(DOMNodeIDMap))) DOMNodeIDMap(kIdMapRequest, this);
    return fIdMap;
}

// ---------------------------------------------------------------------------
//  Import and renaming
// ---------------------------------------------------------------------------

DOMNode* DOMDocumentImpl::importNode(DOMNode* importedNode, bool deep)
{
    return importNode(importedNode, deep, false);
}

void DOMDocumentImpl::tellImported(const DOMNode* source, const DOMNode* copy) const
{
    // The call goes through the node base of this document, with the source and its copy passed as
    // arguments.
    fNode.callUserDataHandlers(DOMUserDataHandler::NODE_IMPORTED, source, copy);
}

// Copies one node without its children, which importNode appends afterwards. Attributes and the
// entities and notations of a document type are not children, so they are imported here, through
// importNode again.
DOMNode* DOMDocumentImpl::importOne(const DOMNode* source, bool cloningNode, ImportState& state)
{
    // The node name serves as the name to create with: the tag name, the attribute name, the
    // target of a processing instruction or the name of an entity or notation.
    const XMLCh* const name = source->getNodeName();
    switch (source->getNodeType()) {
    case DOMNode::ELEMENT_NODE: {
        // A null local name marks a node made without namespaces, and the copy is made by the
        // matching factory method so that it is of the same sort.
        DOMElement* const element = source->getLocalName() ? createElementNS(source->getNamespaceURI(), name)
                                                           : createElement(name);
        // The specified attributes come along; defaulted ones are the new
        // element's own business.
        const DOMNamedNodeMap* const attrs = source->getAttributes();
        const unsigned long length = attrs ? attrs->getLength() : 0;
        for (unsigned long i = 0; i < length; ++i) {
            const DOMAttr* const attr = static_cast<const DOMAttr*>(attrs->item(i));
            // Skipping an attribute that was not specified keeps a default of the source's
            // document from turning into an explicit value here.
            if (!attr->getSpecified())
                continue;
            DOMAttr* const copy = static_cast<DOMAttr*>(importNode(const_cast<DOMAttr*>(attr), true, false));
            if (attr->getLocalName())
                element->setAttributeNodeNS(copy);
            else
                element->setAttributeNode(copy);
            // An id is registered with this document only after the copy has been set on its
            // element.
            if (attr->isId())
                static_cast<DOMAttrImpl*>(copy)->registerId();
        }
        return element;
    }
    case DOMNode::ATTRIBUTE_NODE:
        return source->getLocalName() ? createAttributeNS(source->getNamespaceURI(), name) : createAttribute(name);
    case DOMNode::TEXT_NODE:
        return createTextNode(source->getNodeValue());
    case DOMNode::CDATA_SECTION_NODE:
        return createCDATASection(source->getNodeValue());
    case DOMNode::COMMENT_NODE:
        return createComment(source->getNodeValue());
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
        return createProcessingInstruction(name, source->getNodeValue());
    case DOMNode::DOCUMENT_FRAGMENT_NODE:
        return createDocumentFragment();
    case DOMNode::ENTITY_REFERENCE_NODE: {
        // Writable until its children are in; that needs strict checking
        // off, which importNode puts back however it ends.
        DOMNode* const ref = createEntityReference(name);
        // References can lie inside references. The count tells importDone when the outermost one
        // is filled, so that finishing an inner one does not bring strict checking back too early.
        ++state.openReferences;
        fStrictErrorChecking = false;
        static_cast<DOMEntityReferenceImpl*>(ref)->setReadOnly(false, true);
        return ref;
    }
    case DOMNode::ENTITY_NODE: {
        const DOMEntity* const from = static_cast<const DOMEntity*>(source);
        DOMEntityImpl* const entity = static_cast<DOMEntityImpl*>(createEntity(name));
        entity->setPublicId(from->getPublicId());
        entity->setSystemId(from->getSystemId());
        entity->setNotationName(from->getNotationName());
        // The entity must take children until importNode has appended them; importDone makes it
        // read-only again.
        castToNodeImpl(entity)->setReadOnly(false, true);
        return entity;
    }
    case DOMNode::NOTATION_NODE: {
        const DOMNotation* const from = static_cast<const DOMNotation*>(source);
        DOMNotationImpl* const notation = static_cast<DOMNotationImpl*>(createNotation(name));
        notation->setPublicId(from->getPublicId());
        notation->setSystemId(from->getSystemId());
        return notation;
    }
    case DOMNode::DOCUMENT_TYPE_NODE: {
        // Only as a child of a document being cloned; the internal subset
        // and the element definitions stay behind.
        if (!cloningNode)
            notSupported();
        const DOMDocumentType* const from = static_cast<const DOMDocumentType*>(source);
        DOMDocumentType* const doctype = createDocumentType(name, from->getPublicId(), from->getSystemId());
        // The two arrays run in parallel, entities first and notations second, so each item goes
        // from a source map to the map of the same sort. Items are imported deep, which brings
        // along the content of an entity.
        const DOMNamedNodeMap* const sourceMaps[2] = { from->getEntities(), from->getNotations() };
        DOMNamedNodeMap* const maps[2] = { doctype->getEntities(), doctype->getNotations() };
        for (int m = 0; m < 2; ++m) {
            const unsigned long length = sourceMaps[m]->getLength();
            for (unsigned long i = 0; i < length; ++i)
                maps[m]->setNamedItem(importNode(sourceMaps[m]->item(i), true, false));
        }
        return doctype;
    }
    default:
        // Documents cannot be imported.
        notSupported();
    }
}

// Finishes one copied node, and so must be called once for each, after its last child has been
// appended. Entities and entity references can become read-only only then, as they could not have
// taken their children otherwise.
void DOMDocumentImpl::importDone(const DOMNode* source, DOMNode* copy, bool tell, ImportState& state)
{
    const short type = copy->getNodeType();
    if (type == DOMNode::ENTITY_REFERENCE_NODE || type == DOMNode::ENTITY_NODE)
        castToNodeImpl(copy)->setReadOnly(true, true);
    // Strict checking stays off only while a reference is being filled.
    if (type == DOMNode::ENTITY_REFERENCE_NODE && --state.openReferences == 0)
        fStrictErrorChecking = state.strictChecking;
    if (tell)
        tellImported(source, copy);
}

// If a copy fails half way, the exception passes on and the nodes made so far stay in the arena,
// unattached, until the document ends.
DOMNode* DOMDocumentImpl::importNode(DOMNode* source, bool deep, bool cloningNode)
{
    if (!source)
        notSupported();
    // Importing an entity reference turns strict checking off; it comes
    // back as it was when the reference is filled, and on every exit, a
    // failed import's included.
    const FlagJanitor<bool> strictChecking(&fStrictErrorChecking, fStrictErrorChecking);
    ImportState state = { fStrictErrorChecking, 0 };
    // An attribute's children are its value.
    if (source->getNodeType() == DOMNode::ATTRIBUTE_NODE)
        deep = true;
    DOMNode* const top = importOne(source, cloningNode, state);

    // The subtree without recursion; each copied node is appended to its
    // parent's copy as it is made, and the handlers hear of a node once
    // its children are imported, as a recursive import tells them.
    const DOMNode* src = deep ? source->getFirstChild() : 0;
    // From here on copyParent is the copy of srcParent. The two must move together, down as well
    // as up, or children would land under the wrong node.
    const DOMNode* srcParent = source;
    DOMNode* copyParent = top;
    while (src) {
        // Passing false means that a document type is accepted only as the node the import starts
        // from, not further down.
        DOMNode* const copy = importOne(src, false, state);
        copyParent->appendChild(copy);
        if (const DOMNode* const first = firstChildOf(src)) {
            srcParent = src;
            copyParent = copy;
            src = first;
            continue;
        }
        importDone(src, copy, true, state);
        // Climbs out of finished subtrees, closing each parent on the way. If source has the
        // children A and C, and A has the child B, then copies are made in the order A, B, C and
        // finished in the order B, A, C. The climb stops below source, which is finished after the
        // loop.
        while (!nextSiblingOf(src) && srcParent != source) {
            importDone(srcParent, copyParent, true, state);
            src = srcParent;
            srcParent = parentOfChild(srcParent);
            copyParent = parentOfChild(copyParent);
        }
        src = nextSiblingOf(src);
    }
    // The children of a document being cloned are not reported as imported themselves, though the
    // nodes below them are.
    importDone(source, top, !cloningNode, state);
    return top;
}

DOMNode* DOMDocumentImpl::renameNode(DOMNode* n, const XMLCh* namespaceURI, const XMLCh* name)
{
    if (!n || n->getOwnerDocument() != this) {
        // A document's own getOwnerDocument gives null, so each document, this one included, ends
        // up here and gets NOT_SUPPORTED_ERR. A null node and a node of another document get
        // WRONG_DOCUMENT_ERR.
        if (n && n->getNodeType() == DOMNode::DOCUMENT_NODE)
            notSupported();
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR, 0);
    }
    switch (n->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
        return static_cast<DOMElementImpl*>(n)->rename(namespaceURI, name);
    case DOMNode::ATTRIBUTE_NODE:
        return static_cast<DOMAttrImpl*>(n)->rename(namespaceURI, name);
    default:
        notSupported();
    }
}

// Refuses every node. importNode, which copies, is the way to bring in a node of another document.
DOMNode* DOMDocumentImpl::adoptNode(DOMNode*)
{
    notSupported();
}

// ---------------------------------------------------------------------------
//  Lookups and properties
// ---------------------------------------------------------------------------

DOMImplementation* DOMDocumentImpl::getImplementation() const
{
    return DOMImplementation::getImplementation();
}

DOMElement* DOMDocumentImpl::getDocumentElement() const
{
    // No search is needed, as the methods that change the document's children keep this slot up to
    // date.
    return fDocElement;
}

DOMNodeList* DOMDocumentImpl::getElementsByTagName(const XMLCh* tagname) const
{
    // The lookup is const to callers but may have to create the pool and the list, hence the cast.
    return const_cast<DOMDocumentImpl*>(this)->getDeepNodeList(this, tagname);
}

DOMNodeList* DOMDocumentImpl::getElementsByTagNameNS(const XMLCh* namespaceURI, const XMLCh* localName) const
{
    return const_cast<DOMDocumentImpl*>(this)->getDeepNodeList(this, namespaceURI, localName);
}

DOMNodeList* DOMDocumentImpl::getDeepNodeList(const DOMNode* root, const XMLCh* tagName)
{
    if (!fDeepListPool) {
        // Pool and lists are both made in the arena, and the pool is told not to adopt the lists,
        // which must not be deleted one by one.
        fDeepListPool = new (allocate(sizeof(DOMDeepNodeListPool<DOMDeepNodeListImpl>)))
            DOMDeepNodeListPool<DOMDeepNodeListImpl>(kDeepListBuckets, false, kDeepListIds);
    }
    if (DOMDeepNodeListImpl* const list = fDeepListPool->getByKey(root, tagName, 0, kNameList))
        return list;
    DOMDeepNodeListImpl* const list = new (allocate(sizeof(DOMDeepNodeListImpl))) DOMDeepNodeListImpl(root, tagName);
    // put answers with an id, and getById turns it back into the list just stored. From then on
    // the same root and name give this same list.
    return fDeepListPool->getById(fDeepListPool->put(root, tagName, 0, list, kNameList));
}

DOMNodeList* DOMDocumentImpl::getDeepNodeList(const DOMNode* root, const XMLCh* namespaceURI,
    const XMLCh* localName)
{
    if (!fDeepListPool) {
        fDeepListPool = new (allocate(sizeof(DOMDeepNodeListPool<DOMDeepNodeListImpl>)))
            DOMDeepNodeListPool<DOMDeepNodeListImpl>(kDeepListBuckets, false, kDeepListIds);
    }
    // The local name takes the place of the second key and the URI that of the third, the reverse
    // of the parameters. The lookup and the put below must agree on this, or stored lists would
    // not be found again.
    if (DOMDeepNodeListImpl* const list = fDeepListPool->getByKey(root, localName, namespaceURI, kNamespaceList))
        return list;
    DOMDeepNodeListImpl* const list
        = new (allocate(sizeof(DOMDeepNodeListImpl))) DOMDeepNodeListImpl(root, namespaceURI, localName);
    return fDeepListPool->getById(fDeepListPool->put(root, localName, namespaceURI, list, kNamespaceList));
}

DOMElement* DOMDocumentImpl::getElementById(const XMLCh* elementId) const
{
    // Without a map no id was ever registered, so there is nothing to find.
    return fIdMap ? fIdMap->findElement(elementId) : 0;
}

const XMLCh* DOMDocumentImpl::getActualEncoding() const
{
    return fActualEncoding;
}

void DOMDocumentImpl::setActualEncoding(const XMLCh* actualEncoding)
{
    fActualEncoding = cloneString(actualEncoding);
}

const XMLCh* DOMDocumentImpl::getEncoding() const
{
    return fEncoding;
}

void DOMDocumentImpl::setEncoding(const XMLCh* encoding)
{
    fEncoding = cloneString(encoding);
}

bool DOMDocumentImpl::getStandalone() const
{
    return fStandalone;
}

void DOMDocumentImpl::setStandalone(bool standalone)
{
    fStandalone = standalone;
}

const XMLCh* DOMDocumentImpl::getVersion() const
{
    return fVersion;
}

void DOMDocumentImpl::setVersion(const XMLCh* version)
{
    // Null and the empty string are let through as no version. Other texts are refused before
    // anything is stored, so the old version stays in force.
    if (version && *version && !XMLString::equals(version, XMLUni::fgVersion1_0)
        && !XMLString::equals(version, XMLUni::fgVersion1_1))
        notSupported();
    fVersion = cloneString(version);
    // Derived from the version and set along with it, so the two must not be changed separately; a
    // null version counts as not being 1.1.
    fXML11 = XMLString::equals(fVersion, XMLUni::fgVersion1_1);
}

const XMLCh* DOMDocumentImpl::getDocumentURI() const
{
    return fDocumentURI;
}

void DOMDocumentImpl::setDocumentURI(const XMLCh* documentURI)
{
    fDocumentURI = cloneFixedURI(documentURI);
}

// Null and the empty string both give null, so the document URI is either null or a text that went
// through fixURI.
const XMLCh* DOMDocumentImpl::cloneFixedURI(const XMLCh* uri)
{
    if (!uri || !*uri)
        return 0;
    // fixURI may put "file:///" in front.
    const std::size_t length = XMLString::stringLen(uri);
    XMLCh* const fixed = static_cast<XMLCh*>(allocate((length + 9) * sizeof(XMLCh)));
    XMLString::fixURI(uri, fixed);
    return fixed;
}

bool DOMDocumentImpl::getStrictErrorChecking() const
{
    return fStrictErrorChecking;
}

void DOMDocumentImpl::setStrictErrorChecking(bool strictErrorChecking)
{
    fStrictErrorChecking = strictErrorChecking;
}

void DOMDocumentImpl::normalizeDocument()
{
    // The normalizer is made for the first call and kept for later ones; cleanup deletes it.
    if (!fNormalizer)
        fNormalizer = new (fMemoryManager) DOMNormalizer(fMemoryManager);
    fNormalizer->normalizeDocument(this);
}

DOMConfiguration* DOMDocumentImpl::getDOMConfiguration() const
{
    // Made on the first request, in the arena, so a document that is never asked for its
    // configuration does not pay for one.
    if (!fConfiguration) {
        DOMDocumentImpl* const self = const_cast<DOMDocumentImpl*>(this);
        fConfiguration = new (self->allocate(sizeof(DOMConfigurationImpl))) DOMConfigurationImpl();
    }
    return fConfiguration;
}

// The document stores the pointer and does not delete it, so the caller's object must last as long
// as it is set here. After a null, the next getDOMConfiguration makes a new default one.
void DOMDocumentImpl::setDOMConfiguration(DOMConfiguration* config)
{
    fConfiguration = config;
}

void DOMDocumentImpl::setDocumentType(DOMDocumentType* doctype)
{
    // Null is ignored, so this call cannot take away a document type; removeChild does that. A
    // second document type is refused in insertBefore with HIERARCHY_REQUEST_ERR.
    if (!doctype)
        return;
    DOMDocument* const owner = doctype->getOwnerDocument();
    if (owner && owner != this)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR, 0);
    // The insertion adopts one of no document, once its own checks passed.
    appendChild(doctype);
}

} // namespace tolvar
