#include <tolvar/dom/impl/DOMAttrMapImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMNodeVector.hpp>
#include <tolvar/internal/AttrNameSet.hpp>
#include <tolvar/util/ArrayJanitor.hpp>
#include <tolvar/util/XMLString.hpp>

#include <algorithm>
#include <new>

namespace tolvar {

namespace {

void checkIsAttr(const DOMNode* arg)
{
    if (arg && arg->getNodeType() != DOMNode::ATTRIBUTE_NODE)
        throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0);
}

// A replaced ID attribute leaves the document's ID map with the element.
DOMNode* unregistered(DOMNode* replaced)
{
    if (replaced && castToNodeImpl(replaced)->isIdAttr())
        static_cast<DOMAttrImpl*>(replaced)->unregisterId();
    return replaced;
}

// Up to this many attributes, setAttrsByParser puts them one by one.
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

bool byNamespace(const DOMNode* attr)
{
    return attr->getLocalName() != 0;
}

// XMLString::compareString of two names, here where the sort can inline it.
inline int compareNames(const XMLCh* one, const XMLCh* other)
{
    for (; *one == *other; ++one, ++other) {
        if (!*one)
            return 0;
    }
    return static_cast<int>(*one) - static_cast<int>(*other);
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

DOMAttrMapImpl::DOMAttrMapImpl(DOMNode* ownerNode)
    : DOMNamedNodeMapImpl(ownerNode)
    , fDefaultsAttached(false)
{
}

DOMAttrMapImpl::DOMAttrMapImpl(DOMNode* ownerNode, const DOMAttrMapImpl* defaults)
    : DOMNamedNodeMapImpl(ownerNode)
    , fDefaultsAttached(false)
{
    if (defaults && defaults->getLength() > 0) {
        fDefaultsAttached = true;
        cloneContent(defaults);
    }
}

DOMAttrMapImpl::~DOMAttrMapImpl()
{
}

DOMElement* DOMAttrMapImpl::ownerElement() const
{
    return static_cast<DOMElement*>(fMapOwner);
}

DOMNode* DOMAttrMapImpl::setNamedItem(DOMNode* arg)
{
    checkIsAttr(arg);
    if (!arg)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR, 0);
    return setAttr(static_cast<DOMAttr*>(arg));
}

DOMNode* DOMAttrMapImpl::setAttr(DOMAttr* attr)
{
    // The base's checks, reading the parent parts of attribute and owner
    // element without a virtual call.
    if (castToParentImpl(attr)->fOwnerDocument != castToParentImpl(fMapOwner)->fOwnerDocument)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR, 0);
    if (readOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
    const DOMNodeImpl* const base = castToNodeImpl(attr);
    if (base->isOwned() && base->fOwnerNode != fMapOwner)
        throw DOMException(DOMException::INUSE_ATTRIBUTE_ERR, 0);
    return unregistered(putByName(attr, static_cast<DOMAttrImpl*>(attr)->attrName()));
}

DOMNode* DOMAttrMapImpl::setAttrNSByParser(DOMAttr* attr, unsigned long expected)
{
    if (!fItems) {
        DOMDocumentImpl* const doc = static_cast<DOMDocumentImpl*>(castToParentImpl(fMapOwner)->fOwnerDocument);
        fItems = new (doc->allocate(sizeof(DOMNodeVector))) DOMNodeVector(doc, expected ? expected : 1);
        fItems->addElement(attr);
        attach(attr);
        return 0;
    }
    return unregistered(putByNamespace(attr));
}

void DOMAttrMapImpl::setAttrsByParser(DOMAttr* const* attrs, unsigned long count)
{
    if (count > kOneByOnePuts && putAllInOnePass(attrs, count))
        return;
    for (unsigned long index = 0; index < count; ++index) {
        DOMAttr* const attr = attrs[index];
        DOMNode* const displaced
            = byNamespace(attr) ? putByNamespace(attr) : putByName(attr, static_cast<DOMAttrImpl*>(attr)->attrName());
        if (displaced)
            unregistered(displaced)->release();
    }
}

void DOMAttrMapImpl::releaseMarkedByParser(const bool* marked)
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
        unregistered(node)->release();
    }
    // The first kept slots hold what stays; the vector only shrinks.
    while (fItems && fItems->size() > kept)
        fItems->removeElementAt(fItems->size() - 1);
}

// The puts one after another would each find the listed node they replace
// (by name, or the first of their namespace URI and local name), insert
// the rest where their names sort (before a listed node of the same name)
// and keep the map sorted. Here the nodes they replace are found through
// hashes first; an attribute that replaces one of its own name takes its
// place, the others are sorted and merged with the nodes that stay.
bool DOMAttrMapImpl::putAllInOnePass(DOMAttr* const* attrs, unsigned long count)
{
    DOMDocumentImpl* const doc = static_cast<DOMDocumentImpl*>(castToParentImpl(fMapOwner)->fOwnerDocument);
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
        newName[index] = attrs[index]->getNodeName();
        newKey[index] = keyOf(listedKeys, attrs[index]);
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

    // A new attribute of the name or the namespace URI and local name of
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
    // new attribute goes: into the slot of a node of its name that it (or
    // the attribute it supersedes) replaced, or among the inserted ones.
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
    std::sort(inserted, inserted + insertedCount,
        [newName](unsigned int one, unsigned int other) { return compareNames(newName[one], newName[other]) < 0; });

    // The new list: an inserted attribute goes before a listed node of its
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
            merged[out++] = attrs[inserted[fromNew++]];
        merged[out++] = replaced[slot] ? attrs[occupant[slot]] : fItems->elementAt(slot);
    }
    while (fromNew < insertedCount)
        merged[out++] = attrs[inserted[fromNew++]];
    DOMNodeVector* target = fItems;
    if (!target || target->capacity() < total)
        target = new (doc->allocate(sizeof(DOMNodeVector))) DOMNodeVector(doc, total);

    // Nothing fails from here on.
    for (unsigned long index = 0; index < listed; ++index) {
        if (!replaced[index])
            continue;
        DOMNode* const node = fItems->elementAt(index);
        detach(node);
        unregistered(node)->release();
    }
    for (unsigned long index = 0; index < count; ++index) {
        if (superseded[index])
            attrs[index]->release();
        else
            attach(attrs[index]);
    }
    target->reset();
    for (unsigned long index = 0; index < total; ++index)
        target->addElement(merged[index]);
    fItems = target;
    return true;
}

