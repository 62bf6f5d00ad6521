// A parentless container of nodes; inserting it moves its children.
#ifndef TOLVAR_DOM_DOMDOCUMENTFRAGMENT_HPP
#define TOLVAR_DOM_DOMDOCUMENTFRAGMENT_HPP

#include <tolvar/dom/DOMNode.hpp>

namespace tolvar {

class DOMDocumentFragment : public DOMNode {
public:
    ~DOMDocumentFragment() override {}

protected:
    DOMDocumentFragment() {}
    DOMDocumentFragment(const DOMDocumentFragment& other) : DOMNode(other) {}
};

} // namespace tolvar

#endif
