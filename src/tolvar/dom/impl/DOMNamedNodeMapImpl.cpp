#include <tolvar/dom/impl/DOMNamedNodeMapImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMNodeVector.hpp>
#include <tolvar/util/XMLString.hpp>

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

} // namespace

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

void DOMNamedNodeMapImpl::setReadOnly(bool readOnly, bool deep)
{
    if (!deep || !fItems)
        return;
    const unsigned long length = fItems->size();
    for (unsigned long i = 0; i < length; ++i)
        castToNodeImpl(fItems->elementAt(i))->setReadOnly(readOnly, deep);
}

} // namespace tolvar
