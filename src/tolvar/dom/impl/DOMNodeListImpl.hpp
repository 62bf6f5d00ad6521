// The live list of a node's children. It keeps nothing but the node: every
// call walks the children again. A list over no node is the empty list that
// nodes without children share.
#ifndef TOLVAR_DOM_IMPL_DOMNODELISTIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMNODELISTIMPL_HPP

#include <tolvar/dom/DOMNodeList.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class DOMNodeListImpl : public DOMNodeList, public XMemory {
public:
    explicit DOMNodeListImpl(DOMNode* node)
        : fListNode(node)
    {
    }
    ~DOMNodeListImpl() override;

    DOMNode* item(unsigned long index) const override;
    unsigned long getLength() const override;

    // The shared empty list, made on first use and deleted by Terminate.
    static DOMNodeListImpl* getEmptyList();

    DOMNode* fListNode;

private:
    DOMNodeListImpl(const DOMNodeListImpl&) = delete;
    DOMNodeListImpl& operator=(const DOMNodeListImpl&) = delete;

    static void reinitEmptyList();
};

} // namespace tolvar

#endif
