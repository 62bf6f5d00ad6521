// The node base that every node class embeds right behind its DOMNode
// vtable pointer: the owner pointer and the flag word, the default answers of
// the DOMNode operations, user data and read-only marking. It has no virtual
// operations; node classes forward to it.
#ifndef TOLVAR_DOM_IMPL_DOMNODEIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMNODEIMPL_HPP

#include <tolvar/dom/DOMUserDataHandler.hpp>
#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMDocument;
class DOMDocumentImpl;
class DOMNamedNodeMap;
class DOMNode;
class DOMNodeList;

class DOMNodeImpl {
public:
    static constexpr unsigned short READONLY = 0x0001;
    static constexpr unsigned short SYNCDATA = 0x0002;
    static constexpr unsigned short SYNCCHILDREN = 0x0004;
    // In a tree: fOwnerNode is the parent (for an attribute, its element).
    static constexpr unsigned short OWNED = 0x0008;
    static constexpr unsigned short FIRSTCHILD = 0x0010;
    static constexpr unsigned short SPECIFIED = 0x0020;
    static constexpr unsigned short IGNORABLEWS = 0x0040;
    static constexpr unsigned short SETVALUE = 0x0080;
    static constexpr unsigned short ID_ATTR = 0x0100;
    // The document's user-data table may hold entries for this node.
    static constexpr unsigned short USERDATA = 0x0200;
    // The class has no parent part; its child part follows the node base.
    static constexpr unsigned short LEAFNODETYPE = 0x0400;
    static constexpr unsigned short CHILDNODE = 0x0800;
    // Released together with an ancestor.
    static constexpr unsigned short TOBERELEASED = 0x1000;

    // The owner is the owner document as a node (the document itself for
    // the document node).
    explicit DOMNodeImpl(DOMNode* ownerNode)
        : fOwnerNode(ownerNode)
        , fFlags(0)
    {
    }
    // For clones: the flags of other without READONLY and OWNED, and (as a
    // copy is never linked nor being released) without FIRSTCHILD and
    // TOBERELEASED; the owner is other's owner document.
    DOMNodeImpl(const DOMNodeImpl& other);
    ~DOMNodeImpl() {}

    // Default answers of the DOMNode operations.
    DOMNode* appendChild(DOMNode* newChild);
    DOMNamedNodeMap* getAttributes() const;
    DOMNodeList* getChildNodes() const;
    DOMNode* getFirstChild() const;
    DOMNode* getLastChild() const;
    const XMLCh* getLocalName() const;
    const XMLCh* getNamespaceURI() const;
    DOMNode* getNextSibling() const;
    const XMLCh* getNodeValue() const;
    DOMDocument* getOwnerDocument() const;
    DOMNode* getParentNode() const;
    const XMLCh* getPrefix() const;
    DOMNode* getPreviousSibling() const;
    bool hasChildNodes() const;
    DOMNode* insertBefore(DOMNode* newChild, DOMNode* refChild);
    void normalize();
    DOMNode* removeChild(DOMNode* oldChild);
    DOMNode* replaceChild(DOMNode* newChild, DOMNode* oldChild);
    void setNodeValue(const XMLCh* value);
    void setPrefix(const XMLCh* prefix);
    bool isSupported(const XMLCh* feature, const XMLCh* version) const;
    bool hasAttributes() const;
    bool isSameNode(const DOMNode* other) const;
    bool isEqualNode(const DOMNode* arg) const;
    void* setUserData(const XMLCh* key, void* data, DOMUserDataHandler* handler);
    void* getUserData(const XMLCh* key) const;
    const XMLCh* getBaseURI() const;
    short compareTreePosition(const DOMNode* other) const;
    const XMLCh* getTextContent() const;
    void setTextContent(const XMLCh* textContent);
    const XMLCh* lookupNamespacePrefix(const XMLCh* namespaceURI, bool useDefault) const;
    bool isDefaultNamespace(const XMLCh* namespaceURI) const;
    const XMLCh* lookupNamespaceURI(const XMLCh* prefix) const;
    DOMNode* getInterface(const XMLCh* feature);
    void release();

    // Changes the owner of a node that is not in a tree.
    void setOwnerDocument(DOMDocument* doc);

    // Marks this node and, when deep, its subtree (entity references and
    // what they hold are left as they are).
    void setReadOnly(bool readOnly, bool deep);

    // The first steps of every node class's release: a node in a tree that
    // no ancestor is releasing, or one without an owner document, is
    // INVALID_ACCESS_ERR; else the user-data handlers hear NODE_DELETED.
    // Returns the owner document, which parks the node at the end.
    DOMDocumentImpl* prepareRelease() const;

    // Calls the handlers of this node's user data through its owner document.
    void callUserDataHandlers(DOMUserDataHandler::DOMOperationType operation, const DOMNode* src,
        const DOMNode* dst) const;

    static const XMLCh* getXmlString();
    static const XMLCh* getXmlnsString();
    static const XMLCh* getXmlURIString();
    static const XMLCh* getXmlnsURIString();

    // What node->getBaseURI() answers, found with a loop up the tree.
    static const XMLCh* baseURIOf(const DOMNode* node);

    // The comparison of two nodes (without their children) whose base URIs
    // are known: the node base's, and an element's attributes.
    static bool isEqualNodeWith(const DOMNode* node, const DOMNode* arg, const XMLCh* nodeBaseURI,
        const XMLCh* argBaseURI);

    // The relation seen from the other node: preceding and following swap,
    // and so do ancestor and descendant.
    static short reverseTreeOrderBitPattern(short pattern);

    // Measures (buffer null) or writes the text content. length is the room
    // in units on entry, the terminator included, so at most length - 1
    // units are written (nothing for a room of 0); on return it is the
    // number of units measured or written.
    const XMLCh* getTextContent(XMLCh* buffer, unsigned long& length) const;

    // The element step of lookupNamespacePrefix, starting at element and
    // checking each candidate prefix against origin.
    static const XMLCh* lookupNamespacePrefix(const DOMNode* element, const XMLCh* namespaceURI, bool useDefault,
        const DOMNode* origin);

    // The nearest element among the node's ancestors, or null.
    static DOMNode* getElementAncestor(const DOMNode* node);

    // The namespace URI that a prefix stands for, under the "xml" and (for
    // attributes) "xmlns" rules; NAMESPACE_ERR (14) when they are broken or
    // a prefix has no URI.
    static const XMLCh* mapPrefix(const XMLCh* prefix, const XMLCh* namespaceURI, short nodeType);

    bool isReadOnly() const { return (fFlags & READONLY) != 0; }
    bool isOwned() const { return (fFlags & OWNED) != 0; }
    bool isFirstChild() const { return (fFlags & FIRSTCHILD) != 0; }
    bool isSpecified() const { return (fFlags & SPECIFIED) != 0; }
    bool isIgnorableWhitespace() const { return (fFlags & IGNORABLEWS) != 0; }
    bool isIdAttr() const { return (fFlags & ID_ATTR) != 0; }
    bool hasUserData() const { return (fFlags & USERDATA) != 0; }
    bool isLeafNode() const { return (fFlags & LEAFNODETYPE) != 0; }
    bool isToBeReleased() const { return (fFlags & TOBERELEASED) != 0; }

    void setFlag(const unsigned short flag, const bool on)
    {
        fFlags = on ? static_cast<unsigned short>(fFlags | flag) : static_cast<unsigned short>(fFlags & ~flag);
    }

    DOMNode* fOwnerNode;
    unsigned short fFlags;

private:
    DOMNodeImpl& operator=(const DOMNodeImpl&) = delete;
};

} // namespace tolvar

#endif
