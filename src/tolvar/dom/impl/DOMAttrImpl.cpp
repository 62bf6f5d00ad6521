/*
 * Implements attribute nodes whose value lives in their children: reading joins the texts below
 * the attribute, and writing swaps the children for one new text node. An ID attribute also has an
 * entry in the document's ID map, keyed on the value, so setValue takes the entry out before it
 * touches the children and adds it again afterwards. Names, joined values and type records are
 * kept by the document, which lets copies share the pointers. Release drops the ID entry first,
 * then the children, then the node itself.
 */
#include <tolvar/dom/impl/DOMAttrImpl.hpp>

#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMNodeIDMap.hpp>
#include <tolvar/dom/impl/DOMTypeInfoImpl.hpp>
#include <tolvar/dom/impl/DOMWorkBuffer.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <cstring>
#include <new>

namespace tolvar {

// ownerDoc must be a DOMDocumentImpl and not null, since it is used before the base is built. The
// name is pooled because the attribute keeps only the pointer.
DOMAttrImpl::DOMAttrImpl(DOMDocument* ownerDoc, const XMLCh* name)
    : DOMAttrImpl(ownerDoc, static_cast<DOMDocumentImpl*>(ownerDoc)->getPooledString(name),
        DOMDocumentImpl::PooledNames())
{
}

DOMAttrImpl::DOMAttrImpl(DOMDocument* ownerDoc, const XMLCh* name, DOMDocumentImpl::PooledNames)
    : DOMParentPartOf(ownerDoc)
    , fAttrName(name)
    , fTypeInfo(0)
{
    TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMAttrImpl, 0);
    TOLVAR_DOM_CHECK_PARENT_LAYOUT(DOMAttrImpl);
    fNode.setFlag(DOMNodeImpl::SPECIFIED, true);
}

// Name and type record are shared with the original rather than copied; neither is ever changed in
// place.
DOMAttrImpl::DOMAttrImpl(const DOMAttrImpl& other, bool)
    : DOMParentPartOf(other)
    , fAttrName(other.fAttrName)
    , fTypeInfo(other.fTypeInfo)
{
    // The map keys on the value, so the copy is registered once it has one.
    fNode.setFlag(DOMNodeImpl::ID_ATTR, false);
    fParent.cloneChildren(&other);
    // The flag had to be cleared above: registerId returns at once when it is set, and the copy
    // would then be missing from the map.
    if (other.fNode.isIdAttr())
        DOMAttrImpl::registerId();
}

DOMAttrImpl::~DOMAttrImpl()
{
}

const XMLCh* DOMAttrImpl::getNodeName() const
{
    return fAttrName;
}

const XMLCh* DOMAttrImpl::getNodeValue() const
{
    return getValue();
}

short DOMAttrImpl::getNodeType() const
{
    return DOMNode::ATTRIBUTE_NODE;
}

DOMNode* DOMAttrImpl::cloneNode(bool deep) const
{
    return ownerImpl()->cloneNodeOf(*this, DOMDocumentImpl::KIND_ATTR, deep);
}

void DOMAttrImpl::setNodeValue(const XMLCh* value)
{
    setValue(value);
}

void DOMAttrImpl::releaseAs(DOMDocumentImpl::NodeObjectType kind)
{
    DOMDocumentImpl* const doc = fNode.prepareRelease();
    // The ID map must not keep memory that a later node may take.
    unregisterId();
    // The children go after the ID entry, because the map keys on the value they hold.
    fParent.release();
    // From here on the memory may serve another node, so nothing may touch this object any more.
    doc->release(this, kind);
}

void DOMAttrImpl::release()
{
    releaseAs(DOMDocumentImpl::KIND_ATTR);
}

const XMLCh* DOMAttrImpl::getName() const
{
    return fAttrName;
}

bool DOMAttrImpl::getSpecified() const
{
    return fNode.isSpecified();
}

