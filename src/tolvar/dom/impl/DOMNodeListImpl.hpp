// The live list of a node's children. It keeps nothing at all: it sits in
// the node's parent part, which it finds from its own place there, and
// every call walks the children again. The empty list that nodes without
// children share is of a class of its own.
#ifndef TOLVAR_DOM_IMPL_DOMNODELISTIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMNODELISTIMPL_HPP

#include <tolvar/dom/DOMNodeList.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class DOMNodeListImpl : public DOMNodeList, public XMemory {
public:
    DOMNodeListImpl() {}
    ~DOMNodeListImpl() override;

    DOMNode* item(unsigned long index) const override;
    unsigned long getLength() const override;

    // The shared empty list, made on first use and deleted by Terminate.
    static DOMNodeListImpl* getEmptyList();

private:
    DOMNodeListImpl(const DOMNodeListImpl&) = delete;
    DOMNodeListImpl& operator=(const DOMNodeListImpl&) = delete;

    static void reinitEmptyList();
};

} // namespace tolvar

#endif
