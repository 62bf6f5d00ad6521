// The live list of getElementsByTagName and getElementsByTagNameNS: the
// elements under a root, in document order, that match a tag name (or a
// namespace URI and local name), "*" matching any. It stores no nodes: it
// walks the subtree on demand and keeps only its place (the last member
// reached and how many came up to it), which it drops whenever the document
// has changed since. Lists live in the document's arena.
#ifndef TOLVAR_DOM_IMPL_DOMDEEPNODELISTIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMDEEPNODELISTIMPL_HPP

#include <tolvar/dom/DOMNodeList.hpp>
#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMNode;

class DOMDeepNodeListImpl : public DOMNodeList {
public:
    DOMDeepNodeListImpl(const DOMNode* rootNode, const XMLCh* tagName);
    DOMDeepNodeListImpl(const DOMNode* rootNode, const XMLCh* namespaceURI, const XMLCh* localName);
    ~DOMDeepNodeListImpl() override;

    DOMNode* item(unsigned long index) const override;
    // Walks on from the place it has, so reading the list front to back
    // and then asking its length walks the subtree once.
    unsigned long getLength() const override;

    // The member at index, the walk starting from the place kept when it
    // is still valid and not beyond index.
    DOMNode* cacheItem(unsigned long index);

private:
    DOMDeepNodeListImpl(const DOMDeepNodeListImpl&) = delete;
    DOMDeepNodeListImpl& operator=(const DOMDeepNodeListImpl&) = delete;

    DOMNode* nextMatchingElementAfter(DOMNode* current) const;
    bool matches(const DOMNode* element) const;

    const DOMNode* fListRoot;
    const XMLCh* fMatchName;
    bool fAnyName;
    int fSeenChanges;
    DOMNode* fCursorNode;
    unsigned long fCursorCount;
    const XMLCh* fMatchNamespace;
    bool fAnyNamespace;
    bool fByNamespace;
};

} // namespace tolvar

#endif
