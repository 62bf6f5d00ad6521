// The document node: the factory and owner of every node of its tree, and
// the keeper of the document's properties. Its primary virtual table is the
// range factory's, followed by the operations below; the traversal
// factories and the node operations have tables of their own.
#ifndef TOLVAR_DOM_DOMDOCUMENT_HPP
#define TOLVAR_DOM_DOMDOCUMENT_HPP

#include <tolvar/dom/DOMDocumentRange.hpp>
#include <tolvar/dom/DOMDocumentTraversal.hpp>
#include <tolvar/dom/DOMNode.hpp>

namespace tolvar {

// Joins three separate interfaces, for ranges, traversal and node operations, into one abstract
// document type. New nodes come from the create methods and are linked into the tree through the
// inherited node operations. Nodes of another document first pass through importNode or adoptNode.
// The bases are distinct subobjects, so a DOMDocument pointer and its DOMNode pointer may hold
// different addresses: convert implicitly or with static_cast, not by way of void*.
class DOMAttr;
class DOMCDATASection;
class DOMComment;
class DOMConfiguration;
class DOMDocumentFragment;
class DOMDocumentType;
class DOMElement;
class DOMEntity;
class DOMEntityReference;
class DOMImplementation;
class DOMNotation;
class DOMProcessingInstruction;
class DOMText;

class DOMDocument : public DOMDocumentRange, public DOMDocumentTraversal, public DOMNode {
public:
    ~DOMDocument() override {}

    virtual DOMElement* createElement(const XMLCh* tagName) = 0;
    virtual DOMDocumentFragment* createDocumentFragment() = 0;
    virtual DOMText* createTextNode(const XMLCh* data) = 0;
    virtual DOMComment* createComment(const XMLCh* data) = 0;
    virtual DOMCDATASection* createCDATASection(const XMLCh* data) = 0;
    virtual DOMProcessingInstruction* createProcessingInstruction(const XMLCh* target, const XMLCh* data) = 0;
    virtual DOMAttr* createAttribute(const XMLCh* name) = 0;
    virtual DOMEntityReference* createEntityReference(const XMLCh* name) = 0;
    virtual DOMDocumentType* getDoctype() const = 0;
    virtual DOMImplementation* getImplementation() const = 0;
    virtual DOMElement* getDocumentElement() const = 0;
    virtual DOMNodeList* getElementsByTagName(const XMLCh* tagname) const = 0;
    // By the DOM standard this makes a copy and leaves the source node where it was, whereas
    // adoptNode moves the node itself.
    virtual DOMNode* importNode(DOMNode* importedNode, bool deep) = 0;
    virtual DOMElement* createElementNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName) = 0;
    virtual DOMElement* createElementNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName, long lineNum,
        long columnNum) = 0;
    virtual DOMAttr* createAttributeNS(const XMLCh* namespaceURI, const XMLCh* qualifiedName) = 0;
    virtual DOMNodeList* getElementsByTagNameNS(const XMLCh* namespaceURI, const XMLCh* localName) const = 0;
    // By the DOM standard this matches attributes marked as IDs, not ones merely named "id";
    // DOMElement::setIdAttribute and its variants make such marks.
    virtual DOMElement* getElementById(const XMLCh* elementId) const = 0;
    virtual const XMLCh* getActualEncoding() const = 0;
    virtual void setActualEncoding(const XMLCh* actualEncoding) = 0;
    virtual const XMLCh* getEncoding() const = 0;
    virtual void setEncoding(const XMLCh* encoding) = 0;
    virtual bool getStandalone() const = 0;
    virtual void setStandalone(bool standalone) = 0;
    virtual const XMLCh* getVersion() const = 0;
    virtual void setVersion(const XMLCh* version) = 0;
    virtual const XMLCh* getDocumentURI() const = 0;
    virtual void setDocumentURI(const XMLCh* documentURI) = 0;
    virtual bool getStrictErrorChecking() const = 0;
    virtual void setStrictErrorChecking(bool strictErrorChecking) = 0;
    // By the DOM standard the result can be a new node in place of the one passed, so callers
    // should continue with the returned pointer.
    virtual DOMNode* renameNode(DOMNode* n, const XMLCh* namespaceURI, const XMLCh* name) = 0;
    virtual DOMNode* adoptNode(DOMNode* source) = 0;
    virtual void normalizeDocument() = 0;
    virtual DOMConfiguration* getDOMConfiguration() const = 0;
    virtual DOMEntity* createEntity(const XMLCh* name) = 0;
    virtual DOMDocumentType* createDocumentType(const XMLCh* name) = 0;
    virtual DOMNotation* createNotation(const XMLCh* name) = 0;

protected:
    DOMDocument() {}
    // Each base is named because a hand-written copy constructor default-constructs the bases it
    // leaves out. Assignment stays unavailable, since the range and traversal bases delete theirs.
    DOMDocument(const DOMDocument& other) : DOMDocumentRange(other), DOMDocumentTraversal(other), DOMNode(other) {}
};

} // namespace tolvar

#endif
