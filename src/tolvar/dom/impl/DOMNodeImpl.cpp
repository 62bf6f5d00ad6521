/*
 * Supplies what the node kinds have in common: fixed answers or exceptions for operations a kind
 * does not support, and working algorithms for namespace lookup, base URIs, tree position, text
 * content, equality and user data. The algorithms turn the embedded base back into its node with
 * castToNode and then ask through the virtual DOMNode operations, so they see the concrete class's
 * answers instead of the defaults here. The way to the document is getOwnerDocument, which reads
 * the owner according to the flag word; user data, text allocation and release depend on it. Walks
 * over subtrees are loops, so a deep tree does not use up the stack.
 */
#include <tolvar/dom/impl/DOMNodeImpl.hpp>

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/DOMImplementation.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMDocumentTypeImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMNodeListImpl.hpp>
#include <tolvar/util/Janitor.hpp>
#include <tolvar/util/ValueVectorOf.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <cstdint>
#include <cstring>

namespace tolvar {

namespace {

// The copy constructor clears these bits. For a first child that is a read-only leaf, 0x0419
// becomes 0x0400. USERDATA is carried over, which is harmless because the bit says only that
// entries may exist.
constexpr unsigned short kNotCopied = DOMNodeImpl::READONLY | DOMNodeImpl::OWNED | DOMNodeImpl::FIRSTCHILD
    | DOMNodeImpl::TOBERELEASED;

// A null owner document stays null through the cast, so callers can test the result.
DOMDocumentImpl* documentImplOf(const DOMNodeImpl* base)
{
    return static_cast<DOMDocumentImpl*>(base->getOwnerDocument());
}

// Null answers false, so an owner pointer can be tested without a check of its own.
bool isType(const DOMNode* node, const short type)
{
    return node && node->getNodeType() == type;
}

// The element whose namespace declarations answer a lookup on node: the
// node itself, the document element, an attribute's element, or the
// nearest element above; null for the kinds that have none.
const DOMNode* namespaceContextOf(const DOMNode* node)
{
    switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
        return node;
    case DOMNode::DOCUMENT_NODE:
        // This is null for a document without a root element; the callers' loops then end before
        // their first step.
        return static_cast<const DOMDocument*>(node)->getDocumentElement();
    case DOMNode::ENTITY_NODE:
    case DOMNode::NOTATION_NODE:
    case DOMNode::DOCUMENT_TYPE_NODE:
    case DOMNode::DOCUMENT_FRAGMENT_NODE:
        return 0;
    // An attribute outside an element has its owner document in fOwnerNode, so the type test is
    // what keeps a document from being taken for an element.
    case DOMNode::ATTRIBUTE_NODE: {
        const DOMNode* const owner = castToNodeImpl(node)->fOwnerNode;
        return isType(owner, DOMNode::ELEMENT_NODE) ? owner : 0;
    }
    default:
        return DOMNodeImpl::getElementAncestor(node);
    }
}

// The namespace decides, not the prefix, so both xmlns="u" and xmlns:p="u" count.
bool isNamespaceDeclaration(const DOMNode* attr)
{
    return XMLString::equals(attr->getNamespaceURI(), DOMNodeImpl::getXmlnsURIString());
}

// lookupNamespaceURI from an element up through its element ancestors.
const XMLCh* namespaceURIFrom(const DOMNode* element, const XMLCh* prefix)
{
    // Each element is asked for its own name first and its declarations second, before the climb
    // goes on. From b in <a xmlns="u1"><p:b xmlns:p="u2"/></a>, the prefix p gives u2 at b itself,
    // while a null prefix finds nothing at b and gives u1 at a.
    for (; element; element = DOMNodeImpl::getElementAncestor(element)) {
        const XMLCh* const ns = element->getNamespaceURI();
        const XMLCh* const own = element->getPrefix();
        // The element's own prefix and namespace count as a binding even where no attribute
        // declares them, as in trees built through the API. An element without a namespace falls
        // through to its declarations.
        if (ns && ((!prefix && !own) || (own && XMLString::equals(own, prefix))))
            return ns;
        if (!element->hasAttributes())
            continue;
        const DOMNamedNodeMap* const attrs = element->getAttributes();
        const unsigned long length = attrs->getLength();
        for (unsigned long i = 0; i < length; ++i) {
            const DOMNode* const attr = attrs->item(i);
            if (!isNamespaceDeclaration(attr))
                continue;
            // The nearest declaration ends the search whatever its value, so an inner one hides
            // those further out.
            if (!prefix && XMLString::equals(attr->getNodeName(), DOMNodeImpl::getXmlnsString()))
                return attr->getNodeValue();
            // In xmlns:p the attribute's prefix is xmlns and its local name p is the prefix being
            // declared. A plain xmlns attribute has no prefix and is left to the test above.
            const XMLCh* const attrPrefix = attr->getPrefix();
            if (attrPrefix && XMLString::equals(attrPrefix, DOMNodeImpl::getXmlnsString())
                && XMLString::equals(attr->getLocalName(), prefix))
                return attr->getNodeValue();
        }
    }
    return 0;
}

// Walks up from node over getParentNode, counting the depth (node itself
// is 1) and remembering the topmost node; true when target is met first.
bool climbMeets(const DOMNode* node, const DOMNode* target, unsigned long& depth, const DOMNode*& top)
{
    // For a node two levels below a root that has no parent, a climb that misses target ends with
    // depth 3 and top at that root. When target is met, depth includes it but top stops one node
    // short, so top is meaningful only after a miss.
    depth = 0;
    for (; node; node = node->getParentNode()) {
        ++depth;
        if (node == target)
            return true;
        top = node;
    }
    return false;
}

// The document whose arena holds what a node query builds.
DOMDocumentImpl* arenaOf(const DOMNodeImpl* base)
{
    return documentImplOf(base);
}

} // namespace

