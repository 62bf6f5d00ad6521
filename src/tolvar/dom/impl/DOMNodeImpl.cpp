#include <tolvar/dom/impl/DOMNodeImpl.hpp>

#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMNodeListImpl.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

namespace tolvar {

namespace {

constexpr unsigned short kNotCopied = DOMNodeImpl::READONLY | DOMNodeImpl::OWNED | DOMNodeImpl::FIRSTCHILD
    | DOMNodeImpl::TOBERELEASED;

DOMDocumentImpl* documentImplOf(const DOMNodeImpl* base)
{
    return static_cast<DOMDocumentImpl*>(base->getOwnerDocument());
}

} // namespace

DOMNodeImpl::DOMNodeImpl(const DOMNodeImpl& other)
    : fOwnerNode(other.getOwnerDocument())
    , fFlags(static_cast<unsigned short>(other.fFlags & ~kNotCopied))
{
}

DOMNode* DOMNodeImpl::appendChild(DOMNode*)
{
    throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0);
}

DOMNamedNodeMap* DOMNodeImpl::getAttributes() const
{
    return 0;
}

DOMNodeList* DOMNodeImpl::getChildNodes() const
{
    return DOMNodeListImpl::getEmptyList();
}

DOMNode* DOMNodeImpl::getFirstChild() const
{
    return 0;
}

DOMNode* DOMNodeImpl::getLastChild() const
{
    return 0;
}

const XMLCh* DOMNodeImpl::getLocalName() const
{
    return 0;
}

const XMLCh* DOMNodeImpl::getNamespaceURI() const
{
    return 0;
}

DOMNode* DOMNodeImpl::getNextSibling() const
{
    return 0;
}

const XMLCh* DOMNodeImpl::getNodeValue() const
{
    return 0;
}

DOMDocument* DOMNodeImpl::getOwnerDocument() const
{
    // A class with a parent part keeps its owner document there, right
    // behind this node base.
    if (!isLeafNode())
        return reinterpret_cast<const DOMParentNode*>(this + 1)->fOwnerDocument;
    // A leaf in a tree asks its parent, which is never a leaf.
    if (isOwned())
        return castToNodeImpl(fOwnerNode)->getOwnerDocument();
    return static_cast<DOMDocument*>(fOwnerNode);
}

DOMNode* DOMNodeImpl::getParentNode() const
{
    return 0;
}

const XMLCh* DOMNodeImpl::getPrefix() const
{
    return 0;
}

DOMNode* DOMNodeImpl::getPreviousSibling() const
{
    return 0;
}

bool DOMNodeImpl::hasChildNodes() const
{
    return false;
}

DOMNode* DOMNodeImpl::insertBefore(DOMNode*, DOMNode*)
{
    throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0);
}

void DOMNodeImpl::normalize()
{
}

DOMNode* DOMNodeImpl::removeChild(DOMNode*)
{
    throw DOMException(DOMException::NOT_FOUND_ERR, 0);
}

DOMNode* DOMNodeImpl::replaceChild(DOMNode*, DOMNode*)
{
    throw DOMException(DOMException::HIERARCHY_REQUEST_ERR, 0);
}

void DOMNodeImpl::setNodeValue(const XMLCh*)
{
}

void DOMNodeImpl::setPrefix(const XMLCh*)
{
    throw DOMException(DOMException::NAMESPACE_ERR, 0);
}

bool DOMNodeImpl::isSupported(const XMLCh*, const XMLCh*) const
{
    // The feature table belongs to the DOM implementation.
    return false;
}

bool DOMNodeImpl::hasAttributes() const
{
    return false;
}

bool DOMNodeImpl::isSameNode(const DOMNode* other) const
{
    return other == castToNode(this);
}

bool DOMNodeImpl::isEqualNode(const DOMNode* arg) const
{
    const DOMNode* const node = castToNode(this);
    if (!arg)
        return false;
    if (arg == node)
        return true;
    if (node->getNodeType() != arg->getNodeType())
        return false;
    return isEqualNodeWith(node, arg, node->getBaseURI(), arg->getBaseURI());
}

bool DOMNodeImpl::isEqualNodeWith(const DOMNode* node, const DOMNode* arg, const XMLCh* nodeBaseURI,
    const XMLCh* argBaseURI)
{
    if (!arg)
        return false;
    if (arg == node)
        return true;
    return node->getNodeType() == arg->getNodeType()
        && XMLString::equals(node->getNodeName(), arg->getNodeName())
        && XMLString::equals(node->getLocalName(), arg->getLocalName())
        && XMLString::equals(node->getNamespaceURI(), arg->getNamespaceURI())
        && XMLString::equals(node->getPrefix(), arg->getPrefix())
        && XMLString::equals(node->getNodeValue(), arg->getNodeValue())
        && XMLString::equals(nodeBaseURI, argBaseURI);
}

