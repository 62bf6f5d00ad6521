// Trees written as text for the DOM tests: an element is its name with its
// children in brackets, text is 'x', a comment !'x', a CDATA section %'x'
// and a processing instruction ?target'x'; siblings are separated by
// commas. "p['ab',b['cd'],'ef']" is a p element holding text, an element
// and text.
#ifndef TOLVAR_TESTS_SUPPORT_DOMTREETEXT_HPP
#define TOLVAR_TESTS_SUPPORT_DOMTREETEXT_HPP

#include <string>

namespace tolvar {
class DOMDocument;
class DOMNode;
} // namespace tolvar

namespace tolvar::test {

// The nodes the text describes, made by doc and not linked anywhere: the
// one top node, or a fragment holding several.
DOMNode* buildTree(DOMDocument* doc, const std::string& text);

// The node in the same notation; a fragment (or a document) gives its
// children, comma-separated.
std::string treeText(const DOMNode* node);

// The value of text, comments, CDATA sections and processing
// instructions, the name of any other node ("null" for null).
std::string label(const DOMNode* node);

// The first node in document order under top (top included) whose label is
// name, or null.
DOMNode* findNode(const DOMNode* top, const std::string& name);

} // namespace tolvar::test

#endif