// Replacing the owner by the document and clearing OWNED belong together: with OWNED left set,
// getOwnerDocument would treat the document as a parent node.
DOMNodeImpl::DOMNodeImpl(const DOMNodeImpl& other)
    : fOwnerNode(other.getOwnerDocument())
    , fFlags(static_cast<unsigned short>(other.fFlags & ~kNotCopied))
{
}

// Refuses whatever the argument; a kind that can hold children has to bring its own version of the
// child operations.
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
    // Gives a list object instead of null, so callers can ask for its length without a test.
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

// LEAFNODETYPE chooses where the answer is read. A node without the flag is assumed to have its
// DOMParentNode directly behind this base, so nothing may be placed between the two members. The
// constructor starts with flags 0, so a leaf class must set the flag before this is called, or its
// child part would be read as a parent part.
DOMDocument* DOMNodeImpl::getOwnerDocument() const
{
    // A class with a parent part keeps its owner document there, right
    // behind this node base.
    if (!isLeafNode())
        return reinterpret_cast<const DOMParentNode*>(this + 1)->fOwnerDocument;
    // A leaf in a tree asks its parent, which is never a leaf.
    if (isOwned())
        return castToNodeImpl(fOwnerNode)->getOwnerDocument();
    // A leaf outside a tree keeps the document itself as its owner.
    return static_cast<DOMDocument*>(fOwnerNode);
}

