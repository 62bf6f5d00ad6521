#include <tolvar/dom/impl/DOMNamedNodeMapImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMNodeVector.hpp>
#include <tolvar/internal/AttrNameSet.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/XMLString.hpp>

#include <algorithm>
#include <new>

namespace tolvar {

DOMNamedNodeMapImpl::DOMNamedNodeMapImpl(DOMNode* ownerNode)
    : fItems(0)
    , fMapOwner(ownerNode)
{
}

DOMNamedNodeMapImpl::~DOMNamedNodeMapImpl()
{
    // The vector and the nodes stay in the document's arena.
}

DOMDocumentImpl* DOMNamedNodeMapImpl::ownerDocument() const
{
    return static_cast<DOMDocumentImpl*>(fMapOwner->getOwnerDocument());
}

bool DOMNamedNodeMapImpl::readOnly() const
{
    return castToNodeImpl(fMapOwner)->isReadOnly();
}

namespace {

// XMLString::compareString: code unit by code unit, a null name empty.
int compareNames(const XMLCh* a, const XMLCh* b)
{
    static const XMLCh empty[1] = { 0 };
    if (!a)
        a = empty;
    if (!b)
        b = empty;
    for (; *a == *b; ++a, ++b) {
        if (!*a)
            return 0;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

unsigned long getLengthOf(const DOMNodeVector* items)
{
    return items ? items->size() : 0;
}

// Up to this many nodes, setNamedItemsByParser puts them one by one.
constexpr unsigned long kOneByOnePuts = 16;
constexpr unsigned int kNone = AttrNameSet::kNone;

// What a put by namespace compares a listed node by: its namespace URI and
// its local name, or its node name when it was made without namespaces.
const XMLCh* matchName(const DOMNode* node)
{
    const XMLCh* const localName = node->getLocalName();
    return localName ? localName : node->getNodeName();
}

unsigned int textHash(const AttrNameSet& set, const XMLCh* text, const unsigned int extra = 0)
{
    return set.hashOf(text, text ? XMLString::stringLen(text) : 0, extra);
}

// A node's namespace URI and match name with their hash, read once.
struct MatchKey {
    const XMLCh* uri;
    const XMLCh* name;
    unsigned int hash;
    // Put by namespace (it has a local name), else by name.
    bool byNamespace;
};

MatchKey keyOf(const AttrNameSet& set, const DOMNode* node)
{
    MatchKey key;
    key.uri = node->getNamespaceURI();
    key.byNamespace = node->getLocalName() != 0;
    key.name = matchName(node);
    key.hash = textHash(set, key.name, textHash(set, key.uri));
    return key;
}

bool sameKey(const MatchKey& one, const MatchKey& other)
{
    return one.hash == other.hash && XMLString::equals(one.uri, other.uri) && XMLString::equals(one.name, other.name);
}

bool byNamespace(const DOMNode* node)
{
    return node->getLocalName() != 0;
}

// A displaced ID attribute leaves the document's ID map.
DOMNode* leftIdMap(DOMNode* displaced)
{
    if (displaced && displaced->getNodeType() == DOMNode::ATTRIBUTE_NODE && castToNodeImpl(displaced)->isIdAttr())
        static_cast<DOMAttrImpl*>(static_cast<DOMAttr*>(displaced))->unregisterId();
    return displaced;
}

// Scratch arrays of the one-pass put, from the document's manager.
template <class T>
T* scratch(MemoryManager* manager, unsigned long count, const T& initial)
{
    T* const block = static_cast<T*>(manager->allocate((count ? count : 1) * sizeof(T)));
    std::fill(block, block + count, initial);
    return block;
}

} // namespace

DOMNamedNodeMapImpl::NameOrder::NameOrder(MemoryManager* manager)
    : fMemoryManager(manager)
    , fNames(0)
    , fOrder(0)
    , fCount(0)
    , fCapacity(0)
{
}

DOMNamedNodeMapImpl::NameOrder::~NameOrder()
{
    fMemoryManager->deallocate(fNames);
    fMemoryManager->deallocate(fOrder);
}

// Sorts the indexes by the names they pick. The sort's steps hang only on
// how the names compare, so names that come as the remembered ones did
// (the same pooled texts, in the same order) end in the remembered order:
// the same one the sort would give.
void DOMNamedNodeMapImpl::sortByName(unsigned int* indexes, const unsigned long count, const XMLCh* const* names,
    NameOrder* order, MemoryManager* manager)
{
    // Below this the sort costs less than the memory.
    constexpr unsigned long kRemembered = 64;
    if (!order || count < kRemembered) {
        std::sort(indexes, indexes + count,
            [names](unsigned int one, unsigned int other) { return compareNames(names[one], names[other]) < 0; });
        return;
    }
    bool known = order->fCount == count;
    for (unsigned long place = 0; known && place < count; ++place)
        known = order->fNames[place] == names[indexes[place]];
    if (!known) {
        if (order->fCapacity < count) {
            const XMLCh** const newNames = static_cast<const XMLCh**>(order->fMemoryManager->allocate(count * sizeof(XMLCh*)));
            unsigned int* newOrder;
            try {
                newOrder = static_cast<unsigned int*>(order->fMemoryManager->allocate(count * sizeof(unsigned int)));
            } catch (...) {
                order->fMemoryManager->deallocate(newNames);
                throw;
            }
            order->fMemoryManager->deallocate(order->fNames);
            order->fMemoryManager->deallocate(order->fOrder);
            order->fNames = newNames;
            order->fOrder = newOrder;
            order->fCapacity = count;
        }
        order->fCount = 0;
        for (unsigned long place = 0; place < count; ++place) {
            order->fNames[place] = names[indexes[place]];
            order->fOrder[place] = static_cast<unsigned int>(place);
        }
        const XMLCh* const* const came = order->fNames;
        std::sort(order->fOrder, order->fOrder + count,
            [came](unsigned int one, unsigned int other) { return compareNames(came[one], came[other]) < 0; });
        order->fCount = count;
    }
    unsigned int* const sorted = scratch<unsigned int>(manager, count, 0);
    ArrayJanitor<unsigned int> janSorted(sorted, manager);
    for (unsigned long place = 0; place < count; ++place)
        sorted[place] = indexes[order->fOrder[place]];
    std::copy(sorted, sorted + count, indexes);
}

unsigned long DOMNamedNodeMapImpl::getLength() const
{
    return getLengthOf(fItems);
}

DOMNode* DOMNamedNodeMapImpl::item(unsigned long index) const
{
    return fItems ? fItems->elementAt(index) : 0;
}

DOMNode* DOMNamedNodeMapImpl::getNamedItem(const XMLCh* name) const
{
    const long i = DOMNamedNodeMapImpl::findNamePoint(name);
    return i < 0 ? 0 : fItems->elementAt(static_cast<unsigned long>(i));
}

DOMNode* DOMNamedNodeMapImpl::getNamedItemNS(const XMLCh* namespaceURI, const XMLCh* localName) const
{
    const long i = DOMNamedNodeMapImpl::findNamePoint(namespaceURI, localName);
    return i < 0 ? 0 : fItems->elementAt(static_cast<unsigned long>(i));
}

long DOMNamedNodeMapImpl::findNamePoint(const XMLCh* name) const
{
    if (!fItems)
        return -1;
    long first = 0;
    long last = static_cast<long>(fItems->size()) - 1;
    // Names set in order go last: one comparison tells.
    if (last >= 0 && compareNames(name, fItems->elementAt(static_cast<unsigned long>(last))->getNodeName()) > 0)
        return -1 - (last + 1);
    long i = 0;
    while (first <= last) {
        i = (first + last) / 2;
        const int test = compareNames(name, fItems->elementAt(static_cast<unsigned long>(i))->getNodeName());
        if (test == 0)
            return i;
        if (test < 0)
            last = i - 1;
        else
            first = i + 1;
    }
    if (first > i)
        i = first;
    return -1 - i;
}

long DOMNamedNodeMapImpl::findNamePoint(const XMLCh* namespaceURI, const XMLCh* localName) const
{
    if (!fItems)
        return -1;
    const unsigned long length = fItems->size();
    for (unsigned long i = 0; i < length; ++i) {
        const DOMNode* const node = fItems->elementAt(i);
        if (!XMLString::equals(node->getNamespaceURI(), namespaceURI))
            continue;
        const XMLCh* const nodeLocalName = node->getLocalName();
        // A node made without namespace support matches by its node name.
        if (XMLString::equals(nodeLocalName ? nodeLocalName : node->getNodeName(), localName))
            return static_cast<long>(i);
    }
    return -1;
}

void DOMNamedNodeMapImpl::checkSettable(const DOMNode* arg) const
{
    // A null node is of no document, this one's least of all; and a map of
    // no document (one of a document type that none has adopted) holds
    // nothing, every node being made by a document.
    const DOMDocument* const doc = fMapOwner->getOwnerDocument();
    if (!arg || !doc || arg->getOwnerDocument() != doc)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR, 0);
    if (readOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
}

bool DOMNamedNodeMapImpl::listedAt(const DOMNode* arg, long index) const
{
    return index >= 0 && fItems->elementAt(static_cast<unsigned long>(index)) == arg;
}

long DOMNamedNodeMapImpl::indexOf(const DOMNode* node) const
{
    const unsigned long length = getLengthOf(fItems);
    for (unsigned long i = 0; i < length; ++i) {
        if (fItems->elementAt(i) == node)
            return static_cast<long>(i);
    }
    return -1;
}

void DOMNamedNodeMapImpl::refile(DOMNode* node)
{
    const long at = indexOf(node);
    if (at < 0)
        return;
    fItems->removeElementAt(static_cast<unsigned long>(at));
    long i = DOMNamedNodeMapImpl::findNamePoint(node->getNodeName());
    if (i < 0)
        i = -1 - i;
    fItems->insertElementAt(node, static_cast<unsigned long>(i));
}

void DOMNamedNodeMapImpl::attach(DOMNode* arg) const
{
    DOMNodeImpl* const base = castToNodeImpl(arg);
    base->fOwnerNode = fMapOwner;
    base->setFlag(DOMNodeImpl::OWNED, true);
}

void DOMNamedNodeMapImpl::detach(DOMNode* node) const
{
    DOMNodeImpl* const base = castToNodeImpl(node);
    base->fOwnerNode = fMapOwner->getOwnerDocument();
    base->setFlag(DOMNodeImpl::OWNED, false);
}

void DOMNamedNodeMapImpl::insertAt(DOMNode* arg, unsigned long index)
{
    if (!fItems) {
        DOMDocumentImpl* const doc = ownerDocument();
        fItems = new (doc->allocate(sizeof(DOMNodeVector))) DOMNodeVector(doc);
    }
    fItems->insertElementAt(arg, index);
    attach(arg);
}

DOMNode* DOMNamedNodeMapImpl::replaceAt(DOMNode* arg, unsigned long index)
{
    DOMNode* const old = fItems->elementAt(index);
    fItems->setElementAt(arg, index);
    attach(arg);
    detach(old);
    return old;
}

DOMNode* DOMNamedNodeMapImpl::takeOut(unsigned long index)
{
    DOMNode* const node = fItems->elementAt(index);
    fItems->removeElementAt(index);
    detach(node);
    return node;
}

DOMNode* DOMNamedNodeMapImpl::setNamedItem(DOMNode* arg)
{
    checkSettable(arg);
    // Any node that sits elsewhere (in a tree, or in the map of another
    // node) is refused like an attribute of another element: it would stay
    // linked there while this map claimed it.
    const DOMNodeImpl* const base = castToNodeImpl(arg);
    if (base->isOwned() && base->fOwnerNode != fMapOwner)
        throw DOMException(DOMException::INUSE_ATTRIBUTE_ERR, 0);
    return putByName(arg, arg->getNodeName());
}

DOMNode* DOMNamedNodeMapImpl::putByName(DOMNode* arg, const XMLCh* name)
{
    const DOMNodeImpl* const base = castToNodeImpl(arg);
    const long i = DOMNamedNodeMapImpl::findNamePoint(name);
    // A node set where it is already listed stays there, attached.
    if (listedAt(arg, i) || (base->isOwned() && base->fOwnerNode == fMapOwner && indexOf(arg) >= 0)) {
        attach(arg);
        return 0;
    }
    if (i >= 0)
        return replaceAt(arg, static_cast<unsigned long>(i));
    insertAt(arg, static_cast<unsigned long>(-1 - i));
    return 0;
}

DOMNode* DOMNamedNodeMapImpl::setNamedItemNS(DOMNode* arg)
{
    checkSettable(arg);
    if (castToNodeImpl(arg)->isOwned())
        throw DOMException(DOMException::INUSE_ATTRIBUTE_ERR, 0);
    return putByNamespace(arg);
}

DOMNode* DOMNamedNodeMapImpl::putByNamespace(DOMNode* arg)
{
    const long i = DOMNamedNodeMapImpl::findNamePoint(arg->getNamespaceURI(), arg->getLocalName());
    DOMNode* replaced = 0;
    if (i >= 0) {
        if (XMLString::equals(fItems->elementAt(static_cast<unsigned long>(i))->getNodeName(), arg->getNodeName()))
            return replaceAt(arg, static_cast<unsigned long>(i));
        // Another prefix: the new node goes where its own name sorts.
        replaced = takeOut(static_cast<unsigned long>(i));
    }
    // Before a node of the same node name, if there is one.
    long at = DOMNamedNodeMapImpl::findNamePoint(arg->getNodeName());
    if (at < 0)
        at = -1 - at;
    insertAt(arg, static_cast<unsigned long>(at));
    return replaced;
}

DOMNode* DOMNamedNodeMapImpl::removeNamedItem(const XMLCh* name)
{
    if (readOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
    const long i = DOMNamedNodeMapImpl::findNamePoint(name);
    if (i < 0)
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);
    return takeOut(static_cast<unsigned long>(i));
}

DOMNode* DOMNamedNodeMapImpl::removeNamedItemNS(const XMLCh* namespaceURI, const XMLCh* localName)
{
    if (readOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
    const long i = DOMNamedNodeMapImpl::findNamePoint(namespaceURI, localName);
    if (i < 0)
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);
    return takeOut(static_cast<unsigned long>(i));
}

DOMNode* DOMNamedNodeMapImpl::removeNamedItemAt(unsigned long index)
{
    if (readOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
    if (!DOMNamedNodeMapImpl::item(index))
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);
    return takeOut(index);
}

void DOMNamedNodeMapImpl::removeAll()
{
    if (!fItems)
        return;
    for (unsigned long i = fItems->size(); i > 0; --i)
        detach(fItems->elementAt(i - 1));
}

void DOMNamedNodeMapImpl::cloneContent(const DOMNamedNodeMapImpl* srcmap)
{
    if (!srcmap || !srcmap->fItems)
        return;
    const unsigned long length = srcmap->fItems->size();
    if (fItems) {
        fItems->reset();
    } else if (length) {
        DOMDocumentImpl* const doc = ownerDocument();
        fItems = new (doc->allocate(sizeof(DOMNodeVector))) DOMNodeVector(doc, length);
    }
    for (unsigned long i = 0; i < length; ++i) {
        const DOMNode* const source = srcmap->fItems->elementAt(i);
        DOMNode* const clone = source->cloneNode(true);
        castToNodeImpl(clone)->setFlag(DOMNodeImpl::SPECIFIED, castToNodeImpl(source)->isSpecified());
        attach(clone);
        fItems->addElement(clone);
    }
}

// A listed node put by namespace would have displaced the first node of its
// namespace URI and local name (a node without a local name matching by its
// node name), one put by name the node of its node name. A parsed element's
// attributes are one of each name, and a default of a prefixed name may be
// listed in the namespace the document binds its prefix to: a node of a
// listed node's name is never added beside it.
bool DOMNamedNodeMapImpl::displacesListed(const DOMNode* node, const DOMNode* listed)
{
    if (XMLString::equals(node->getNodeName(), listed->getNodeName()))
        return true;
    const XMLCh* const localName = listed->getLocalName();
    return localName && XMLString::equals(matchName(node), localName)
        && XMLString::equals(node->getNamespaceURI(), listed->getNamespaceURI());
}

// Both maps are sorted by name, so one walk over the two finds, for each
// node of srcmap, the listed nodes of its name. An element the parser made
// mostly holds every default of its declaration already, each under its
// own name: then nothing is missing and no set need be built.
bool DOMNamedNodeMapImpl::displacesAllByName(const DOMNamedNodeMapImpl* srcmap) const
{
    const unsigned long sources = srcmap->getLength();
    const unsigned long listed = getLength();
    unsigned long from = 0;
    for (unsigned long i = 0; i < sources; ++i) {
        const DOMNode* const source = srcmap->fItems->elementAt(i);
        const XMLCh* const name = source->getNodeName();
        while (from < listed) {
            const XMLCh* const listedName = fItems->elementAt(from)->getNodeName();
            if (listedName == name || compareNames(listedName, name) >= 0)
                break;
            ++from;
        }
        bool displaced = false;
        for (unsigned long at = from; at < listed && !displaced; ++at) {
            const DOMNode* const candidate = fItems->elementAt(at);
            const XMLCh* const listedName = candidate->getNodeName();
            if (listedName != name && compareNames(listedName, name) != 0)
                break;
            displaced = displacesListed(source, candidate);
        }
        if (!displaced)
            return false;
    }
    return true;
}

void DOMNamedNodeMapImpl::addMissingClonesByParser(const DOMNamedNodeMapImpl* srcmap)
{
    const unsigned long sources = srcmap ? srcmap->getLength() : 0;
    if (!sources)
        return;
    const unsigned long listed = getLength();
    DOMDocumentImpl* const doc = ownerDocument();
    MemoryManager* const manager = doc->getMemoryManager();
    // The clones to put, on the stack for the few defaults most elements
    // have.
    constexpr unsigned long kOnStack = 16;
    DOMNode* onStack[kOnStack];
    DOMNode** const missing = sources <= kOnStack ? onStack : scratch<DOMNode*>(manager, sources, 0);
    ArrayJanitor<DOMNode*> janMissing(missing == onStack ? 0 : missing, manager);
    unsigned long missingCount = 0;

    // Few pairs are compared one by one; many go through sets of the
    // listed nodes' keys, one of namespace URI and local name, one of node
    // name (every listed node's), so that a list of thousands costs linear
    // time.
    constexpr unsigned long kPairsOneByOne = 256;
    const bool bySets = listed && sources > kPairsOneByOne / listed;
    if (bySets && listed >= sources && displacesAllByName(srcmap))
        return;
    AttrNameSet byNamespaceKeys(manager);
    AttrNameSet byNameKeys(manager);
    if (bySets) {
        byNamespaceKeys.reserve(static_cast<unsigned int>(listed));
        byNameKeys.reserve(static_cast<unsigned int>(listed));
        for (unsigned long index = 0; index < listed; ++index) {
            const DOMNode* const node = fItems->elementAt(index);
            const unsigned int at = static_cast<unsigned int>(index);
            if (const XMLCh* const localName = node->getLocalName()) {
                byNamespaceKeys.findOrAdd(textHash(byNamespaceKeys, localName, textHash(byNamespaceKeys, node->getNamespaceURI())),
                    at, [](unsigned int) { return false; });
            }
            byNameKeys.findOrAdd(textHash(byNameKeys, node->getNodeName()), at, [](unsigned int) { return false; });
        }
    }
    for (unsigned long i = 0; i < sources; ++i) {
        const DOMNode* const source = srcmap->fItems->elementAt(i);
        bool displaced = false;
        if (bySets) {
            const auto displacedBy = [this, source](unsigned int index) {
                return displacesListed(source, fItems->elementAt(index));
            };
            displaced = byNamespaceKeys.find(
                            textHash(byNamespaceKeys, matchName(source), textHash(byNamespaceKeys, source->getNamespaceURI())),
                            displacedBy)
                || byNameKeys.find(textHash(byNameKeys, source->getNodeName()), displacedBy);
        } else {
            for (unsigned long index = 0; index < listed && !displaced; ++index)
                displaced = displacesListed(source, fItems->elementAt(index));
        }
        if (displaced)
            continue;
        DOMNode* const clone = source->cloneNode(true);
        castToNodeImpl(clone)->setFlag(DOMNodeImpl::SPECIFIED, castToNodeImpl(source)->isSpecified());
        missing[missingCount++] = clone;
    }
    if (!missingCount)
        return;

    // Listed first, the clones would have kept their places in the name
    // order, each put after them going before a node of its own name:
    // merged in that order, a listed node goes before a clone of the same
    // name.
    const unsigned long total = listed + missingCount;
    DOMNode* mergedOnStack[kOnStack];
    DOMNode** const merged = total <= kOnStack ? mergedOnStack : scratch<DOMNode*>(manager, total, 0);
    ArrayJanitor<DOMNode*> janMerged(merged == mergedOnStack ? 0 : merged, manager);
    unsigned long fromListed = 0;
    unsigned long fromMissing = 0;
    for (unsigned long index = 0; index < total; ++index) {
        const bool listedNext = fromMissing == missingCount
            || (fromListed < listed
                && compareNames(fItems->elementAt(fromListed)->getNodeName(), missing[fromMissing]->getNodeName()) <= 0);
        merged[index] = listedNext ? fItems->elementAt(fromListed++) : missing[fromMissing++];
    }
    if (!fItems)
        fItems = new (doc->allocate(sizeof(DOMNodeVector))) DOMNodeVector(doc, total);
    fItems->reset();
    for (unsigned long index = 0; index < total; ++index)
        fItems->addElement(merged[index]);
    for (unsigned long index = 0; index < missingCount; ++index)
        attach(missing[index]);
}

DOMNamedNodeMapImpl* DOMNamedNodeMapImpl::cloneMap(DOMNode* newOwner)
{
    return cloneMapIn(newOwner, static_cast<DOMDocumentImpl*>(newOwner->getOwnerDocument()));
}

DOMNamedNodeMapImpl* DOMNamedNodeMapImpl::cloneMapIn(DOMNode* newOwner, DOMDocumentImpl* store) const
{
    DOMNamedNodeMapImpl* const map = new (store->allocate(sizeof(DOMNamedNodeMapImpl))) DOMNamedNodeMapImpl(newOwner);
    map->cloneContent(this);
    return map;
}

void DOMNamedNodeMapImpl::setNamedItemsByParser(DOMNode* const* nodes, unsigned long count, NameOrder* order)
{
    if (count > kOneByOnePuts && putAllInOnePass(nodes, count, order))
        return;
    if (!fItems && count) {
        DOMDocumentImpl* const doc = ownerDocument();
        fItems = new (doc->allocate(sizeof(DOMNodeVector))) DOMNodeVector(doc, count);
    }
    for (unsigned long index = 0; index < count; ++index) {
        DOMNode* const node = nodes[index];
        DOMNode* const displaced = byNamespace(node) ? putByNamespace(node) : putByName(node, node->getNodeName());
        if (displaced)
            leftIdMap(displaced)->release();
    }
}

void DOMNamedNodeMapImpl::releaseMarkedByParser(const bool* marked)
{
    const unsigned long listed = getLength();
    unsigned long kept = 0;
    for (unsigned long index = 0; index < listed; ++index) {
        DOMNode* const node = fItems->elementAt(index);
        if (!marked[index]) {
            fItems->setElementAt(node, kept++);
            continue;
        }
        detach(node);
        leftIdMap(node)->release();
    }
    // The first kept slots hold what stays; the vector only shrinks.
    while (fItems && fItems->size() > kept)
        fItems->removeElementAt(fItems->size() - 1);
}

// The puts one after another would each find the listed node they replace
// (by name, or the first of their namespace URI and local name), insert
// the rest where their names sort (before a listed node of the same name)
// and keep the map sorted. Here the nodes they replace are found through
// hashes first; a new node that replaces one of its own name takes its
// place, the others are sorted and merged with the nodes that stay.
bool DOMNamedNodeMapImpl::putAllInOnePass(DOMNode* const* nodes, unsigned long count, NameOrder* order)
{
    DOMDocumentImpl* const doc = ownerDocument();
    MemoryManager* const manager = doc->getMemoryManager();
    const unsigned long listed = fItems ? fItems->size() : 0;
    if (listed > 0xFFFFFFF0ul || count > 0xFFFFFFF0ul)
        return false;

    // The names, read once. Listed nodes of one name: which one a put by
    // name finds depends on the map's length.
    const XMLCh** const listedName = scratch<const XMLCh*>(manager, listed, 0);
    ArrayJanitor<const XMLCh*> janListedName(listedName, manager);
    for (unsigned long index = 0; index < listed; ++index) {
        listedName[index] = fItems->elementAt(index)->getNodeName();
        if (index && !compareNames(listedName[index - 1], listedName[index]))
            return false;
    }
    // And the namespace URI and match name of each, hashed alike for all
    // the sets below.
    AttrNameSet listedKeys(manager);
    listedKeys.reserve(static_cast<unsigned int>(listed));
    const XMLCh** const newName = scratch<const XMLCh*>(manager, count, 0);
    ArrayJanitor<const XMLCh*> janNewName(newName, manager);
    MatchKey* const newKey = scratch<MatchKey>(manager, count, MatchKey());
    ArrayJanitor<MatchKey> janNewKey(newKey, manager);
    for (unsigned long index = 0; index < count; ++index) {
        newName[index] = nodes[index]->getNodeName();
        newKey[index] = keyOf(listedKeys, nodes[index]);
    }
    MatchKey* const listedKey = scratch<MatchKey>(manager, listed, MatchKey());
    ArrayJanitor<MatchKey> janListedKey(listedKey, manager);

    // The listed nodes of each namespace URI and local name, in map order:
    // the first in an entry, the rest linked through nextOfKey, the last in
    // the entry's second.
    unsigned int* const nextOfKey = scratch<unsigned int>(manager, listed, kNone);
    ArrayJanitor<unsigned int> janNext(nextOfKey, manager);
    for (unsigned long index = 0; index < listed; ++index) {
        const MatchKey& key = listedKey[index] = keyOf(listedKeys, fItems->elementAt(index));
        AttrNameSet::Entry* const entry = listedKeys.findOrAdd(key.hash, static_cast<unsigned int>(index),
            [listedKey, &key](unsigned int other) { return sameKey(listedKey[other], key); });
        if (!entry)
            continue;
        nextOfKey[entry->second == kNone ? entry->first : entry->second] = static_cast<unsigned int>(index);
        entry->second = static_cast<unsigned int>(index);
    }
    const auto firstListedOfKey = [&](const MatchKey& key) {
        AttrNameSet::Entry* const entry = listedKeys.find(
            key.hash, [listedKey, &key](unsigned int other) { return sameKey(listedKey[other], key); });
        return entry ? entry->first : kNone;
    };

    // A new node of the name or the namespace URI and local name of
    // an earlier one supersedes it: no other node can be replaced first
    // when both are put alike, and at most one listed node shares their
    // namespace and local name. Any other meeting decides by the order of
    // the puts.
    AttrNameSet names(manager);
    names.reserve(static_cast<unsigned int>(count));
    AttrNameSet keys(manager);
    keys.reserve(static_cast<unsigned int>(count));
    unsigned int* const supersedes = scratch<unsigned int>(manager, count, kNone);
    ArrayJanitor<unsigned int> janSupersedes(supersedes, manager);
    bool* const superseded = scratch<bool>(manager, count, false);
    ArrayJanitor<bool> janSuperseded(superseded, manager);
    const auto holder = [](const AttrNameSet::Entry* entry) { return entry->second == kNone ? entry->first : entry->second; };
    for (unsigned long index = 0; index < count; ++index) {
        const MatchKey& key = newKey[index];
        const XMLCh* const name = newName[index];
        const unsigned int at = static_cast<unsigned int>(index);
        AttrNameSet::Entry* const byName = names.findOrAdd(textHash(names, name), at,
            [newName, name](unsigned int other) { return !compareNames(newName[other], name); });
        AttrNameSet::Entry* const byKey
            = keys.findOrAdd(key.hash, at, [newKey, &key](unsigned int other) { return sameKey(newKey[other], key); });
        unsigned int sameName = byName ? holder(byName) : kNone;
        if (sameName != kNone && superseded[sameName])
            sameName = kNone;
        const unsigned int sameKeyAs = byKey ? holder(byKey) : kNone;
        if (sameName != kNone && sameName != sameKeyAs)
            return false;
        if (sameKeyAs != kNone) {
            if (newKey[sameKeyAs].byNamespace != key.byNamespace)
                return false;
            const unsigned int first = firstListedOfKey(key);
            if (key.byNamespace && first != kNone && nextOfKey[first] != kNone)
                return false;
            superseded[sameKeyAs] = true;
            supersedes[index] = sameKeyAs;
            byKey->second = at;
        }
        if (byName)
            byName->second = at;
    }

    // The listed nodes the puts replace, in their order, and where each
    // new node goes: into the slot of a node of its name that it (or
    // the node it supersedes) replaced, or among the inserted ones.
    bool* const replaced = scratch<bool>(manager, listed, false);
    ArrayJanitor<bool> janReplaced(replaced, manager);
    unsigned int* const occupant = scratch<unsigned int>(manager, listed, kNone);
    ArrayJanitor<unsigned int> janOccupant(occupant, manager);
    unsigned int* const slotOf = scratch<unsigned int>(manager, count, kNone);
    ArrayJanitor<unsigned int> janSlotOf(slotOf, manager);
    unsigned int* const inserted = scratch<unsigned int>(manager, count, 0);
    ArrayJanitor<unsigned int> janInserted(inserted, manager);
    unsigned long replacedCount = 0;
    unsigned long insertedCount = 0;
    unsigned long kept = 0;
    for (unsigned long index = 0; index < count; ++index) {
        unsigned int found = kNone;
        if (newKey[index].byNamespace) {
            for (found = firstListedOfKey(newKey[index]); found != kNone && replaced[found]; found = nextOfKey[found]) { }
        } else {
            const long at = DOMNamedNodeMapImpl::findNamePoint(newName[index]);
            if (at >= 0 && !replaced[at])
                found = static_cast<unsigned int>(at);
        }
        if (found != kNone) {
            replaced[found] = true;
            ++replacedCount;
            if (!compareNames(newName[index], listedName[found]))
                slotOf[index] = found;
        } else if (supersedes[index] != kNone) {
            const unsigned int slot = slotOf[supersedes[index]];
            if (slot != kNone && !compareNames(newName[index], listedName[slot]))
                slotOf[index] = slot;
        }
        if (superseded[index])
            continue;
        ++kept;
        if (slotOf[index] != kNone)
            occupant[slotOf[index]] = static_cast<unsigned int>(index);
        else
            inserted[insertedCount++] = static_cast<unsigned int>(index);
    }
    sortByName(inserted, insertedCount, newName, order, manager);

    // The new list: an inserted node goes before a listed node of its
    // name.
    const unsigned long total = listed - replacedCount + kept;
    DOMNode** const merged = scratch<DOMNode*>(manager, total, 0);
    ArrayJanitor<DOMNode*> janMerged(merged, manager);
    unsigned long out = 0;
    unsigned long fromNew = 0;
    for (unsigned long slot = 0; slot < listed; ++slot) {
        if (replaced[slot] && occupant[slot] == kNone)
            continue;
        const XMLCh* const name = replaced[slot] ? newName[occupant[slot]] : listedName[slot];
        while (fromNew < insertedCount && compareNames(newName[inserted[fromNew]], name) <= 0)
            merged[out++] = nodes[inserted[fromNew++]];
        merged[out++] = replaced[slot] ? nodes[occupant[slot]] : fItems->elementAt(slot);
    }
    while (fromNew < insertedCount)
        merged[out++] = nodes[inserted[fromNew++]];
    DOMNodeVector* target = fItems;
    if (!target || target->capacity() < total)
        target = new (doc->allocate(sizeof(DOMNodeVector))) DOMNodeVector(doc, total);

    // Nothing fails from here on.
    for (unsigned long index = 0; index < listed; ++index) {
        if (!replaced[index])
            continue;
        DOMNode* const node = fItems->elementAt(index);
        detach(node);
        leftIdMap(node)->release();
    }
    for (unsigned long index = 0; index < count; ++index) {
        if (superseded[index])
            nodes[index]->release();
        else
            attach(nodes[index]);
    }
    target->reset();
    for (unsigned long index = 0; index < total; ++index)
        target->addElement(merged[index]);
    fItems = target;
    return true;
}

void DOMNamedNodeMapImpl::setReadOnly(bool readOnly, bool deep)
{
    if (!deep || !fItems)
        return;
    const unsigned long length = fItems->size();
    for (unsigned long i = 0; i < length; ++i)
        castToNodeImpl(fItems->elementAt(i))->setReadOnly(readOnly, deep);
}

} // namespace tolvar
