// What tolvar-parse counts in a DOM tree: elements, attributes in their
// maps (namespace declarations among them) and units of text and CDATA
// data, walked without recursion. The comparison drivers of bench/peers
// count with it too, so that both do the same work.
#ifndef TOLVAR_SAMPLES_TREECOUNT_HPP
#define TOLVAR_SAMPLES_TREECOUNT_HPP

#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMNode.hpp>
#include <tolvar/dom/DOMText.hpp>

inline void countTree(const tolvar::DOMNode* const top, unsigned long& elements, unsigned long& attributes,
    unsigned long& characterUnits)
{
    using tolvar::DOMNode;
    const DOMNode* node = top;
    while (node) {
        switch (node->getNodeType()) {
        case DOMNode::ELEMENT_NODE:
            ++elements;
            attributes += node->getAttributes()->getLength();
            break;
        case DOMNode::TEXT_NODE:
        case DOMNode::CDATA_SECTION_NODE:
            characterUnits += static_cast<const tolvar::DOMText*>(node)->getLength();
            break;
        default:
            break;
        }
        if (const DOMNode* const child = node->getFirstChild()) {
            node = child;
            continue;
        }
        while (node && node != top && !node->getNextSibling())
            node = node->getParentNode();
        node = node && node != top ? node->getNextSibling() : 0;
    }
}

#endif
