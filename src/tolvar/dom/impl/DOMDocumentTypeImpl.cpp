/*
 * Implements the document type node, whose strings and three maps lie in the arena of its document
 * or, while it has none, in one document shared by the whole process. store() chooses between the
 * two, and each method that calls it first takes a SharedStoreGuard, which locks only in the
 * second case. Constructors fill the node, setOwnerDocument() moves an ownerless one into a
 * document by copying its content, and release() ends it according to where its memory came from.
 * fOnHeap records that origin and does not change on adoption.
 */
#include <tolvar/dom/impl/DOMDocumentTypeImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMImplementationImpl.hpp>
#include <tolvar/dom/impl/DOMNamedNodeMapImpl.hpp>
#include <tolvar/dom/impl/DOMWorkBuffer.hpp>
#include <tolvar/util/CleanupEntry.hpp>
#include <tolvar/util/InstallOnce.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLChar1_0.hpp>
#include <tolvar/util/XMLMutex.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstring>
#include <new>

namespace tolvar {

namespace {

// The store of the document types that belong to no document, and the
// mutex under which every thread uses it.
DOMDocumentImpl* gSharedDoctypeOwnerDocument = 0;
CleanupEntry gSharedDoctypeOwnerDocumentCleanup;
XMLMutex* gSharedDoctypeMutex = 0;
CleanupEntry gSharedDoctypeMutexCleanup;

// The pointer is cleared after the release so that nothing reaches the released document through
// it.
void cleanupSharedDoctypeOwnerDocument()
{
    if (gSharedDoctypeOwnerDocument)
        gSharedDoctypeOwnerDocument->release();
    gSharedDoctypeOwnerDocument = 0;
}

// The mutex cannot guard its own making, so installOnce has to settle the race between threads
// that ask for it first.
XMLMutex* sharedDoctypeMutex()
{
    return installOnce(gSharedDoctypeMutex, gSharedDoctypeMutexCleanup, deleteInstalled<XMLMutex, &gSharedDoctypeMutex>,
        [] { return new (XMLPlatformUtils::fgMemoryManager) XMLMutex(); });
}

// The shared document, made on first need; only under its mutex.
DOMDocumentImpl* sharedDoctypeOwnerDocument()
{
    // The library's own implementation makes it: a source an application
    // registered could answer with a document of another kind.
    return installOnce(gSharedDoctypeOwnerDocument, gSharedDoctypeOwnerDocumentCleanup,
        cleanupSharedDoctypeOwnerDocument, [] {
            return static_cast<DOMDocumentImpl*>(DOMImplementationImpl::getDOMImplementationImpl()->createDocument(
                XMLPlatformUtils::fgMemoryManager));
        });
}

// Holds the shared document's mutex for the life of a scope, when the node
// at hand has no document of its own.
class SharedStoreGuard {
public:
    // With needed false the mutex is neither locked nor even made, so a node with a document pays
    // nothing for the guard.
    explicit SharedStoreGuard(const bool needed)
        : fMutex(needed ? sharedDoctypeMutex() : 0)
    {
        if (fMutex)
            fMutex->lock();
    }
    ~SharedStoreGuard()
    {
        if (fMutex)
            fMutex->unlock();
    }

private:
    // A copied guard would unlock the same mutex a second time.
    SharedStoreGuard(const SharedStoreGuard&) = delete;
    SharedStoreGuard& operator=(const SharedStoreGuard&) = delete;

