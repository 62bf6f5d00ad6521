// A reference to an entity, placed in content; it holds a read-only copy of
// the entity's replacement text.
#ifndef TOLVAR_DOM_DOMENTITYREFERENCE_HPP
#define TOLVAR_DOM_DOMENTITYREFERENCE_HPP

#include <tolvar/dom/DOMNode.hpp>

namespace tolvar {

class DOMEntityReference : public DOMNode {
public:
    ~DOMEntityReference() override {}

protected:
    DOMEntityReference() {}
    DOMEntityReference(const DOMEntityReference& other) : DOMNode(other) {}
};

} // namespace tolvar

#endif
