/*
 * Converts between a compact text and a DOM tree, and finds nodes in a tree by their text or name.
 * Building is a recursive descent over one cursor, fPos: list reads nodes between commas, and node
 * picks the kind from the next character and calls list again for bracketed children. Writing
 * mirrors this, with appendNode and appendChildren calling each other. The notation has no escape
 * for a quote inside a value and no place for attributes.
 */
#include "support/DOMTreeText.hpp"

#include <tolvar/dom/DOMCDATASection.hpp>
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMProcessingInstruction.hpp>
#include <tolvar/dom/DOMText.hpp>

#include "support/TestStrings.hpp"

#include <cctype>
#include <stdexcept>
#include <vector>

namespace tolvar::test {

namespace {

// Serves one text only, since fPos is never rewound. It holds the text by reference, so the string
// must outlive the parser; buildTree uses it within a single expression.
class TreeParser {
public:
    TreeParser(DOMDocument* doc, const std::string& text)
        : fDoc(doc)
        , fText(text)
    {
    }

    // Exactly one top node is returned bare; otherwise a fragment is made, so an empty text gives
    // an empty fragment.
    DOMNode* parse()
    {
        std::vector<DOMNode*> tops = list();
        // list stops in front of anything that is not a comma, so leftovers show up here: "a]"
        // stops at position 1 of 2 and fails.
        if (fPos != fText.size())
            fail("trailing text");
        if (tops.size() == 1)
            return tops.front();
        DOMNode* const fragment = fDoc->createDocumentFragment();
        for (DOMNode* top : tops)
            fragment->appendChild(top);
        return fragment;
    }

private:
    [[noreturn]] void fail(const char* what) const
    {
        throw std::invalid_argument(std::string("tree text: ") + what + " at " + std::to_string(fPos) + " of \""
            + fText + "\"");
    }

    void skipSpace()
    {
        while (fPos < fText.size() && fText[fPos] == ' ')
            ++fPos;
    }

    // Skips spaces even when the answer is false, but leaves the matched character in place; the
    // caller steps over it. False at the end of the text.
    bool at(const char c)
    {
        skipSpace();
        return fPos < fText.size() && fText[fPos] == c;
    }

    std::vector<DOMNode*> list()
    {
        std::vector<DOMNode*> nodes;
        skipSpace();
        // Accepts an empty list, as in "p[]". After a comma a node is required, so "a," fails in
        // name().
        if (fPos == fText.size() || at(']'))
            return nodes;
        for (;;) {
            nodes.push_back(node());
            if (!at(','))
                return nodes;
            ++fPos;
        }
    }

    std::string quoted()
    {
        if (!at('\''))
            fail("quote expected");
        // For 'ab' starting at 0 the closing quote is at 3, the value is the two characters from
        // 1, and fPos becomes 4. Spaces between the quotes are kept.
        const std::size_t end = fText.find('\'', fPos + 1);
        if (end == std::string::npos)
            fail("unterminated quote");
        std::string value = fText.substr(fPos + 1, end - fPos - 1);
        fPos = end + 1;
        return value;
    }

    std::string name()
    {
        skipSpace();
        const std::size_t start = fPos;
        // The cast matters because isalnum is undefined for negative values other than EOF, which
        // a plain char may hold.
        while (fPos < fText.size()
            && (std::isalnum(static_cast<unsigned char>(fText[fPos])) || fText[fPos] == '_' || fText[fPos] == ':'
                || fText[fPos] == '-' || fText[fPos] == '.'))
            ++fPos;
        if (fPos == start)
            fail("name expected");
        return fText.substr(start, fPos - start);
    }

