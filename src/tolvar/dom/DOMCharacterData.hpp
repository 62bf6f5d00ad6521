// A node that holds a run of text: the base interface of text, CDATA
// section and comment nodes. Offsets and counts are in UTF-16 units.
#ifndef TOLVAR_DOM_DOMCHARACTERDATA_HPP
#define TOLVAR_DOM_DOMCHARACTERDATA_HPP

#include <tolvar/dom/DOMNode.hpp>

namespace tolvar {

class DOMCharacterData : public DOMNode {
public:
    ~DOMCharacterData() override {}

    virtual const XMLCh* getData() const = 0;
    virtual unsigned long getLength() const = 0;
    virtual const XMLCh* substringData(unsigned long offset, unsigned long count) const = 0;
    virtual void appendData(const XMLCh* arg) = 0;
    virtual void insertData(unsigned long offset, const XMLCh* arg) = 0;
    virtual void deleteData(unsigned long offset, unsigned long count) = 0;
    virtual void replaceData(unsigned long offset, unsigned long count, const XMLCh* arg) = 0;
    virtual void setData(const XMLCh* data) = 0;

protected:
    DOMCharacterData() {}
    DOMCharacterData(const DOMCharacterData& other) : DOMNode(other) {}
};

} // namespace tolvar

#endif