DOMNode* DOMNodeImpl::getParentNode() const
{
    // fOwnerNode is deliberately not returned: it can be the owner document or an attribute's
    // element, and neither is a parent.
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
    // A node without children cannot hold the argument, so the answer is the same for whatever is
    // passed.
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

bool DOMNodeImpl::isSupported(const XMLCh* feature, const XMLCh* version) const
{
    return DOMImplementation::getImplementation()->hasFeature(feature, version);
}

bool DOMNodeImpl::hasAttributes() const
{
    return false;
}

bool DOMNodeImpl::isSameNode(const DOMNode* other) const
{
    // The base sits behind the node's vtable pointer, so its own address differs from the node's;
    // the comparison has to be made on the DOMNode address.
    return other == castToNode(this);
}

bool DOMNodeImpl::isEqualNode(const DOMNode* arg) const
{
    const DOMNode* const node = castToNode(this);
    if (!arg)
        return false;
    if (arg == node)
        return true;
    // Identity and type are settled first because each base URI below can cost a climb to the
    // document.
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
    // The type test comes first, so the element and document type steps at the end can rely on
    // both nodes being of that kind. Prefixes count: p:a and q:a in one namespace are not equal.
    return node->getNodeType() == arg->getNodeType()
        && XMLString::equals(node->getNodeName(), arg->getNodeName())
        && XMLString::equals(node->getLocalName(), arg->getLocalName())
        && XMLString::equals(node->getNamespaceURI(), arg->getNamespaceURI())
        && XMLString::equals(node->getPrefix(), arg->getPrefix())
        && XMLString::equals(node->getNodeValue(), arg->getNodeValue())
        && XMLString::equals(nodeBaseURI, argBaseURI)
        && (node->getNodeType() != DOMNode::ELEMENT_NODE || DOMElementImpl::attributesEqual(node, arg))
        && (node->getNodeType() != DOMNode::DOCUMENT_TYPE_NODE || DOMDocumentTypeImpl::detailsEqual(node, arg));
}

void* DOMNodeImpl::setUserData(const XMLCh* key, void* data, DOMUserDataHandler* handler)
{
    // Clearing data on a node that had none needs no visit to the document.
    if (!data && !hasUserData())
        return 0;
    DOMDocumentImpl* const doc = documentImplOf(this);
    if (!doc)
        return 0;
    // The flag is what lets getUserData and callUserDataHandlers get as far as the document. It is
    // not cleared when data is null, so a set flag does not prove that an entry is left.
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
    // A child released along with its ancestor still has OWNED set; TOBERELEASED is what lets it
    // pass. Both refusals come before the handlers run, so a failed release notifies nobody.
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
    // The parent is asked through the node, since this class's own getParentNode would answer
    // null.
    const DOMNode* const parent = castToNode(this)->getParentNode();
    return parent ? baseURIOf(parent) : 0;
}

// With document URI D, an outer xml:base b1 and an inner b2, the climb collects inner, then outer.
// The last loop resolves b1 against D and then b2 against that result.
const XMLCh* DOMNodeImpl::baseURIOf(const DOMNode* node)
{
    // Each step is what the node's own getBaseURI would ask next; kinds
    // that decide for themselves are asked directly. Elements with
    // xml:base on the way wait, nearest first, until the base above them
    // is known.
    ValueVectorOf<const DOMNode*>* withBase = 0;
    // The list is created at the first xml:base met, so a path without one allocates nothing. The
    // janitor frees it on each way out, exceptions included.
    Janitor<ValueVectorOf<const DOMNode*>> withBaseJanitor(0);
    const XMLCh* base = 0;
    while (node) {
        const short type = node->getNodeType();
        if (type == DOMNode::DOCUMENT_NODE) {
            base = static_cast<const DOMDocument*>(node)->getDocumentURI();
            break;
        }
        if (type == DOMNode::ELEMENT_NODE) {
            if (DOMElementImpl::xmlBaseOf(node)) {
                if (!withBase) {
                    MemoryManager* const manager = documentImplOf(castToNodeImpl(node))->getMemoryManager();
                    withBase = new (manager) ValueVectorOf<const DOMNode*>(8, manager);
                    withBaseJanitor.reset(withBase);
                }
                withBase->addElement(node);
            }
            // fOwnerNode is the parent in a tree and the owner document otherwise, so a detached
            // element still gets the document's URI.
            node = castToNodeImpl(node)->fOwnerNode;
        } else if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE || type == DOMNode::COMMENT_NODE
            || type == DOMNode::DOCUMENT_FRAGMENT_NODE) {
            // These kinds use the real parent instead; for a detached one that is null, and the
            // loop ends with a null base.
            node = node->getParentNode();
        } else {
            // The getBaseURI of these kinds must not pass the node itself back to baseURIOf, or
            // the two would call each other without end. The default version is fine, since it
            // passes the parent.
            base = node->getBaseURI();
            break;
        }
    }
    // Runs from the last element collected, the outermost, to the first. Counting i down to 1 and
    // reading at i - 1 avoids wrapping the unsigned index below zero.
    for (unsigned int i = withBase ? withBase->size() : 0; i > 0; --i)
        base = DOMElementImpl::baseURIFrom(withBase->elementAt(i - 1), base);
    return base;
}

