// A CDATA section: text whose markup characters are not interpreted.
#ifndef TOLVAR_DOM_DOMCDATASECTION_HPP
#define TOLVAR_DOM_DOMCDATASECTION_HPP

#include <tolvar/dom/DOMText.hpp>

namespace tolvar {

class DOMCDATASection : public DOMText {
public:
    ~DOMCDATASection() override {}

protected:
    DOMCDATASection() {}
    DOMCDATASection(const DOMCDATASection& other) : DOMText(other) {}
};

} // namespace tolvar

#endif
