// A CDATA section: node base, parent part (which never holds a child),
// child part and character data.
#ifndef TOLVAR_DOM_IMPL_DOMCDATASECTIONIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMCDATASECTIONIMPL_HPP

#include <tolvar/dom/DOMCDATASection.hpp>
#include <tolvar/dom/impl/DOMCharacterDataPartOf.hpp>
#include <tolvar/dom/impl/DOMChildPartOf.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>
#include <tolvar/dom/impl/DOMParentPartOf.hpp>

namespace tolvar {

class DOMCDATASectionImpl
    : public DOMCharacterDataPartOf<DOMChildPartOf<DOMParentPartOf<DOMNodeBaseOf<DOMCDATASection>>>> {
public:
    DOMCDATASectionImpl(DOMDocument* ownerDoc, const XMLCh* data);
    DOMCDATASectionImpl(const DOMCDATASectionImpl& other, bool deep = false);
    ~DOMCDATASectionImpl() override;

    const XMLCh* getNodeName() const override;
    short getNodeType() const override;
    DOMNode* cloneNode(bool deep) const override;
    // For the DOM parser: appends length units of chars, which need not be
    // terminated.
    void appendDataByParser(const XMLCh* chars, unsigned int length)
    {
        if (length)
            fCharacterData.fDataBuf->appendByParser(chars, length);
    }
    void release() override;
    // Those of the node base: a CDATA section has nothing to normalize
    // and compares without children.
    void normalize() override;
    bool isEqualNode(const DOMNode* arg) const override;

    DOMText* splitText(unsigned long offset) override;
    bool getIsWhitespaceInElementContent() const override;
    // Not supported.
    const XMLCh* getWholeText() override;
    DOMText* replaceWholeText(const XMLCh* content) override;

    virtual bool isIgnorableWhitespace() const;

private:
    DOMCDATASectionImpl& operator=(const DOMCDATASectionImpl&) = delete;
};

} // namespace tolvar

#endif
