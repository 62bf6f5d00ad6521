/*
 * Implements the element node, which keeps its attributes in one map and the defaults declared for
 * its name in a second, both allocated from the owner document. The constructors see to it that
 * the attribute map exists, while the default map may stay null until it is needed. Methods that
 * change attributes check for read-only first, find the place in the map and then insert, replace
 * or remove there. An attribute that is removed, or whose element is released, must also leave the
 * document's ID map. Defaults are copied from the document type at construction or, when the
 * builder adds them, by completeDefaultAttributes().
 */
#include <tolvar/dom/impl/DOMElementImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMAttrMapImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentTypeImpl.hpp>
#include <tolvar/dom/impl/DOMTypeInfoImpl.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/util/XMLUri.hpp>

#include <new>

namespace tolvar {

namespace {

// The full name serves elements made without namespaces; the others are searched by the XML
// namespace URI and gBase.
const XMLCh gXmlBase[] = { 'x', 'm', 'l', ':', 'b', 'a', 's', 'e', 0 };
const XMLCh gBase[] = { 'b', 'a', 's', 'e', 0 };

// When defaults are given, the new map starts out with clones of them, owned by owner.
DOMAttrMapImpl* newAttrMap(DOMDocumentImpl* doc, DOMNode* owner, const DOMAttrMapImpl* defaults = 0)
{
    return new (doc->allocate(sizeof(DOMAttrMapImpl))) DOMAttrMapImpl(owner, defaults);
}

// The ID attributes of a map leave the document's ID map.
void unregisterIds(const DOMAttrMapImpl* map)
{
    if (!map)
        return;
    // Naming the class fixes these calls at compile time, so an override in DOMAttrMapImpl would
    // not be reached. The same holds for such calls further down.
    const unsigned long length = map->DOMNamedNodeMapImpl::getLength();
    for (unsigned long i = 0; i < length; ++i) {
        DOMNode* const attr = map->DOMNamedNodeMapImpl::item(i);
        if (castToNodeImpl(attr)->isIdAttr())
            static_cast<DOMAttrImpl*>(attr)->unregisterId();
    }
}

// Turns the result of findNamePoint() into a node, or null for a miss. The sign is tested before
// the cast, since -1 as an unsigned long would become the largest index there is.
DOMAttr* attrAt(const DOMAttrMapImpl* map, long index)
{
    return index < 0 ? 0 : static_cast<DOMAttr*>(map->DOMNamedNodeMapImpl::item(static_cast<unsigned long>(index)));
}

} // namespace

// Pools the name and passes it on, so that both ways of construction share one body.
DOMElementImpl::DOMElementImpl(DOMDocument* ownerDoc, const XMLCh* name)
    : DOMElementImpl(ownerDoc, static_cast<DOMDocumentImpl*>(ownerDoc)->getPooledString(name),
        DOMDocumentImpl::PooledNames())
{
}

// The name must already come from the document's pool, because the pointer is kept as it is.
// ownerDoc must not be null: the document is used at once for the maps.
DOMElementImpl::DOMElementImpl(DOMDocument* ownerDoc, const XMLCh* name, DOMDocumentImpl::PooledNames)
    : DOMChildPartOf(ownerDoc)
    , fAttrMap(0)
    , fDefaultAttrMap(0)
    , fTagName(name)
    , fTypeInfo(0)
{
    TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMElementImpl, 0);
    TOLVAR_DOM_CHECK_PARENT_LAYOUT(DOMElementImpl);
    TOLVAR_DOM_CHECK_CHILD_LAYOUT(DOMElementImpl, true);
    DOMDocumentImpl* const doc = ownerImpl();
    // A builder that adds defaults itself calls for them once the attributes of the tag are known;
    // otherwise they are set up now, before the attribute map that is cloned from them.
    if (!doc->builderAddsDefaults())
        setupDefaultAttributes();
    // Made in either case, which is why most methods below use fAttrMap without a null test.
    fAttrMap = fDefaultAttrMap ? newAttrMap(doc, this, fDefaultAttrMap) : newAttrMap(doc, this);
}