const XMLCh* DOMAttrImpl::getValue() const
{
    const DOMNode* const first = fParent.fFirstChild;
    // An attribute without children has an empty value, not a null one.
    if (!first)
        return XMLUni::fgZeroLenString;
    // The usual case: a single text gives its own string, with no copy and no pooling. The pointer
    // is thus tied to that text node, which the next setValue releases.
    if (!nextSiblingOf(first) && first->getNodeType() == DOMNode::TEXT_NODE)
        return first->getNodeValue();

    // The texts in order, those inside entity references (at any depth)
    // included, without recursion.
    DOMDocumentImpl* const doc = ownerImpl();
    XMLBuffer buffer(1023, doc->getMemoryManager());
    const DOMNode* const top = this;
    const DOMNode* node = first;
    // Example: text "a", an entity reference holding text "b", then text "c". The walk appends a,
    // goes down to b, climbs to the reference, moves on to c, climbs to the attribute and stops
    // with "abc".
    while (node) {
        const short type = node->getNodeType();
        if (type == DOMNode::TEXT_NODE) {
            buffer.append(node->getNodeValue());
        } else if (type == DOMNode::ENTITY_REFERENCE_NODE) {
            if (const DOMNode* const child = firstChildOf(node)) {
                node = child;
                continue;
            }
        }
        // Climbs until a node has a next sibling. The test for top comes first, so the walk never
        // leaves the attribute for its surroundings. An entity reference without children also
        // arrives here and is passed over.
        while (node != top && !nextSiblingOf(node))
            node = parentOfChild(node);
        node = node == top ? 0 : nextSiblingOf(node);
    }
    // The buffer ends with this call, so the result has to be a string that the document keeps.
    return doc->getPooledString(buffer.terminatedText());
}

void DOMAttrImpl::setValue(const XMLCh* value)
{
    if (fNode.isReadOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);

    // What can fail comes first: the room for the new value in the ID map
    // and the new text node. value may lie in the old children.
    DOMDocumentImpl* const doc = ownerImpl();
    DOMNodeIDMap* const idMap = fNode.isIdAttr() ? doc->getNodeIDMap() : 0;
    if (idMap)
        idMap->reserve();
    // A null value makes no text node, which leaves the attribute without children and getValue
    // with an empty string.
    DOMNode* const text = value ? doc->DOMDocumentImpl::createTextNode(value) : 0;

    // The entry is removed while the old children still give the value it was stored under.
    if (idMap)
        idMap->remove(this);
    while (DOMNode* const kid = fParent.fFirstChild) {
        fParent.removeChild(kid);
        kid->release();
    }
    if (text)
        fParent.appendNewChild(text);
    fNode.setFlag(DOMNodeImpl::SPECIFIED, true);
    fParent.changed();
    // Added last, when getValue already answers with the new value.
    if (idMap)
        idMap->add(this);
}

DOMElement* DOMAttrImpl::getOwnerElement() const
{
    // The owner pointer alone is not enough: it can also be the document, or an element set by
    // setOwnerElement. Only the OWNED flag makes the cast to an element valid.
    return fNode.isOwned() ? static_cast<DOMElement*>(fNode.fOwnerNode) : 0;
}

bool DOMAttrImpl::isId() const
{
    return fNode.isIdAttr();
}

const DOMTypeInfo* DOMAttrImpl::getTypeInfo() const
{
    // Made on the first request and kept, so later calls return the same record. It lies in the
    // document's memory, so nothing here deletes it.
    if (!fTypeInfo)
        fTypeInfo = new (ownerImpl()->allocate(sizeof(DOMTypeInfoImpl))) DOMTypeInfoImpl();
    return fTypeInfo;
}