short DOMNodeImpl::reverseTreeOrderBitPattern(short pattern)
{
    // The else branches matter: with two separate tests, a bit just swapped would be swapped back.
    // PRECEDING with ANCESTOR becomes FOLLOWING with DESCENDANT; bits outside the two pairs pass
    // unchanged.
    unsigned short bits = static_cast<unsigned short>(pattern);
    if (bits & DOMNode::TREE_POSITION_PRECEDING)
        bits = static_cast<unsigned short>((bits & ~DOMNode::TREE_POSITION_PRECEDING) | DOMNode::TREE_POSITION_FOLLOWING);
    else if (bits & DOMNode::TREE_POSITION_FOLLOWING)
        bits = static_cast<unsigned short>((bits & ~DOMNode::TREE_POSITION_FOLLOWING) | DOMNode::TREE_POSITION_PRECEDING);
    if (bits & DOMNode::TREE_POSITION_ANCESTOR)
        bits = static_cast<unsigned short>((bits & ~DOMNode::TREE_POSITION_ANCESTOR) | DOMNode::TREE_POSITION_DESCENDANT);
    else if (bits & DOMNode::TREE_POSITION_DESCENDANT)
        bits = static_cast<unsigned short>((bits & ~DOMNode::TREE_POSITION_DESCENDANT) | DOMNode::TREE_POSITION_ANCESTOR);
    return static_cast<short>(bits);
}

// The answer describes where other lies as seen from this node: PRECEDING means that other comes
// first.
short DOMNodeImpl::compareTreePosition(const DOMNode* other) const
{
    const DOMNode* thisNode = castToNode(this);
    if (other == thisNode)
        return DOMNode::TREE_POSITION_SAME_NODE | DOMNode::TREE_POSITION_EQUIVALENT;
    if (!other)
        return DOMNode::TREE_POSITION_DISCONNECTED;
    const short thisType = thisNode->getNodeType();
    const short otherType = other->getNodeType();
    if (thisType == DOMNode::ENTITY_NODE || thisType == DOMNode::NOTATION_NODE || otherType == DOMNode::ENTITY_NODE
        || otherType == DOMNode::NOTATION_NODE || thisType > DOMNode::NOTATION_NODE)
        return DOMNode::TREE_POSITION_DISCONNECTED;
    // A kind numbered above the standard ones places itself, and its answer is turned round. This
    // cannot bounce back and forth: if that class uses this same method, the test above answers
    // DISCONNECTED.
    if (otherType > DOMNode::NOTATION_NODE)
        return reverseTreeOrderBitPattern(other->compareTreePosition(thisNode));

    // Up from each node to its top, counting the steps: meeting the other
    // node on the way makes it an ancestor.
    unsigned long thisDepth = 0;
    unsigned long otherDepth = 0;
    unsigned long depth = 0;
    const DOMNode* thisTop = thisNode;
    const DOMNode* otherTop = other;
    const DOMNode* top = 0;
    // A climb that misses leaves the full depth and the topmost node behind, and the steps below
    // need both for both nodes.
    if (climbMeets(thisNode, other, thisDepth, thisTop))
        return DOMNode::TREE_POSITION_PRECEDING | DOMNode::TREE_POSITION_ANCESTOR;
    if (climbMeets(other, thisNode, otherDepth, otherTop))
        return DOMNode::TREE_POSITION_FOLLOWING | DOMNode::TREE_POSITION_DESCENDANT;

    // Nodes under an attribute are placed by its element, which comes
    // before its attributes; two nodes under one attribute are ordered
    // within it.
    if (thisTop != otherTop) {
        const bool thisInAttr = thisTop->getNodeType() == DOMNode::ATTRIBUTE_NODE;
        const bool otherInAttr = otherTop->getNodeType() == DOMNode::ATTRIBUTE_NODE;
        // From here on the owner element stands in for the attribute or the node under it. An
        // attribute without an element gives null and is disconnected from everything outside it.
        if (thisInAttr)
            thisNode = static_cast<const DOMAttr*>(thisTop)->getOwnerElement();
        if (otherInAttr)
            other = static_cast<const DOMAttr*>(otherTop)->getOwnerElement();
        if (!thisNode || !other)
            return DOMNode::TREE_POSITION_DISCONNECTED;
        // Two attributes of one element have no order between them.
        if (thisInAttr && otherInAttr && thisNode == other)
            return DOMNode::TREE_POSITION_EQUIVALENT;
        if (thisInAttr) {
            // This climb also renews thisDepth and thisTop, now counted from the element, which
            // the levelling below relies on. The opposite climb writes into the spare depth and
            // top so that it leaves the working values alone.
            if (climbMeets(thisNode, other, thisDepth, thisTop))
                return DOMNode::TREE_POSITION_PRECEDING;
            if (climbMeets(other, thisNode, depth, top))
                return DOMNode::TREE_POSITION_FOLLOWING;
        }
        if (otherInAttr) {
            if (climbMeets(other, thisNode, otherDepth, otherTop))
                return DOMNode::TREE_POSITION_FOLLOWING;
            if (climbMeets(thisNode, other, depth, top))
                return DOMNode::TREE_POSITION_PRECEDING;
        }
        // The tops may have been renewed above, so this second comparison is the one that tells
        // separate trees apart.
        if (thisTop != otherTop)
            return DOMNode::TREE_POSITION_DISCONNECTED;
    }

    // Both at one depth, then up in step to the children of one parent,
    // whose order decides.
    for (; thisDepth > otherDepth; --thisDepth)
        thisNode = thisNode->getParentNode();
    for (; otherDepth > thisDepth; --otherDepth)
        other = other->getParentNode();
    if (thisNode == other)
        return DOMNode::TREE_POSITION_DISCONNECTED;
    // Both nodes lie at one depth under the same top, so their parents meet at the nearest common
    // ancestor at the latest.
    while (thisNode->getParentNode() != other->getParentNode()) {
        thisNode = thisNode->getParentNode();
        other = other->getParentNode();
    }
    const DOMNode* const parent = thisNode->getParentNode();
    // Whichever of the two turns up first in the child list comes first in the document.
    for (const DOMNode* kid = parent ? parent->getFirstChild() : 0; kid; kid = kid->getNextSibling()) {
        if (kid == other)
            return DOMNode::TREE_POSITION_PRECEDING;
        if (kid == thisNode)
            return DOMNode::TREE_POSITION_FOLLOWING;
    }
    return DOMNode::TREE_POSITION_DISCONNECTED;
}