void* DOMNodeImpl::setUserData(const XMLCh* key, void* data, DOMUserDataHandler* handler)
{
    if (!data && !hasUserData())
        return 0;
    DOMDocumentImpl* const doc = documentImplOf(this);
    if (!doc)
        return 0;
    setFlag(USERDATA, true);
    return doc->setUserData(this, key, data, handler);
}

void* DOMNodeImpl::getUserData(const XMLCh* key) const
{
    if (!hasUserData())
        return 0;
    DOMDocumentImpl* const doc = documentImplOf(this);
    return doc ? doc->getUserData(this, key) : 0;
}

void DOMNodeImpl::callUserDataHandlers(DOMUserDataHandler::DOMOperationType operation, const DOMNode* src,
    const DOMNode* dst) const
{
    // Without the flag the document holds no entry for this node.
    if (!hasUserData())
        return;
    DOMDocumentImpl* const doc = documentImplOf(this);
    if (doc)
        doc->callUserDataHandlers(this, operation, src, dst);
}

DOMDocumentImpl* DOMNodeImpl::prepareRelease() const
{
    if (isOwned() && !isToBeReleased())
        throw DOMException(DOMException::INVALID_ACCESS_ERR, 0);
    DOMDocumentImpl* const doc = documentImplOf(this);
    if (!doc)
        throw DOMException(DOMException::INVALID_ACCESS_ERR, 0);
    callUserDataHandlers(DOMUserDataHandler::NODE_DELETED, 0, 0);
    return doc;
}

const XMLCh* DOMNodeImpl::getBaseURI() const
{
    const DOMNode* const parent = castToNode(this)->getParentNode();
    return parent ? baseURIOf(parent) : 0;
}

const XMLCh* DOMNodeImpl::baseURIOf(const DOMNode* node)
{
    // Each step is what the node's own getBaseURI would ask next; kinds
    // that decide for themselves are asked directly.
    while (node) {
        switch (node->getNodeType()) {
        case DOMNode::DOCUMENT_NODE:
            return static_cast<const DOMDocument*>(node)->getDocumentURI();
        case DOMNode::ELEMENT_NODE:
            node = castToNodeImpl(node)->fOwnerNode;
            break;
        case DOMNode::TEXT_NODE:
        case DOMNode::CDATA_SECTION_NODE:
        case DOMNode::COMMENT_NODE:
        case DOMNode::DOCUMENT_FRAGMENT_NODE:
            node = node->getParentNode();
            break;
        default:
            return node->getBaseURI();
        }
    }
    return 0;
}

short DOMNodeImpl::compareTreePosition(const DOMNode*) const
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

const XMLCh* DOMNodeImpl::getTextContent() const
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

void DOMNodeImpl::setTextContent(const XMLCh*)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

const XMLCh* DOMNodeImpl::lookupNamespacePrefix(const XMLCh*, bool) const
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

bool DOMNodeImpl::isDefaultNamespace(const XMLCh*) const
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

const XMLCh* DOMNodeImpl::lookupNamespaceURI(const XMLCh*) const
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

DOMNode* DOMNodeImpl::getInterface(const XMLCh*)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

void DOMNodeImpl::release()
{
    throw DOMException(DOMException::INVALID_ACCESS_ERR, 0);
}

void DOMNodeImpl::setOwnerDocument(DOMDocument* doc)
{
    if (!isOwned())
        fOwnerNode = doc;
}

void DOMNodeImpl::setReadOnly(bool readOnly, bool deep)
{
    setFlag(READONLY, readOnly);
    if (!deep)
        return;

    // The subtree in document order, without recursion; an entity
    // reference is passed over with everything under it.
    DOMNode* const top = castToNode(this);
    DOMNode* node = firstChildOf(top);
    while (node) {
        if (node->getNodeType() != DOMNode::ENTITY_REFERENCE_NODE) {
            castToNodeImpl(node)->setFlag(READONLY, readOnly);
            DOMNode* const first = firstChildOf(node);
            if (first) {
                node = first;
                continue;
            }
        }
        while (!nextSiblingOf(node)) {
            node = parentOfChild(node);
            if (node == top)
                return;
        }
        node = nextSiblingOf(node);
    }
}

const XMLCh* DOMNodeImpl::getXmlString()
{
    return XMLUni::fgXMLString;
}

const XMLCh* DOMNodeImpl::getXmlnsString()
{
    return XMLUni::fgXMLNSString;
}

const XMLCh* DOMNodeImpl::getXmlURIString()
{
    return XMLUni::fgXMLURIName;
}

const XMLCh* DOMNodeImpl::getXmlnsURIString()
{
    return XMLUni::fgXMLNSURIName;
}

} // namespace tolvar