    XMLMutex* fMutex;
};

// checkName() relies on this not returning: after a negative index it goes on to use the index as
// a length.
[[noreturn]] void namespaceError()
{
    throw DOMException(DOMException::NAMESPACE_ERR, 0);
}

// Null and null agree; a text only an equal text.
bool sameOptional(const XMLCh* a, const XMLCh* b)
{
    // A null a is decided by !b alone, so null and an empty text differ. The test of b comes
    // before equals(), which thus gets two real strings.
    return a ? b && XMLString::equals(a, b) : !b;
}

// Every node of mine has a namesake in theirs that it equals.
bool mapsEqual(const DOMNamedNodeMap* mine, const DOMNamedNodeMap* theirs)
{
    if (!mine || !theirs)
        return !mine && !theirs;
    // With equal lengths, and no name occurring twice in a map, looking up each node of mine is
    // enough; theirs cannot hold an extra one unnoticed.
    const unsigned long length = mine->getLength();
    if (length != theirs->getLength())
        return false;
    for (unsigned long i = 0; i < length; ++i) {
        const DOMNode* const node = mine->item(i);
        const DOMNode* const namesake = theirs->getNamedItem(node->getNodeName());
        if (!namesake || !node->isEqualNode(namesake))
            return false;
    }
    return true;
}

} // namespace

// The base has already stored ownerDoc when the body runs, and both checkName() and store() read
// it from there.
DOMDocumentTypeImpl::DOMDocumentTypeImpl(DOMDocument* ownerDoc, const XMLCh* qualifiedName, const XMLCh* publicId,
    const XMLCh* systemId, bool heap)
    : DOMChildPartOf(ownerDoc)
    , fOnHeap(heap)
{
    TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMDocumentTypeImpl, 0);
    TOLVAR_DOM_CHECK_PARENT_LAYOUT(DOMDocumentTypeImpl);
    TOLVAR_DOM_CHECK_CHILD_LAYOUT(DOMDocumentTypeImpl, true);
    // The name is checked before the lock and before anything is allocated, so a rejected name
    // leaves nothing behind in an arena.
    checkName(qualifiedName);
    // Declared ahead of the store() call and held to the end of the constructor, so that it covers
    // making the shared document, the strings and the maps.
    const SharedStoreGuard guard(!ownerDoc);
    DOMDocumentImpl* const doc = store();
    fPubId = doc->cloneString(publicId);
    fSysId = doc->cloneString(systemId);
    fNodeLabel = doc->getPooledString(qualifiedName);
    makeMaps(doc);
}

// The identifiers and the internal subset stay null, as their member initialisers leave them,
// until the setters give them values.
DOMDocumentTypeImpl::DOMDocumentTypeImpl(DOMDocument* ownerDoc, const XMLCh* name, bool heap)
    : DOMChildPartOf(ownerDoc)
    , fOnHeap(heap)
{
    const SharedStoreGuard guard(!ownerDoc);
    DOMDocumentImpl* const doc = store();
    fNodeLabel = doc->getPooledString(name);
    makeMaps(doc);
}

// The name, identifiers and subset are taken over as pointers, not cloned, so the copy relies on
// the same arena as its source. The maps are cloned, because each is made for one owning node.
DOMDocumentTypeImpl::DOMDocumentTypeImpl(const DOMDocumentTypeImpl& other, bool heap, bool deep)
    : DOMChildPartOf(other)
    , fNodeLabel(other.fNodeLabel)
    , fPubId(other.fPubId)
    , fSysId(other.fSysId)
    , fSubsetText(other.fSubsetText)
    , fReadingSubset(other.fReadingSubset)
    , fOnHeap(heap)
{
    // A document type of no document gets no children in its copy, even when deep is true.
    const bool owned = fParent.fOwnerDocument != 0;
    if (owned && deep)
        fParent.cloneChildren(&other);
    const SharedStoreGuard guard(!owned);
    DOMDocumentImpl* const doc = store();
    fEntityMap = other.fEntityMap->cloneMapIn(this, doc);
    fNotationMap = other.fNotationMap->cloneMapIn(this, doc);
    fElementMap = other.fElementMap->cloneMapIn(this, doc);
}

// Nothing to free: the strings and maps were allocated from a document, not by this node.
DOMDocumentTypeImpl::~DOMDocumentTypeImpl()
{
}

// A caller whose node has no document must hold the guard before the call and for as long as it
// allocates from the result, since the shared document may be made here and its arena is used by
// other threads.
DOMDocumentImpl* DOMDocumentTypeImpl::store() const
{
    DOMDocumentImpl* const doc = static_cast<DOMDocumentImpl*>(fParent.fOwnerDocument);
    return doc ? doc : sharedDoctypeOwnerDocument();
}

void DOMDocumentTypeImpl::checkName(const XMLCh* qualifiedName) const
{
    // A negative result means a malformed name and zero leaves no prefix to split off; a positive
    // one is the place of the colon.
    const int index = DOMDocumentImpl::indexofQualifiedName(qualifiedName);
    if (index < 0)
        namespaceError();
    if (index == 0)
        return;
    const std::size_t colon = static_cast<std::size_t>(index);
    // For "a:doc" the index is 1, so the prefix is the 1 character before the colon and the local
    // part starts at offset 2, "doc".
    const XMLCh* const localPart = qualifiedName + colon + 1;
    if (const DOMDocumentImpl* const doc = static_cast<const DOMDocumentImpl*>(fParent.fOwnerDocument)) {
        // The document's rules need the prefix on its own; a long one goes
        // to the heap.
        DOMWorkBuffer prefix(colon);
        // The length is in bytes, hence the factor; the copy brings no terminator, so the next
        // line writes it at position colon.
        std::memcpy(prefix.get(), qualifiedName, colon * sizeof(XMLCh));
        prefix.get()[colon] = 0;
        if (!doc->isXMLName(prefix.get()) || !doc->isXMLName(localPart))
            namespaceError();
        return;
    }
    // Without a document to ask, the XML 1.0 rules apply. These checks take a length, so the
    // prefix is tested in place without a copy.
    if (!XMLChar1_0::isValidName(qualifiedName, static_cast<unsigned int>(colon))
        || !XMLChar1_0::isValidName(localPart, XMLString::stringLen(localPart)))
        namespaceError();
}

