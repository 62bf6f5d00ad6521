/*
 * Finds elements among the children or later siblings of a DOM node, optionally by namespace and
 * local name. The public functions choose the starting point and leave the walk to
 * firstElementFrom and firstMatchFrom. The walk stays on one level and never descends, and the
 * node passed in is not itself a candidate.
 */
#include <tolvar/validators/schema/XUtil.hpp>

#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNode.hpp>
#include <tolvar/util/XMLString.hpp>

namespace tolvar {

namespace {

// The given node is tested too, so callers pass a first child or a next sibling. The type check is
// what makes the cast valid.
DOMElement* firstElementFrom(DOMNode* node)
{
    for (; node; node = node->getNextSibling()) {
        if (node->getNodeType() == DOMNode::ELEMENT_NODE)
            return static_cast<DOMElement*>(node);
    }
    return 0;
}

bool matchesOneOf(const DOMNode* const node, const XMLCh** const elemNames, const XMLCh* const uriStr,
    const unsigned int length)
{
    // The namespace is compared once, ahead of the names, as it applies to all of them. A length
    // of 0 matches nothing.
    if (!XMLString::equals(node->getNamespaceURI(), uriStr))
        return false;
    const XMLCh* const localName = node->getLocalName();
    for (unsigned int i = 0; i < length; ++i) {
        if (XMLString::equals(localName, elemNames[i]))
            return true;
    }
    return false;
}

DOMElement* firstMatchFrom(DOMElement* elem, const XMLCh** const elemNames, const XMLCh* const uriStr,
    const unsigned int length)
{
    // A null start skips the loop, so the callers need no test of their own.
    for (; elem; elem = XUtil::getNextSiblingElement(elem)) {
        if (matchesOneOf(elem, elemNames, uriStr, length))
            return elem;
    }
    return 0;
}

} // namespace

DOMElement* XUtil::getFirstChildElement(const DOMNode* const parent)
{
    return parent ? firstElementFrom(parent->getFirstChild()) : 0;
}

DOMElement* XUtil::getNextSiblingElement(const DOMNode* const node)
{
    return node ? firstElementFrom(node->getNextSibling()) : 0;
}

DOMElement* XUtil::getFirstChildElementNS(const DOMNode* const parent, const XMLCh** const elemNames,
    const XMLCh* const uriStr, unsigned int length)
{
    return firstMatchFrom(getFirstChildElement(parent), elemNames, uriStr, length);
}

DOMElement* XUtil::getNextSiblingElementNS(const DOMNode* const node, const XMLCh** const elemNames,
    const XMLCh* const uriStr, unsigned int length)
{
    return firstMatchFrom(getNextSiblingElement(node), elemNames, uriStr, length);
}

} // namespace tolvar
