// Content-specification trees and child lists written as short texts, for
// the content-model tests and benchmarks.
//
// Specifications: "(a,(b|c)*,d?)", "(#PCDATA|a|b)*", "(a&b?&c)" (an all
// group). A name may carry a URI id in braces after it: "a{3}", "p:a{3}".
// Wildcards: "##any", "##other{3}", "##ns{3}", each optionally followed
// by "~lax" or "~skip". A name or wildcard may end with its own bounds:
// "a[2,5]", "##any[0,3]", "a{1}[3,*]" (* unbounded). Groups of more than
// two particles chain to the right, as the DTD scanner builds them, or to
// the left when asked.
// Children: names separated by blanks ("a b{2} p:c"); "#" is a
// character-data child.
#ifndef TOLVAR_TESTS_SUPPORT_CONTENTSPECTEXT_HPP
#define TOLVAR_TESTS_SUPPORT_CONTENTSPECTEXT_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tolvar::test {

enum class Chain { Right, Left };

// A new tree owned by the caller; a malformed text throws std::invalid_argument.
ContentSpecNode* parseSpec(const std::string& text, MemoryManager* manager = XMLPlatformUtils::fgMemoryManager,
    Chain chain = Chain::Right);

// The same, held.
std::unique_ptr<ContentSpecNode> specOf(const std::string& text,
    MemoryManager* manager = XMLPlatformUtils::fgMemoryManager, Chain chain = Chain::Right);

// A copy of the tree in which every leaf or wildcard with bounds is
// written out as plain copies of itself, the way a schema's occurrence
// ranges are expanded: (2, 4) as a, a, a?, a?; (3, unbounded) as a, a, a+;
// (0, 3) as a?, a?, a?. For bounds with min <= max and max >= 1.
ContentSpecNode* expandBounds(const ContentSpecNode& node, MemoryManager* manager = XMLPlatformUtils::fgMemoryManager);

// The tree written by formatSpec.
std::string formatted(const ContentSpecNode& node);

// The names of an element's children, as a content model receives them.
class Children {
public:
    explicit Children(const std::string& text, MemoryManager* manager = XMLPlatformUtils::fgMemoryManager);
    ~Children();

    Children(const Children&) = delete;
    Children& operator=(const Children&) = delete;

    QName** data() { return fNames.data(); }
    unsigned int size() const { return static_cast<unsigned int>(fNames.size()); }

private:
    std::vector<QName*> fNames;
};

} // namespace tolvar::test

#endif
