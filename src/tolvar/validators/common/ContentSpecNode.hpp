// A node of a content-specification tree: the parsed form of an element's
// allowed content. Leaves name elements (or #PCDATA, or a wildcard's
// namespace); inner nodes are the occurrence operators over one child and
// choice, sequence and all groups over two. A group of more than two
// particles is a chain of two-child nodes, nested to either side. Each
// node owns its name and the children whose adopt flag is set; every walk
// over a tree is iterative, so a chain of any length is safe.
#ifndef TOLVAR_VALIDATORS_COMMON_CONTENTSPECNODE_HPP
#define TOLVAR_VALIDATORS_COMMON_CONTENTSPECNODE_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;
class QName;
class XMLBuffer;

class ContentSpecNode : public XMemory {
public:
    // The low four bits of a wildcard give its kind (Any, AnyOther,
    // AnyNamespace); 0x10 marks lax and 0x20 skip processing.
    enum NodeTypes : signed char {
        Leaf = 0,
        ZeroOrOne = 1,
        ZeroOrMore = 2,
        OneOrMore = 3,
        Choice = 4,
        Sequence = 5,
        Any = 6,
        AnyOther = 7,
        AnyNamespace = 8,
        All = 9,
        AnyLax = 22,
        AnyOtherLax = 23,
        AnyNamespaceLax = 24,
        AnySkip = 38,
        AnyOtherSkip = 39,
        AnyNamespaceSkip = 40
    };

    // A leaf holding its own copy of element (none when element is null).
    ContentSpecNode(QName* const element, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // A leaf that copies element when copyName is set and otherwise takes
    // it over as it is (the #PCDATA leaf).
    ContentSpecNode(QName* const element, const bool copyName,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ContentSpecNode(const NodeTypes type, ContentSpecNode* const firstToAdopt, ContentSpecNode* const secondToAdopt,
        const bool adoptFirst = true, const bool adoptSecond = true,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // A deep copy that owns copies of every child of the source, adopted
    // or not.
    ContentSpecNode(const ContentSpecNode& toCopy);
    ~ContentSpecNode();

    ContentSpecNode& operator=(const ContentSpecNode&) = delete;

    QName* getElement() { return fElement; }
    const QName* getElement() const { return fElement; }
    ContentSpecNode* getFirst() { return fFirst; }
    const ContentSpecNode* getFirst() const { return fFirst; }
    ContentSpecNode* getSecond() { return fSecond; }
    const ContentSpecNode* getSecond() const { return fSecond; }
    NodeTypes getType() const { return fType; }
    int getMinOccurs() const { return fMinOccurs; }
    int getMaxOccurs() const { return fMaxOccurs; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    // Deletes the name held before and takes this one over.
    void setElement(QName* const toAdopt);
    // Each deletes the child it replaces when the node adopts it.
    void setFirst(ContentSpecNode* const toAdopt);
    void setSecond(ContentSpecNode* const toAdopt);
    void setType(const NodeTypes type) { fType = type; }
    void setMinOccurs(const int min) { fMinOccurs = min; }
    // -1 is unbounded.
    void setMaxOccurs(const int max) { fMaxOccurs = max; }
    void setAdoptFirst(const bool newState) { fAdoptFirst = newState; }
    void setAdoptSecond(const bool newState) { fAdoptSecond = newState; }

    // The fewest and the most element occurrences the particle matches,
    // worked out in 64 bits: a minimum past INT_MAX gives INT_MAX, and a
    // maximum past it gives -1, unbounded.
    int getMinTotalRange() const;
    int getMaxTotalRange() const;

    // Writes the tree as content-model text ("(a,(b|c)*)"), replacing the
    // buffer's contents. Wildcards write nothing.
    void formatSpec(XMLBuffer& bufToFill) const;

private:
    // Deletes the adopted children, and their subtrees, by rotating the
    // tree into a list: no recursion and no allocation.
    void deleteChildren();
    void copyChildrenOf(const ContentSpecNode& source);

    MemoryManager* fMemoryManager;
    QName* fElement;
    ContentSpecNode* fFirst;
    ContentSpecNode* fSecond;
    NodeTypes fType;
    bool fAdoptFirst;
    bool fAdoptSecond;
    int fMinOccurs;
    int fMaxOccurs;
};

} // namespace tolvar

#endif