const XMLCh* DOMNodeImpl::getTextContent(XMLCh* buffer, unsigned long& length) const
{
    // length is both input and output, so the room must be saved before the count starts from 0.
    // For the text abcdef and a room of 4, left is 3, abc is copied, length ends at 3 and the
    // terminator goes to buffer[3].
    const unsigned long room = length;
    length = 0;
    if (buffer) {
        if (!room)
            return buffer;
        buffer[0] = 0;
    }
    // Units that still fit in front of the terminator.
    unsigned long left = buffer ? room - 1 : 0;
    // Without a buffer the units are only counted; with one, length is also the position where the
    // next piece goes.
    const auto take = [&](const XMLCh* value) {
        const std::size_t units = XMLString::stringLen(value);
        if (!buffer) {
            length += units;
            return;
        }
        const std::size_t copied = units < left ? units : left;
        if (copied)
            std::memcpy(buffer + length, value, copied * sizeof(XMLCh));
        length += copied;
        left -= copied;
    };

    const DOMNode* const top = castToNode(this);
    switch (top->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
    case DOMNode::ENTITY_REFERENCE_NODE:
    case DOMNode::ENTITY_NODE:
    case DOMNode::DOCUMENT_FRAGMENT_NODE: {
        // The subtree in document order, without recursion; comments and
        // processing instructions add nothing.
        const DOMNode* node = top->getFirstChild();
        // A full buffer ends the walk early, while measuring has to visit the whole subtree.
        while (node && !(buffer && left == 0)) {
            const short type = node->getNodeType();
            if (type == DOMNode::ELEMENT_NODE || type == DOMNode::ENTITY_REFERENCE_NODE) {
                // An element without children falls through to the sibling step below.
                if (const DOMNode* const first = firstChildOf(node)) {
                    node = first;
                    continue;
                }
            } else if (type != DOMNode::COMMENT_NODE && type != DOMNode::PROCESSING_INSTRUCTION_NODE) {
                take(node->getNodeValue());
            }
            // Climbs to the next node that has a following sibling. The test against top comes
            // first, so the walk does not stray into top's own siblings. In <a>x<b>y</b>z</a>, y
            // leads back to b and on to z, and z leads up to a, which ends the walk with xyz.
            while (node != top && !nextSiblingOf(node))
                node = parentOfChild(node);
            node = node == top ? 0 : nextSiblingOf(node);
        }
        break;
    }
    case DOMNode::ATTRIBUTE_NODE:
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
    case DOMNode::COMMENT_NODE:
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
        take(top->getNodeValue());
        break;
    // Other kinds, a document among them, measure 0, so the version without arguments gives them
    // an empty string and not null.
    default:
        break;
    }
    if (buffer)
        buffer[length] = 0;
    return buffer;
}