    DOMNode* node()
    {
        skipSpace();
        if (at('\''))
            return fDoc->createTextNode(XStr(quoted().c_str()));
        if (at('!')) {
            ++fPos;
            return fDoc->createComment(XStr(quoted().c_str()));
        }
        if (at('%')) {
            ++fPos;
            return fDoc->createCDATASection(XStr(quoted().c_str()));
        }
        if (at('?')) {
            ++fPos;
            // Read in a statement of its own: the order in which arguments are evaluated is
            // unspecified, and the target must be consumed before the quoted data.
            const std::string target = name();
            return fDoc->createProcessingInstruction(XStr(target.c_str()), XStr(quoted().c_str()));
        }
        DOMElement* const element = fDoc->createElement(XStr(name().c_str()));
        if (at('[')) {
            ++fPos;
            for (DOMNode* kid : list())
                element->appendChild(kid);
            // Catches an unclosed bracket, as in "p[a", and stray characters after a child.
            if (!at(']'))
                fail("] expected");
            ++fPos;
        }
        return element;
    }

    DOMDocument* fDoc;
    const std::string& fText;
    std::size_t fPos = 0;
};

void appendNode(std::string& out, const DOMNode* node);

void appendChildren(std::string& out, const DOMNode* parent)
{
    // Iteratively over the siblings; the nesting recurses, which the tests'
    // small trees allow.
    for (const DOMNode* kid = parent->getFirstChild(); kid; kid = kid->getNextSibling()) {
        if (kid != parent->getFirstChild())
            out += ',';
        appendNode(out, kid);
    }
}

void appendNode(std::string& out, const DOMNode* node)
{
    switch (node->getNodeType()) {
    case DOMNode::TEXT_NODE:
        out += '\'' + narrow(node->getNodeValue()) + '\'';
        return;
    case DOMNode::COMMENT_NODE:
        out += "!'" + narrow(node->getNodeValue()) + '\'';
        return;
    case DOMNode::CDATA_SECTION_NODE:
        out += "%'" + narrow(node->getNodeValue()) + '\'';
        return;
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
        out += '?' + narrow(node->getNodeName()) + '\'' + narrow(node->getNodeValue()) + '\'';
        return;
    // No name and no brackets, so a fragment built from "a,b" is written as "a,b" again.
    case DOMNode::DOCUMENT_FRAGMENT_NODE:
    case DOMNode::DOCUMENT_NODE:
        appendChildren(out, node);
        return;
    default:
        out += narrow(node->getNodeName());
        // Brackets appear only around children, so "p[]" is written back as "p".
        if (node->getFirstChild()) {
            out += '[';
            appendChildren(out, node);
            out += ']';
        }
        return;
    }
}

} // namespace

DOMNode* buildTree(DOMDocument* doc, const std::string& text)
{
    return TreeParser(doc, text).parse();
}

std::string treeText(const DOMNode* node)
{
    std::string out;
    if (node)
        appendNode(out, node);
    return out;
}

// The result does not tell the kinds apart: text 'b' and an element b both give "b".
std::string label(const DOMNode* node)
{
    if (!node)
        return "null";
    switch (node->getNodeType()) {
    case DOMNode::TEXT_NODE:
    case DOMNode::COMMENT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
    case DOMNode::PROCESSING_INSTRUCTION_NODE:
        return narrow(node->getNodeValue());
    default:
        return narrow(node->getNodeName());
    }
}

// Walks in document order without a stack, going down first children and back up by parent links.
// A null top gives null.
DOMNode* findNode(const DOMNode* top, const std::string& name)
{
    const DOMNode* node = top;
    while (node) {
        // The tree is searched as const, but the caller gets a node it may change.
        if (label(node) == name)
            return const_cast<DOMNode*>(node);
        if (node->getFirstChild()) {
            node = node->getFirstChild();
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling, never past top, so top's own
        // siblings stay out of the search. Under p['ab',b['cd'],'ef'], 'cd' has no next sibling,
        // so the walk climbs to b and goes on to 'ef'.
        while (node && node != top && !node->getNextSibling())
            node = node->getParentNode();
        if (!node || node == top)
            return nullptr;
        node = node->getNextSibling();
    }
    return nullptr;
}

} // namespace tolvar::test
