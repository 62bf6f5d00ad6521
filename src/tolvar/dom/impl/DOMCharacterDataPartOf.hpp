// The layer of text, CDATA section and comment nodes: the character data
// part, behind the child part, answers the node value and the
// DOMCharacterData operations.
#ifndef TOLVAR_DOM_IMPL_DOMCHARACTERDATAPARTOF_HPP
#define TOLVAR_DOM_IMPL_DOMCHARACTERDATAPARTOF_HPP

#include <tolvar/dom/impl/DOMCharacterDataImpl.hpp>

namespace tolvar {

// The character data part has no link back to the node that embeds it. The edits therefore pass
// this along, which the part needs for the read-only check and for telling ranges which node
// changed. TBase must take the owner document in its constructor and declare the functions
// overridden here.
template <class TBase>
class DOMCharacterDataPartOf : public TBase {
public:
    ~DOMCharacterDataPartOf() override {}

    const XMLCh* getNodeValue() const override { return fCharacterData.getNodeValue(); }
    void setNodeValue(const XMLCh* value) override { fCharacterData.setNodeValue(this, value); }

    const XMLCh* getData() const override { return fCharacterData.getData(); }
    unsigned long getLength() const override { return fCharacterData.getLength(); }
    // The part ignores the node argument here: reading needs no write check and moves no range.
    const XMLCh* substringData(unsigned long offset, unsigned long count) const override
    {
        return fCharacterData.substringData(this, offset, count);
    }
    void appendData(const XMLCh* arg) override { fCharacterData.appendData(this, arg); }
    void insertData(unsigned long offset, const XMLCh* arg) override
    {
        fCharacterData.insertData(this, offset, arg);
    }
    void deleteData(unsigned long offset, unsigned long count) override
    {
        fCharacterData.deleteData(this, offset, count);
    }
    void replaceData(unsigned long offset, unsigned long count, const XMLCh* arg) override
    {
        fCharacterData.replaceData(this, offset, count, arg);
    }
    // Ends in the same code as setNodeValue, so ranges see the whole text replaced in both cases.
    void setData(const XMLCh* data) override { fCharacterData.setData(this, data); }

protected:
    DOMCharacterDataPartOf(DOMDocument* ownerDoc, const XMLCh* data)
        : TBase(ownerDoc)
        , fCharacterData(ownerDoc, data)
    {
    }
    DOMCharacterDataPartOf(DOMDocument* ownerDoc, const XMLCh* chars, unsigned int length)
        : TBase(ownerDoc)
        , fCharacterData(ownerDoc, chars, length)
    {
    }
    // The copied part takes its own buffer, so the two nodes do not share one DOMBuffer.
    DOMCharacterDataPartOf(const DOMCharacterDataPartOf& other)
        : TBase(other)
        , fCharacterData(other.fCharacterData)
    {
    }

    // Protected, so that node classes can reach the document, the split steps and releaseBuffer.
    DOMCharacterDataImpl fCharacterData;
};

} // namespace tolvar

#endif
