// The interface of every node of a DOM tree. The order of the operations is
// the order of the virtual table, the same for every node class; the
// sub-interfaces append their own operations after release.
#ifndef TOLVAR_DOM_DOMNODE_HPP
#define TOLVAR_DOM_DOMNODE_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMDocument;
class DOMNamedNodeMap;
class DOMNodeList;
class DOMUserDataHandler;

class DOMNode {
public:
    // The numbers are tied to the masks of DOMNodeFilter, where bit (type - 1) shows a type:
    // COMMENT_NODE is 8, so its mask is 1 << 7 = 0x80. Renumbering one side alone would make
    // filters see the wrong kinds.
    enum NodeType {
        ELEMENT_NODE = 1,
        ATTRIBUTE_NODE = 2,
        TEXT_NODE = 3,
        CDATA_SECTION_NODE = 4,
        ENTITY_REFERENCE_NODE = 5,
        ENTITY_NODE = 6,
        PROCESSING_INSTRUCTION_NODE = 7,
        COMMENT_NODE = 8,
        DOCUMENT_NODE = 9,
        DOCUMENT_TYPE_NODE = 10,
        DOCUMENT_FRAGMENT_NODE = 11,
        NOTATION_NODE = 12
    };

    // Bits of compareTreePosition's answer; 0 means no order.
    enum TreePosition {
        // Single bits, so that one answer can hold several relations: 0x01 | 0x04 = 0x05 is
        // preceding and ancestor together.
        TREE_POSITION_PRECEDING = 0x01,
        TREE_POSITION_FOLLOWING = 0x02,
        TREE_POSITION_ANCESTOR = 0x04,
        TREE_POSITION_DESCENDANT = 0x08,
        TREE_POSITION_EQUIVALENT = 0x10,
        TREE_POSITION_SAME_NODE = 0x20,
        TREE_POSITION_DISCONNECTED = 0x00
    };

    // Nodes belong to their document and are released, never deleted.
    virtual ~DOMNode() {}

    virtual const XMLCh* getNodeName() const = 0;
    virtual const XMLCh* getNodeValue() const = 0;
    virtual short getNodeType() const = 0;
    virtual DOMNode* getParentNode() const = 0;
    virtual DOMNodeList* getChildNodes() const = 0;
    virtual DOMNode* getFirstChild() const = 0;
    virtual DOMNode* getLastChild() const = 0;
    virtual DOMNode* getPreviousSibling() const = 0;
    virtual DOMNode* getNextSibling() const = 0;
    virtual DOMNamedNodeMap* getAttributes() const = 0;
    virtual DOMDocument* getOwnerDocument() const = 0;
    // deep asks for the subtree as well. An attribute copies its children either way, because they
    // hold its value.
    virtual DOMNode* cloneNode(bool deep) const = 0;
    virtual DOMNode* insertBefore(DOMNode* newChild, DOMNode* refChild) = 0;
    virtual DOMNode* replaceChild(DOMNode* newChild, DOMNode* oldChild) = 0;
    // Unlinks the child without destroying it. A caller that has no more use for it calls release
    // on it afterwards, as DOMAttrImpl::setValue does.
    virtual DOMNode* removeChild(DOMNode* oldChild) = 0;
    virtual DOMNode* appendChild(DOMNode* newChild) = 0;
    virtual bool hasChildNodes() const = 0;
    // On an attribute this is setValue, which replaces all its children and so ends the life of
    // the old text nodes.
    virtual void setNodeValue(const XMLCh* nodeValue) = 0;
    virtual void normalize() = 0;
    virtual bool isSupported(const XMLCh* feature, const XMLCh* version) const = 0;
    virtual const XMLCh* getNamespaceURI() const = 0;
    virtual const XMLCh* getPrefix() const = 0;
    virtual const XMLCh* getLocalName() const = 0;
    virtual void setPrefix(const XMLCh* prefix) = 0;
    virtual bool hasAttributes() const = 0;
    virtual bool isSameNode(const DOMNode* other) const = 0;
    virtual bool isEqualNode(const DOMNode* arg) const = 0;
    // The data stays a bare pointer to the tree, so the handler is the application's means to
    // follow the node. When an attribute is renamed into a namespace, the data moves to a new node
    // and the handlers run with NODE_RENAMED.
    virtual void* setUserData(const XMLCh* key, void* data, DOMUserDataHandler* handler) = 0;
    virtual void* getUserData(const XMLCh* key) const = 0;
    virtual const XMLCh* getBaseURI() const = 0;
    virtual short compareTreePosition(const DOMNode* other) const = 0;
    virtual const XMLCh* getTextContent() const = 0;
    virtual void setTextContent(const XMLCh* textContent) = 0;
    virtual const XMLCh* lookupNamespacePrefix(const XMLCh* namespaceURI, bool useDefault) const = 0;
    virtual bool isDefaultNamespace(const XMLCh* namespaceURI) const = 0;
    virtual const XMLCh* lookupNamespaceURI(const XMLCh* prefix) const = 0;
    virtual DOMNode* getInterface(const XMLCh* feature) = 0;
    // Ends the use of the node: an implementation may hand the memory to a later node, so pointers
    // to it must be dropped. New operations of this interface would shift the table of every
    // sub-interface, which starts after this one.
    virtual void release() = 0;

protected:
    DOMNode() {}
    // Takes nothing from its argument, since there are no fields here; links, flags and names are
    // for the implementing class to copy. The copy constructors of the sub-interfaces call it.
    DOMNode(const DOMNode&) {}

private:
    DOMNode& operator=(const DOMNode&) = delete;
};

} // namespace tolvar

#endif
