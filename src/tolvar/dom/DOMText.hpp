// A text node: character data that can be split in two.
#ifndef TOLVAR_DOM_DOMTEXT_HPP
#define TOLVAR_DOM_DOMTEXT_HPP

#include <tolvar/dom/DOMCharacterData.hpp>

namespace tolvar {

class DOMText : public DOMCharacterData {
public:
    ~DOMText() override {}

    virtual DOMText* splitText(unsigned long offset) = 0;
    virtual bool getIsWhitespaceInElementContent() const = 0;
    virtual const XMLCh* getWholeText() = 0;
    virtual DOMText* replaceWholeText(const XMLCh* content) = 0;

protected:
    DOMText() {}
    DOMText(const DOMText& other) : DOMCharacterData(other) {}
};

} // namespace tolvar

#endif