// Attributes are cloned whatever deep says; deep decides only about the children. The tag name and
// type information are shared with the source as pointers.
DOMElementImpl::DOMElementImpl(const DOMElementImpl& other, bool deep)
    : DOMChildPartOf(other)
    , fAttrMap(0)
    , fDefaultAttrMap(0)
    , fTagName(other.fTagName)
    , fTypeInfo(other.fTypeInfo)
{
    if (deep)
        fParent.cloneChildren(&other);
    if (other.fAttrMap)
        fAttrMap = other.fAttrMap->cloneAttrMap(this);
    // A source whose defaults were never made has none, nor has the clone
    // (defaults come from the document type when an element is made, not
    // when it is cloned).
    if (other.fDefaultAttrMap)
        fDefaultAttrMap = other.fDefaultAttrMap->cloneAttrMap(this);
    // Keeps the rule that a constructed element has an attribute map, even if its source had none.
    if (!fAttrMap)
        fAttrMap = fDefaultAttrMap ? newAttrMap(ownerImpl(), this, fDefaultAttrMap) : newAttrMap(ownerImpl(), this);
}

DOMElementImpl::~DOMElementImpl()
{
}

// Called before the first change in the methods that alter attributes, so a refused call leaves
// the element as it was.
void DOMElementImpl::checkWritable() const
{
    if (fNode.isReadOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
}

const XMLCh* DOMElementImpl::getNodeName() const
{
    return fTagName;
}

short DOMElementImpl::getNodeType() const
{
    return DOMNode::ELEMENT_NODE;
}

DOMNamedNodeMap* DOMElementImpl::getAttributes() const
{
    return fAttrMap;
}

bool DOMElementImpl::hasAttributes() const
{
    return fAttrMap && fAttrMap->DOMNamedNodeMapImpl::getLength() != 0;
}

DOMNode* DOMElementImpl::cloneNode(bool deep) const
{
    return ownerImpl()->cloneNodeOf(*this, DOMDocumentImpl::KIND_ELEMENT, deep);
}

bool DOMElementImpl::isEqualNode(const DOMNode* arg) const
{
    // The parent part compares every pair of the two subtrees as elements
    // compare, attributes included.
    return fParent.isEqualNode(arg);
}

const XMLCh* DOMElementImpl::getBaseURI() const
{
    return DOMNodeImpl::baseURIOf(this);
}

// The order matters: the document is fetched first because the last step needs it, the IDs go
// while the attributes can still be reached, then the children, and the element's own memory last.
// kind tells the document what sort of node it gets back.
void DOMElementImpl::releaseAs(DOMDocumentImpl::NodeObjectType kind)
{
    DOMDocumentImpl* const doc = fNode.prepareRelease();
    // The maps stay in the arena, but the ID map must not keep attributes
    // whose element may be taken by a later node.
    unregisterIds(fAttrMap);
    unregisterIds(fDefaultAttrMap);
    fParent.release();
    doc->release(this, kind);
}

void DOMElementImpl::release()
{
    releaseAs(DOMDocumentImpl::KIND_ELEMENT);
}

const XMLCh* DOMElementImpl::getTagName() const
{
    return fTagName;
}

const XMLCh* DOMElementImpl::getAttribute(const XMLCh* name) const
{
    const DOMAttr* const attr = getAttributeNode(name);
    // A missing attribute gives an empty string, not null, so the result cannot tell it from an
    // attribute with an empty value; hasAttribute() can.
    return attr ? attr->getNodeValue() : XMLUni::fgZeroLenString;
}

DOMAttr* DOMElementImpl::getAttributeNode(const XMLCh* name) const
{
    return attrAt(fAttrMap, fAttrMap->DOMNamedNodeMapImpl::findNamePoint(name));
}

DOMNodeList* DOMElementImpl::getElementsByTagName(const XMLCh* name) const
{
    return ownerImpl()->getDeepNodeList(this, name);
}

void DOMElementImpl::setAttribute(const XMLCh* name, const XMLCh* value)
{
    checkWritable();
    const long at = fAttrMap->DOMNamedNodeMapImpl::findNamePoint(name);
    DOMAttr* attr = attrAt(fAttrMap, at);
    if (!attr) {
        attr = ownerImpl()->createAttribute(name);
        // On a miss the lookup result is negative, yet it still goes to insertNewAttr(), which
        // saves a second search. The map must therefore not change between the lookup and this
        // call.
        fAttrMap->insertNewAttr(attr, at);
    }
    attr->setNodeValue(value);
}

DOMAttr* DOMElementImpl::setAttributeNode(DOMAttr* newAttr)
{
    checkWritable();
    // A null pointer and a node that is no attribute are refused with the same code, before the
    // cast and the map can see them.
    if (!newAttr || newAttr->getNodeType() != DOMNode::ATTRIBUTE_NODE)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR, 0);
    return static_cast<DOMAttr*>(fAttrMap->setAttr(newAttr));
}