void DOMAttrImpl::setValueByParser(const XMLCh* chars, unsigned int length)
{
    // What setValue does for an attribute without children that is no ID.
    if (fNode.isReadOnly() || fNode.isIdAttr() || fParent.fFirstChild) {
        // setValue wants a terminated string and chars may lack the terminator, hence the copy
        // with a 0 at index length.
        DOMWorkBuffer value(length);
        if (length)
            std::memcpy(value.get(), chars, length * sizeof(XMLCh));
        value.get()[length] = 0;
        setValue(value.get());
        return;
    }
    fParent.appendNewChild(ownerImpl()->DOMDocumentImpl::createTextNodeByParser(chars, length));
    fNode.setFlag(DOMNodeImpl::SPECIFIED, true);
    fParent.changed();
}

void DOMAttrImpl::setSpecified(bool specified)
{
    fNode.setFlag(DOMNodeImpl::SPECIFIED, specified);
}

void DOMAttrImpl::checkRenamable() const
{
    const DOMElement* const owner = getOwnerElement();
    if (fNode.isReadOnly() || (owner && castToNodeImpl(owner)->isReadOnly()))
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
}

// The result may be another node. With a namespace a new attribute takes over the children, user
// data and place in the element, and this one is left detached and empty but not released. Without
// one, null or empty, this node changes its name and is returned.
DOMNode* DOMAttrImpl::rename(const XMLCh* namespaceURI, const XMLCh* name)
{
    checkRenamable();
    DOMDocumentImpl* const doc = ownerImpl();
    DOMElement* const owner = getOwnerElement();

    if (namespaceURI && *namespaceURI) {
        // Made first: its checks run before anything changes.
        DOMAttr* const renamed = doc->createAttributeNS(namespaceURI, name);
        if (owner)
            owner->removeAttributeNode(this);
        // The data moves before the handlers are called, as they are called on the new node.
        doc->transferUserData(&fNode, castToNodeImpl(renamed));
        while (DOMNode* const kid = fParent.fFirstChild) {
            fParent.removeChild(kid);
            renamed->appendChild(kid);
        }
        castToNodeImpl(renamed)->callUserDataHandlers(DOMUserDataHandler::NODE_RENAMED, this, renamed);
        if (owner)
            owner->setAttributeNodeNS(renamed);
        return renamed;
    }

    if (!name || !doc->isXMLName(name))
        throw DOMException(DOMException::INVALID_CHARACTER_ERR, 0);
    // The element finds its attributes by name, so this one leaves under the old name and returns
    // under the new.
    if (owner)
        owner->removeAttributeNode(this);
    fAttrName = doc->getPooledString(name);
    if (owner)
        owner->setAttributeNode(this);
    return this;
}

void DOMAttrImpl::setTypeInfo(const XMLCh* typeName, const XMLCh* typeURI)
{
    DOMDocumentImpl* const doc = ownerImpl();
    // Always a new record, never a change to the old one, which clones and other nodes may share.
    fTypeInfo = new (doc->allocate(sizeof(DOMTypeInfoImpl))) DOMTypeInfoImpl(typeName, typeURI, doc);
}

void DOMAttrImpl::registerId()
{
    if (fNode.isIdAttr())
        return;
    // Flagged once it is in: an overflowing map leaves no flag behind.
    ownerImpl()->makeNodeIDMap()->add(this);
    fNode.setFlag(DOMNodeImpl::ID_ATTR, true);
}

void DOMAttrImpl::unregisterId()
{
    if (!fNode.isIdAttr())
        return;
    if (DOMNodeIDMap* const idMap = ownerImpl()->getNodeIDMap())
        idMap->remove(this);
    fNode.setFlag(DOMNodeImpl::ID_ATTR, false);
}

void DOMAttrImpl::setOwnerElement(DOMElement* element)
{
    // Null points the attribute back at its document. The cast gives both arms of the conditional
    // a common type.
    fNode.fOwnerNode = element ? static_cast<DOMNode*>(element) : fParent.fOwnerDocument;
    fNode.setFlag(DOMNodeImpl::OWNED, false);
}

} // namespace tolvar