const XMLCh* DOMNodeImpl::getTextContent() const
{
    // The first pass measures and the second writes, so both must see the same tree. The result
    // lies in memory of the document, newly allocated on each call, and is not for the caller to
    // free.
    unsigned long length = 0;
    getTextContent(0, length);
    DOMDocumentImpl* const doc = arenaOf(this);
    if (!doc)
        return XMLUni::fgZeroLenString;
    // Keeps (length + 1) * sizeof(XMLCh) from overflowing. With a 32-bit size and 2-byte units the
    // largest length let through is 2147483646, which needs 4294967294 bytes. The check depends on
    // outOfArenaMemory not returning.
    if (length > SIZE_MAX / sizeof(XMLCh) - 1)
        DOMDocumentImpl::outOfArenaMemory();
    XMLCh* const text = static_cast<XMLCh*>(doc->allocate((length + 1) * sizeof(XMLCh)));
    unsigned long room = length + 1;
    getTextContent(text, room);
    return text;
}

void DOMNodeImpl::setTextContent(const XMLCh*)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

DOMNode* DOMNodeImpl::getElementAncestor(const DOMNode* node)
{
    // The search starts at the parent, so an element is not its own answer, and other kinds of
    // ancestor, such as entity references, are passed over.
    for (DOMNode* parent = node->getParentNode(); parent; parent = parent->getParentNode()) {
        if (parent->getNodeType() == DOMNode::ELEMENT_NODE)
            return parent;
    }
    return 0;
}

const XMLCh* DOMNodeImpl::lookupNamespaceURI(const XMLCh* prefix) const
{
    return namespaceURIFrom(namespaceContextOf(castToNode(this)), prefix);
}

bool DOMNodeImpl::isDefaultNamespace(const XMLCh* namespaceURI) const
{
    for (const DOMNode* element = namespaceContextOf(castToNode(this)); element;
         element = getElementAncestor(element)) {
        const XMLCh* const prefix = element->getPrefix();
        // An element without a prefix decides by its own namespace, and its declarations are not
        // looked at. Only a prefixed element is asked for an xmlns attribute, and without one the
        // question moves up.
        if (!prefix || !*prefix)
            return XMLString::equals(namespaceURI, element->getNamespaceURI());
        if (element->hasAttributes()) {
            const DOMAttr* const declaration = static_cast<const DOMElement*>(element)->getAttributeNodeNS(
                getXmlnsURIString(), getXmlnsString());
            if (declaration)
                return XMLString::equals(namespaceURI, declaration->getNodeValue());
        }
    }
    // Reached when no element could decide; the answer is false even for a null namespaceURI.
    return false;
}

const XMLCh* DOMNodeImpl::lookupNamespacePrefix(const XMLCh* namespaceURI, bool useDefault) const
{
    if (!namespaceURI)
        return 0;
    const DOMNode* const element = namespaceContextOf(castToNode(this));
    // The starting element is passed twice: the first moves up during the search, the second stays
    // as the place where a prefix must be valid.
    return element ? lookupNamespacePrefix(element, namespaceURI, useDefault, element) : 0;
}

const XMLCh* DOMNodeImpl::lookupNamespacePrefix(const DOMNode* element, const XMLCh* namespaceURI, bool useDefault,
    const DOMNode* origin)
{
    // A prefix found higher up may be redeclared on the way down. In <p:a xmlns:p="u1"><b
    // xmlns:p="u2"/></p:a>, a search for u1 from b finds p at a, but at b p means u2, so it is
    // rejected and the search goes on.
    const auto declaredAtOrigin = [&](const XMLCh* prefix) {
        const XMLCh* const uri = namespaceURIFrom(origin, prefix);
        return uri && XMLString::equals(uri, namespaceURI);
    };
    for (; element; element = getElementAncestor(element)) {
        const XMLCh* const ns = element->getNamespaceURI();
        const XMLCh* const prefix = element->getPrefix();
        // An element without a prefix qualifies only with useDefault, and the answer is then its
        // null prefix.
        if (ns && XMLString::equals(ns, namespaceURI) && (useDefault || prefix) && declaredAtOrigin(prefix))
            return prefix;
        if (!element->hasAttributes())
            continue;
        const DOMNamedNodeMap* const attrs = element->getAttributes();
        const unsigned long length = attrs->getLength();
        for (unsigned long i = 0; i < length; ++i) {
            const DOMNode* const attr = attrs->item(i);
            if (!isNamespaceDeclaration(attr))
                continue;
            const bool qualifies = (useDefault && XMLString::equals(attr->getNodeName(), getXmlnsString()))
                || (XMLString::equals(attr->getPrefix(), getXmlnsString())
                    && XMLString::equals(attr->getNodeValue(), namespaceURI));
            if (!qualifies)
                continue;
            const XMLCh* const localName = attr->getLocalName();
            if (declaredAtOrigin(localName))
                return localName;
        }
    }
    return 0;
}