// Runs under the caller's guard when doc is the shared document. Each map is given this node as
// its owner, which is why maps cannot be shared between nodes.
void DOMDocumentTypeImpl::makeMaps(DOMDocumentImpl* doc)
{
    fEntityMap = new (doc->allocate(sizeof(DOMNamedNodeMapImpl))) DOMNamedNodeMapImpl(this);
    fNotationMap = new (doc->allocate(sizeof(DOMNamedNodeMapImpl))) DOMNamedNodeMapImpl(this);
    fElementMap = new (doc->allocate(sizeof(DOMNamedNodeMapImpl))) DOMNamedNodeMapImpl(this);
}

const XMLCh* DOMDocumentTypeImpl::getNodeName() const
{
    return fNodeLabel;
}

short DOMDocumentTypeImpl::getNodeType() const
{
    return DOMNode::DOCUMENT_TYPE_NODE;
}

// The clone is made in the arena even when its source is on the heap, so it gets heap false. For a
// node without a document the guard is held here while the copy constructor takes its own, so the
// mutex must let its holder lock it again.
DOMNode* DOMDocumentTypeImpl::cloneNode(bool deep) const
{
    const SharedStoreGuard guard(!fParent.fOwnerDocument);
    DOMDocumentImpl* const doc = store();
    DOMDocumentTypeImpl* const clone = new (doc->allocate(sizeof(DOMDocumentTypeImpl), DOMDocumentImpl::KIND_DOCTYPE))
        DOMDocumentTypeImpl(*this, false, deep);
    fNode.callUserDataHandlers(DOMUserDataHandler::NODE_CLONED, this, clone);
    return clone;
}

bool DOMDocumentTypeImpl::isEqualNode(const DOMNode* arg) const
{
    // The comparison of a node pair takes in the details of document
    // types (detailsEqual), then the children are compared.
    return fParent.isEqualNode(arg);
}

// Both nodes must already be known to be document types, as the casts do not check. The texts are
// compared before the maps, so a differing identifier spares the node by node comparison. Element
// definitions take no part.
bool DOMDocumentTypeImpl::detailsEqual(const DOMNode* node, const DOMNode* other)
{
    const DOMDocumentType* const mine = static_cast<const DOMDocumentType*>(node);
    const DOMDocumentType* const theirs = static_cast<const DOMDocumentType*>(other);
    return sameOptional(mine->getPublicId(), theirs->getPublicId())
        && sameOptional(mine->getSystemId(), theirs->getSystemId())
        && sameOptional(mine->getInternalSubset(), theirs->getInternalSubset())
        && mapsEqual(mine->getEntities(), theirs->getEntities())
        && mapsEqual(mine->getNotations(), theirs->getNotations());
}

void DOMDocumentTypeImpl::release()
{
    if (fNode.isOwned()) {
        // In a document: the document, releasing itself, has told the
        // handlers; what is in its arena goes with it.
        if (!fNode.isToBeReleased())
            throw DOMException(DOMException::INVALID_ACCESS_ERR, 0);
        // An adopted node made on the heap is not part of the document's arena, so it has to be
        // deleted here even though its document is going too.
        if (fOnHeap) {
            this->~DOMDocumentTypeImpl();
            XMemory::operator delete(this);
        }
        return;
    }
    if (fOnHeap) {
        // The handlers run while the node is still whole; after the destructor there would be no
        // user data to hand them.
        fNode.callUserDataHandlers(DOMUserDataHandler::NODE_DELETED, 0, 0);
        this->~DOMDocumentTypeImpl();
        XMemory::operator delete(this);
        return;
    }
    DOMDocumentImpl* const doc = static_cast<DOMDocumentImpl*>(fParent.fOwnerDocument);
    // Reached by a clone of an ownerless document type: it lies in the shared arena, so it is not
    // a heap block to delete, and it has no document to take it back.
    if (!doc)
        throw DOMException(DOMException::INVALID_ACCESS_ERR, 0);
    fNode.callUserDataHandlers(DOMUserDataHandler::NODE_DELETED, 0, 0);
    doc->release(this, DOMDocumentImpl::KIND_DOCTYPE);
}