DOMAttr* DOMElementImpl::removeAttributeNode(DOMAttr* oldAttr)
{
    checkWritable();
    if (!oldAttr)
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);
    const XMLCh* const localName = oldAttr->getLocalName();
    // An attribute made without namespaces has no local name and can only be found by its full
    // name.
    long at = localName ? fAttrMap->DOMNamedNodeMapImpl::findNamePoint(oldAttr->getNamespaceURI(), localName)
                        : fAttrMap->DOMNamedNodeMapImpl::findNamePoint(oldAttr->getName());
    // Two attributes of one namespace URI and local name (set by name) are
    // told apart by the node itself.
    if (at >= 0 && attrAt(fAttrMap, at) != oldAttr && oldAttr->getOwnerElement() == this)
        at = fAttrMap->indexOf(oldAttr);
    // Finding the name is not enough: an attribute of another element may have a namesake here,
    // and that namesake must not be removed in its place.
    if (at < 0 || attrAt(fAttrMap, at) != oldAttr)
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);
    fAttrMap->removeNamedItemAt(static_cast<unsigned long>(at));
    // The node is not released, unlike in removeAttribute(), because it is handed back to the
    // caller. Only its ID registration ends.
    static_cast<DOMAttrImpl*>(oldAttr)->unregisterId();
    return oldAttr;
}

void DOMElementImpl::removeAttribute(const XMLCh* name)
{
    checkWritable();
    const long at = fAttrMap->DOMNamedNodeMapImpl::findNamePoint(name);
    // Removing a name that is absent is no error, whereas removeAttributeNode() throws for an
    // attribute it cannot find.
    if (at < 0)
        return;
    DOMAttrImpl* const attr = static_cast<DOMAttrImpl*>(fAttrMap->removeNamedItemAt(static_cast<unsigned long>(at)));
    // Before the release, since the ID map must not point to an attribute whose memory may be
    // taken by a later node.
    attr->unregisterId();
    attr->release();
}

const XMLCh* DOMElementImpl::getAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) const
{
    const DOMAttr* const attr = getAttributeNodeNS(namespaceURI, localName);
    return attr ? attr->getValue() : XMLUni::fgZeroLenString;
}

void DOMElementImpl::setAttributeNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName, const XMLCh* value)
{
    checkWritable();
    DOMAttr* attr = getAttributeNodeNS(namespaceURI, qualifiedName);
    if (!attr) {
        attr = ownerImpl()->createAttributeNS(namespaceURI, qualifiedName);
        fAttrMap->setNamedItemNS(attr);
    }
    attr->setNodeValue(value);
}

void DOMElementImpl::removeAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName)
{
    checkWritable();
    const long at = fAttrMap->DOMNamedNodeMapImpl::findNamePoint(namespaceURI, localName);
    if (at < 0)
        return;
    DOMAttrImpl* const attr = static_cast<DOMAttrImpl*>(fAttrMap->removeNamedItemAt(static_cast<unsigned long>(at)));
    // The ID goes first here for the same reason as in removeAttribute().
    attr->unregisterId();
    attr->release();
}

DOMAttr* DOMElementImpl::getAttributeNodeNS(const XMLCh* namespaceURI, const XMLCh* localName) const
{
    return attrAt(fAttrMap, fAttrMap->DOMNamedNodeMapImpl::findNamePoint(namespaceURI, localName));
}