const XMLCh* DOMNodeImpl::mapPrefix(const XMLCh* prefix, const XMLCh* namespaceURI, short nodeType)
{
    // Without a prefix the URI passes unchecked, null included. In the other cases the result is a
    // library constant or the caller's own pointer, uncopied.
    if (!prefix)
        return namespaceURI;
    if (XMLString::equals(prefix, getXmlString())) {
        if (XMLString::equals(namespaceURI, getXmlURIString()))
            return getXmlURIString();
        throw DOMException(DOMException::NAMESPACE_ERR, 0);
    }
    // The xmlns rule holds for attributes alone; an element with that prefix falls to the general
    // rule below, which asks just for a URI that is not empty.
    if (nodeType == DOMNode::ATTRIBUTE_NODE && XMLString::equals(prefix, getXmlnsString())) {
        if (XMLString::equals(namespaceURI, getXmlnsURIString()))
            return getXmlnsURIString();
        throw DOMException(DOMException::NAMESPACE_ERR, 0);
    }
    if (!namespaceURI || !*namespaceURI)
        throw DOMException(DOMException::NAMESPACE_ERR, 0);
    return namespaceURI;
}

DOMNode* DOMNodeImpl::getInterface(const XMLCh*)
{
    throw DOMException(DOMException::NOT_SUPPORTED_ERR, 0);
}

// Refuses in whatever state the node is; a class that can be released has its own version, which
// starts with prepareRelease.
void DOMNodeImpl::release()
{
    throw DOMException(DOMException::INVALID_ACCESS_ERR, 0);
}

void DOMNodeImpl::setOwnerDocument(DOMDocument* doc)
{
    // In a tree fOwnerNode is the parent, and overwriting it would cut the node off, so the call
    // is then ignored. A class with a parent part must also update the document kept there,
    // because getOwnerDocument reads that one.
    if (!isOwned())
        fOwnerNode = doc;
}

void DOMNodeImpl::setReadOnly(bool readOnly, bool deep)
{
    // This node is marked whatever its kind, so an entity reference is skipped only when it is met
    // below the starting node.
    setFlag(READONLY, readOnly);
    if (!deep)
        return;

    // The subtree in document order, without recursion; an entity
    // reference is passed over with everything under it, and a document
    // type marks its entities and notations too.
    DOMNode* const top = castToNode(this);
    DOMNode* node = firstChildOf(top);
    while (node) {
        const short type = node->getNodeType();
        if (type != DOMNode::ENTITY_REFERENCE_NODE) {
            castToNodeImpl(node)->setFlag(READONLY, readOnly);
            // Attributes are not children, so this walk would not reach them by itself.
            if (type == DOMNode::ELEMENT_NODE)
                DOMElementImpl::setAttributesReadOnly(node, readOnly);
            else if (type == DOMNode::DOCUMENT_TYPE_NODE)
                static_cast<DOMDocumentTypeImpl*>(node)->setReadOnly(readOnly, true);
            DOMNode* const first = firstChildOf(node);
            if (first) {
                node = first;
                continue;
            }
        }
        // node starts below top, so the climb needs to compare with top only after each step up;
        // arriving there means the subtree is done.
        while (!nextSiblingOf(node)) {
            node = parentOfChild(node);
            if (node == top)
                return;
        }
        node = nextSiblingOf(node);
    }
}

// This and the next three return library constants. The code here compares them by content, so a
// caller's own copy of such a string matches too.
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
