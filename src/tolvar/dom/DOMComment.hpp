// A comment node.
#ifndef TOLVAR_DOM_DOMCOMMENT_HPP
#define TOLVAR_DOM_DOMCOMMENT_HPP

#include <tolvar/dom/DOMCharacterData.hpp>

namespace tolvar {

// Gives comment nodes a type of their own while all their text operations come unchanged from the
// character data interface.
class DOMComment : public DOMCharacterData {
public:
    ~DOMComment() override {}

protected:
    DOMComment() {}
    DOMComment(const DOMComment& other) : DOMCharacterData(other) {}
};

} // namespace tolvar

#endif