// Memory and construction are separate steps so that the block can be given back when the
// constructor throws, as it does for a malformed name. release() undoes the two steps in reverse.
DOMDocumentTypeImpl* DOMDocumentTypeImpl::makeOnHeap(const XMLCh* qualifiedName, const XMLCh* publicId,
    const XMLCh* systemId)
{
    void* const memory = XMemory::operator new(sizeof(DOMDocumentTypeImpl), XMLPlatformUtils::fgMemoryManager);
    try {
        return new (memory) DOMDocumentTypeImpl(0, qualifiedName, publicId, systemId, true);
    } catch (...) {
        XMemory::operator delete(memory);
        throw;
    }
}

const XMLCh* DOMDocumentTypeImpl::getName() const
{
    return fNodeLabel;
}

DOMNamedNodeMap* DOMDocumentTypeImpl::getEntities() const
{
    return fEntityMap;
}

DOMNamedNodeMap* DOMDocumentTypeImpl::getNotations() const
{
    return fNotationMap;
}

DOMNamedNodeMap* DOMDocumentTypeImpl::getElements() const
{
    return fElementMap;
}

const XMLCh* DOMDocumentTypeImpl::getPublicId() const
{
    return fPubId;
}

const XMLCh* DOMDocumentTypeImpl::getSystemId() const
{
    return fSysId;
}

const XMLCh* DOMDocumentTypeImpl::getInternalSubset() const
{
    return fSubsetText;
}

// As in the other setters, the replaced string is not freed here; it remains in the arena it came
// from.
void DOMDocumentTypeImpl::setPublicId(const XMLCh* value)
{
    if (!value)
        return;
    const SharedStoreGuard guard(!fParent.fOwnerDocument);
    fPubId = store()->cloneString(value);
}

void DOMDocumentTypeImpl::setSystemId(const XMLCh* value)
{
    const SharedStoreGuard guard(!fParent.fOwnerDocument);
    fSysId = store()->cloneString(value);
}

void DOMDocumentTypeImpl::setInternalSubset(const XMLCh* value)
{
    const SharedStoreGuard guard(!fParent.fOwnerDocument);
    fSubsetText = store()->cloneString(value);
}

// A null doc changes nothing, whether or not the node has a document. One that has a document only
// gets its owner replaced; the copying below is for leaving the shared document.
void DOMDocumentTypeImpl::setOwnerDocument(DOMDocument* doc)
{
    if (fParent.fOwnerDocument) {
        if (doc) {
            fNode.setOwnerDocument(doc);
            fParent.setOwnerDocument(doc);
        }
        return;
    }
    if (!doc)
        return;
    // Every copy is made before the node changes, so that a failing arena
    // leaves it as it was; the old strings and maps stay in the shared
    // document.
    DOMDocumentImpl* const target = static_cast<DOMDocumentImpl*>(doc);
    const XMLCh* const pubId = target->cloneString(fPubId);
    const XMLCh* const sysId = target->cloneString(fSysId);
    const XMLCh* const subset = target->cloneString(fSubsetText);
    const XMLCh* const label = target->getPooledString(fNodeLabel);
    // The target is passed explicitly because this node still has no document at this point, and
    // store() would answer with the shared one.
    DOMNamedNodeMapImpl* const entities = fEntityMap->cloneMapIn(this, target);
    DOMNamedNodeMapImpl* const notations = fNotationMap->cloneMapIn(this, target);
    DOMNamedNodeMapImpl* const elements = fElementMap->cloneMapIn(this, target);
    // From here on there are only assignments and owner changes, and store() answers with the new
    // document, so later setters need no lock.
    fNode.setOwnerDocument(doc);
    fParent.setOwnerDocument(doc);
    fPubId = pubId;
    fSysId = sysId;
    fSubsetText = subset;
    fNodeLabel = label;
    fEntityMap = entities;
    fNotationMap = notations;
    fElementMap = elements;
}

// The map of element definitions keeps its state; only entities and notations follow the node.
void DOMDocumentTypeImpl::setReadOnly(bool readOnly, bool deep)
{
    fNode.setReadOnly(readOnly, deep);
    fEntityMap->setReadOnly(readOnly, true);
    fNotationMap->setReadOnly(readOnly, true);
}

} // namespace tolvar