DOMNode* DOMAttrMapImpl::setNamedItemNS(DOMNode* arg)
{
    checkIsAttr(arg);
    return unregistered(DOMNamedNodeMapImpl::setNamedItemNS(arg));
}

DOMNode* DOMAttrMapImpl::removeNamedItem(const XMLCh* name)
{
    DOMNode* const removed = DOMNamedNodeMapImpl::removeNamedItem(name);
    if (fDefaultsAttached) {
        const DOMAttrMapImpl* const defaults = static_cast<DOMElementImpl*>(ownerElement())->getDefaultAttributes();
        if (const DOMNode* const found = defaults ? defaults->getNamedItem(name) : 0)
            setNamedItem(found->cloneNode(true));
    }
    return removed;
}

DOMNode* DOMAttrMapImpl::removeNamedItemNS(const XMLCh* namespaceURI, const XMLCh* localName)
{
    DOMNode* const removed = DOMNamedNodeMapImpl::removeNamedItemNS(namespaceURI, localName);
    if (fDefaultsAttached) {
        const DOMAttrMapImpl* const defaults = static_cast<DOMElementImpl*>(ownerElement())->getDefaultAttributes();
        if (const DOMNode* const found = defaults ? defaults->getNamedItemNS(namespaceURI, localName) : 0)
            setNamedItemNS(found->cloneNode(true));
    }
    return removed;
}

DOMNode* DOMAttrMapImpl::removeNamedItemAt(unsigned long index)
{
    DOMNode* const removed = DOMNamedNodeMapImpl::removeNamedItemAt(index);
    if (fDefaultsAttached) {
        const DOMAttrMapImpl* const defaults = static_cast<DOMElementImpl*>(ownerElement())->getDefaultAttributes();
        const DOMNode* found = 0;
        if (defaults) {
            const XMLCh* const localName = removed->getLocalName();
            found = localName ? defaults->getNamedItemNS(removed->getNamespaceURI(), localName)
                              : defaults->getNamedItem(static_cast<DOMAttr*>(removed)->getName());
        }
        if (found)
            setNamedItem(found->cloneNode(true));
    }
    return removed;
}

DOMAttrMapImpl* DOMAttrMapImpl::cloneAttrMap(DOMNode* newOwner)
{
    DOMDocumentImpl* const doc = static_cast<DOMDocumentImpl*>(newOwner->getOwnerDocument());
    DOMAttrMapImpl* const map = new (doc->allocate(sizeof(DOMAttrMapImpl))) DOMAttrMapImpl(newOwner);
    map->cloneContent(this);
    return map;
}

bool DOMAttrMapImpl::defaultsAttached() const
{
    return fDefaultsAttached;
}

void DOMAttrMapImpl::setDefaultsAttached(bool attached)
{
    fDefaultsAttached = attached;
}

void DOMAttrMapImpl::moveSpecifiedAttributes(DOMAttrMapImpl* srcmap)
{
    for (unsigned long i = srcmap->getLength(); i > 0; --i) {
        DOMAttr* const attr = static_cast<DOMAttr*>(srcmap->item(i - 1));
        if (!attr->getSpecified())
            continue;
        srcmap->removeNamedItemAt(i - 1);
        if (attr->getLocalName())
            setNamedItemNS(attr);
        else
            setNamedItem(attr);
    }
}

void DOMAttrMapImpl::reconcileDefaultAttributes(const DOMAttrMapImpl* defaults)
{
    // The unspecified attributes go without defaults coming back in their
    // place; the defaults then fill every name that no kept attribute has.
    fDefaultsAttached = false;
    for (unsigned long i = getLength(); i > 0; --i) {
        DOMAttr* const attr = static_cast<DOMAttr*>(item(i - 1));
        if (attr->getSpecified())
            continue;
        DOMNamedNodeMapImpl::removeNamedItemAt(i - 1);
        unregistered(attr);
    }
    if (!defaults)
        return;
    fDefaultsAttached = true;
    const unsigned long count = defaults->getLength();
    for (unsigned long i = 0; i < count; ++i) {
        const DOMNode* const def = defaults->item(i);
        const long at = DOMNamedNodeMapImpl::findNamePoint(def->getNodeName());
        if (at >= 0)
            continue;
        const XMLCh* const localName = def->getLocalName();
        if (localName && DOMNamedNodeMapImpl::findNamePoint(def->getNamespaceURI(), localName) >= 0)
            continue;
        DOMAttr* const clone = static_cast<DOMAttr*>(def->cloneNode(true));
        static_cast<DOMAttrImpl*>(clone)->setSpecified(false);
        insertAt(clone, static_cast<unsigned long>(-1 - at));
    }
}

} // namespace tolvar