DOMAttr* DOMElementImpl::setAttributeNodeNS(DOMAttr* newAttr)
{
    checkWritable();
    // This checks the owner document, where setAttributeNode() checks the node type.
    if (!newAttr || newAttr->getOwnerDocument() != fParent.fOwnerDocument)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR, 0);
    return static_cast<DOMAttr*>(fAttrMap->setNamedItemNS(newAttr));
}

DOMNodeList* DOMElementImpl::getElementsByTagNameNS(const XMLCh* namespaceURI, const XMLCh* localName) const
{
    return ownerImpl()->getDeepNodeList(this, namespaceURI, localName);
}

bool DOMElementImpl::hasAttribute(const XMLCh* name) const
{
    return getAttributeNode(name) != 0;
}

bool DOMElementImpl::hasAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName) const
{
    return getAttributeNodeNS(namespaceURI, localName) != 0;
}

void DOMElementImpl::setIdAttribute(const XMLCh* name)
{
    checkWritable();
    DOMAttr* const attr = getAttributeNode(name);
    if (!attr)
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);
    // Only an attribute already on this element can become an ID; the call does not create one.
    static_cast<DOMAttrImpl*>(attr)->registerId();
}

void DOMElementImpl::setIdAttributeNS(const XMLCh* namespaceURI, const XMLCh* localName)
{
    checkWritable();
    DOMAttr* const attr = getAttributeNodeNS(namespaceURI, localName);
    if (!attr)
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);
    static_cast<DOMAttrImpl*>(attr)->registerId();
}

void DOMElementImpl::setIdAttributeNode(const DOMAttr* idAttr)
{
    checkWritable();
    if (!idAttr)
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);
    // This element's own attribute of that name, which may be another node.
    const XMLCh* const localName = idAttr->getLocalName();
    // Chooses the lookup as removeAttributeNode() does, by whether the attribute has a local name.
    DOMAttr* const attr
        = localName ? getAttributeNodeNS(idAttr->getNamespaceURI(), localName) : getAttributeNode(idAttr->getName());
    if (!attr)
        throw DOMException(DOMException::NOT_FOUND_ERR, 0);
    static_cast<DOMAttrImpl*>(attr)->registerId();
}

// Const, yet the first call allocates from the document and stores the result, so it is not a pure
// read. Later calls return the same object until setTypeInfo() replaces it.
const DOMTypeInfo* DOMElementImpl::getTypeInfo() const
{
    if (!fTypeInfo)
        fTypeInfo = new (ownerImpl()->allocate(sizeof(DOMTypeInfoImpl))) DOMTypeInfoImpl();
    return fTypeInfo;
}

// The attributes follow the element even when deep is false; deep is passed to the node part only.
void DOMElementImpl::setReadOnly(bool readOnly, bool deep)
{
    fNode.setReadOnly(readOnly, deep);
    fAttrMap->setReadOnly(readOnly, true);
}

// The cast is unchecked, so the caller must pass an element.
void DOMElementImpl::setAttributesReadOnly(DOMNode* element, bool readOnly)
{
    static_cast<DOMElementImpl*>(element)->fAttrMap->setReadOnly(readOnly, true);
}

DOMAttr* DOMElementImpl::setDefaultAttributeNode(DOMAttr* attr)
{
    checkWritable();
    if (!attr || attr->getNodeType() != DOMNode::ATTRIBUTE_NODE)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR, 0);
    DOMNode* const replaced = getDefaultAttributes()->setNamedItem(attr);
    // The attribute itself goes into the default map only; the attribute map just learns that
    // defaults exist. The flag comes after the put, so a put that throws leaves it unset.
    fAttrMap->setDefaultsAttached(true);
    return static_cast<DOMAttr*>(replaced);
}

DOMAttr* DOMElementImpl::setDefaultAttributeNodeNS(DOMAttr* attr)
{
    checkWritable();
    if (!attr || attr->getOwnerDocument() != fParent.fOwnerDocument)
        throw DOMException(DOMException::WRONG_DOCUMENT_ERR, 0);
    DOMNode* const replaced = getDefaultAttributes()->setNamedItemNS(attr);
    fAttrMap->setDefaultsAttached(true);
    return static_cast<DOMAttr*>(replaced);
}

