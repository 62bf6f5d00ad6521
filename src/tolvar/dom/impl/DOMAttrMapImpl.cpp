/*
 * Guards and refills an element's attribute list, whose storage, sorting and lookup come from
 * DOMNamedNodeMapImpl. The DOM setters check the node, hand it on for insertion and pass whatever
 * it displaced through unregistered. Removals run in the base first; while fDefaultsAttached is
 * set, they then look the attribute up among the element's defaults and insert a clone through the
 * setters. The bulk operations at the end depend on that flag: moving lets defaults reappear in
 * the source map, reconciling switches it off before dropping anything.
 */
#include <tolvar/dom/impl/DOMAttrMapImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMNodeVector.hpp>

#include <new>

namespace tolvar {

namespace {

// Null passes: setNamedItem turns it into WRONG_DOCUMENT_ERR itself, and setNamedItemNS leaves it
// to the base.
void checkIsAttr(const DOMNode* arg)
{
    if (arg && arg->getNodeType() != DOMNode::ATTRIBUTE_NODE)
        throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0);
}

// A replaced ID attribute leaves the document's ID map with the element.
DOMNode* unregistered(DOMNode* replaced)
{
    // Null means that nothing was replaced and passes straight through.
    if (replaced && castToNodeImpl(replaced)->isIdAttr())
        static_cast<DOMAttrImpl*>(replaced)->unregisterId();
    return replaced;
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
    // An empty defaults map leaves the flag off, so later removals skip the lookup.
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
    // fOwnerNode names the owning element only while isOwned holds, so both are tested. An
    // attribute already on this element passes.
    if (base->isOwned() && base->fOwnerNode != fMapOwner)
        throw DOMException(DOMException::INUSE_ATTRIBUTE_ERR, 0);
    return unregistered(putByName(attr, static_cast<DOMAttrImpl*>(attr)->attrName()));
}

DOMNode* DOMAttrMapImpl::setAttrNSByParser(DOMAttr* attr, unsigned long expected)
{
    // The vector is made on the first insertion, in the document's arena. An empty map needs no
    // search and replaces nothing, hence the null result.
    if (!fItems) {
        DOMDocumentImpl* const doc = static_cast<DOMDocumentImpl*>(castToParentImpl(fMapOwner)->fOwnerDocument);
        fItems = new (doc->allocate(sizeof(DOMNodeVector))) DOMNodeVector(doc, expected ? expected : 1);
        fItems->addElement(attr);
        attach(attr);
        return 0;
    }
    return unregistered(putByNamespace(attr));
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
        // Looked up after the removal, which has freed the name. A clone goes in, so the defaults
        // map keeps its own node for the next removal.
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
            // An attribute made without namespace parts has a null local name and is matched by
            // its node name instead.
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
    // Backwards, because a removal shifts the later entries down. With a, b, c and only b
    // specified, b leaves index 1, c slides into it, and the loop goes on to index 0 without
    // missing anything.
    for (unsigned long i = srcmap->getLength(); i > 0; --i) {
        DOMAttr* const attr = static_cast<DOMAttr*>(srcmap->item(i - 1));
        if (!attr->getSpecified())
            continue;
        // The attribute must leave srcmap first, since setNamedItem refuses one that another
        // element still owns.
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
        // A result of 0 or more is the index of a match; a negative one encodes the insertion
        // point as -1 - index. So -1 means insert at 0, and -3 means insert at 2.
        const long at = DOMNamedNodeMapImpl::findNamePoint(def->getNodeName());
        if (at >= 0)
            continue;
        const XMLCh* const localName = def->getLocalName();
        // Catches a kept attribute with the same namespace and local name under another prefix,
        // such as p:a against a default q:a, which the node name search misses.
        if (localName && DOMNamedNodeMapImpl::findNamePoint(def->getNamespaceURI(), localName) >= 0)
            continue;
        DOMAttr* const clone = static_cast<DOMAttr*>(def->cloneNode(true));
        // Marked unspecified so that the next reconcile drops it again and moveSpecifiedAttributes
        // passes over it.
        static_cast<DOMAttrImpl*>(clone)->setSpecified(false);
        insertAt(clone, static_cast<unsigned long>(-1 - at));
    }
}

} // namespace tolvar