// Never answers null, but asking has an effect: an empty map is made and kept, and a clone of this
// element will then get a default map as well.
DOMAttrMapImpl* DOMElementImpl::getDefaultAttributes() const
{
    if (!fDefaultAttrMap)
        fDefaultAttrMap = newAttrMap(ownerImpl(), const_cast<DOMElementImpl*>(this));
    return fDefaultAttrMap;
}

// Without a namespace URI, null or empty, the element keeps its identity and only its name
// changes. With one, a new element takes its place and this one is left outside the tree without
// children, so callers must go on with the returned node.
DOMNode* DOMElementImpl::rename(const XMLCh* namespaceURI, const XMLCh* name)
{
    // Every check before the first change: a read-only element or parent,
    // then the new name.
    DOMNode* const parent = getParentNode();
    if (fNode.isReadOnly() || (parent && castToNodeImpl(parent)->isReadOnly()))
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
    DOMDocumentImpl* const doc = ownerImpl();

    if (!namespaceURI || !*namespaceURI) {
        if (!name || !doc->isXMLName(name))
            throw DOMException(DOMException::INVALID_CHARACTER_ERR, 0);
        fTagName = doc->getPooledString(name);
        fAttrMap->reconcileDefaultAttributes(getDefaultAttributes());
        // No child moved, but live lists that matched the old name must
        // look again.
        doc->DOMDocumentImpl::changed();
        return this;
    }

    // Creating the new element before anything is moved means that a name refused here leaves the
    // old tree untouched.
    DOMElementImpl* const renamed = static_cast<DOMElementImpl*>(doc->createElementNS(namespaceURI, name));
    doc->transferUserData(&fNode, &renamed->fNode);
    // Read before the removal, because removeChild() unlinks this element and its next sibling
    // could no longer be found.
    DOMNode* const next = getNextSibling();
    if (parent)
        parent->removeChild(this);
    // Takes the first child each round until none is left, so children A and B arrive in the order
    // A, B. Each is detached before it is appended.
    while (DOMNode* const kid = fParent.fFirstChild) {
        fParent.removeChild(kid);
        renamed->appendChild(kid);
    }
    if (parent)
        parent->insertBefore(renamed, next);
    renamed->fAttrMap->moveSpecifiedAttributes(fAttrMap);
    // Called on the new element because the user data, handlers included, was transferred to it
    // above.
    renamed->fNode.callUserDataHandlers(DOMUserDataHandler::NODE_RENAMED, this, renamed);
    return renamed;
}

// Makes a new object instead of changing the old one, which a clone may share through its copied
// pointer.
void DOMElementImpl::setTypeInfo(const XMLCh* typeName, const XMLCh* typeURI)
{
    DOMDocumentImpl* const doc = ownerImpl();
    fTypeInfo = new (doc->allocate(sizeof(DOMTypeInfoImpl))) DOMTypeInfoImpl(typeName, typeURI, doc);
}

// Defaults come from the element definition of this name in the document
// type, if the document has one.
const DOMAttrMapImpl* DOMElementImpl::declaredDefaults() const
{
    DOMDocumentImpl* const doc = ownerImpl();
    // Gives null as well for an element that has no owner node, before the document is asked for
    // anything.
    if (!fNode.fOwnerNode || !doc)
        return 0;
    const DOMDocumentType* const doctype = doc->DOMDocumentImpl::getDoctype();
    if (!doctype)
        return 0;
    const DOMNode* const definition
        = static_cast<const DOMDocumentTypeImpl*>(doctype)->getElements()->getNamedItem(fTagName);
    // The node type is tested before the cast below, which would not notice another kind of node.
    if (!definition || definition->getNodeType() != DOMNode::ELEMENT_NODE)
        return 0;
    // This is the definition's own map, not a copy: callers clone from it and must not change it.
    return static_cast<const DOMElementImpl*>(definition)->fAttrMap;
}

// Meant for the constructor, before the attribute map exists. With no definition fDefaultAttrMap
// stays null and the element starts with an empty attribute map.
void DOMElementImpl::setupDefaultAttributes()
{
    if (const DOMAttrMapImpl* const defaults = declaredDefaults())
        fDefaultAttrMap = newAttrMap(ownerImpl(), this, defaults);
}

// The constructor would have cloned every default into both maps, and set
// the attribute map's defaults flag when there was one; the parser's puts
// would then have displaced the clones of the names it gave. A clone of a
// name the element has in another namespace is left out too.
void DOMElementImpl::completeDefaultAttributes()
{
    const DOMAttrMapImpl* const defaults = declaredDefaults();
    // An empty definition ends here, so no default map is made for nothing.
    if (!defaults || !defaults->getLength())
        return;
    // Must run after the parser has put the attributes of the tag, as only missing names are
    // added. If a and b are declared and the tag gave a, this map gains just b, while a default
    // map still empty gains both.
    fAttrMap->addMissingClonesByParser(defaults);
    fAttrMap->setDefaultsAttached(true);
    getDefaultAttributes()->addMissingClonesByParser(defaults);
}

// Expects an element. An attribute with an empty value counts as none, so callers need to test for
// null only.
const XMLCh* DOMElementImpl::xmlBaseOf(const DOMNode* element)
{
    const DOMAttrMapImpl* const map = static_cast<const DOMElementImpl*>(element)->fAttrMap;
    if (!map || map->DOMNamedNodeMapImpl::getLength() == 0)
        return 0;
    const DOMNode* const attr = element->getLocalName()
        ? map->DOMNamedNodeMapImpl::getNamedItemNS(DOMNodeImpl::getXmlURIString(), gBase)
        : map->DOMNamedNodeMapImpl::getNamedItem(gXmlBase);
    if (!attr)
        return 0;
    const XMLCh* const value = attr->getNodeValue();
    return value && *value ? value : 0;
}

// Without an xml:base of its own the element passes on the inherited pointer unchanged. Otherwise
// its value is resolved against the inherited URI: a base ending in /a/b.xml and the value c/ give
// one ending in /a/c/.
const XMLCh* DOMElementImpl::baseURIFrom(const DOMNode* element, const XMLCh* inherited)
{
    const XMLCh* const relative = xmlBaseOf(element);
    if (!relative)
        return inherited;
    DOMDocumentImpl* const doc = static_cast<const DOMElementImpl*>(element)->ownerImpl();
    MemoryManager* const manager = doc->getMemoryManager();
    if (!inherited) {
        const XMLUri resolved(static_cast<const XMLUri*>(0), relative, manager);
        // The text belongs to the local XMLUri and ends with it, so the result is copied into the
        // document.
        return doc->cloneString(resolved.getFullText());
    }
    const XMLUri base(inherited, manager);
    const XMLUri resolved(&base, relative, manager);
    return doc->cloneString(resolved.getFullText());
}

bool DOMElementImpl::attributesEqual(const DOMNode* element, const DOMNode* other)
{
    const DOMAttrMapImpl* const mine = static_cast<const DOMElementImpl*>(element)->fAttrMap;
    const DOMAttrMapImpl* const theirs = static_cast<const DOMElementImpl*>(other)->fAttrMap;
    // A missing map counts as empty. If the length is not zero both maps exist, so the loop can
    // use them without a test.
    const unsigned long length = mine ? mine->DOMNamedNodeMapImpl::getLength() : 0;
    if (length != (theirs ? theirs->DOMNamedNodeMapImpl::getLength() : 0))
        return false;
    for (unsigned long i = 0; i < length; ++i) {
        const DOMNode* const attr = mine->DOMNamedNodeMapImpl::item(i);
        const XMLCh* const localName = attr->getLocalName();
        // Looked up by name rather than by index, so the order in which attributes were set makes
        // no difference.
        const DOMNode* const counterpart = localName
            ? theirs->DOMNamedNodeMapImpl::getNamedItemNS(attr->getNamespaceURI(), localName)
            : theirs->DOMNamedNodeMapImpl::getNamedItem(attr->getNodeName());
        if (!counterpart || !attr->isEqualNode(counterpart))
            return false;
    }
    return true;
}

} // namespace tolvar
