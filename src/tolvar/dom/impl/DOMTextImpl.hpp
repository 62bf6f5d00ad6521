// A text node: node base, child part and character data. The DOM parser
// marks ignorable white space on it.
#ifndef TOLVAR_DOM_IMPL_DOMTEXTIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMTEXTIMPL_HPP

#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCharacterDataPartOf.hpp>
#include <tolvar/dom/impl/DOMChildPartOf.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>

namespace tolvar {

class DOMTextImpl : public DOMCharacterDataPartOf<DOMChildPartOf<DOMNodeBaseOf<DOMText>>> {
public:
    DOMTextImpl(DOMDocument* ownerDoc, const XMLCh* data)
        : DOMCharacterDataPartOf(ownerDoc, data)
    {
        TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMTextImpl, 0);
        TOLVAR_DOM_CHECK_CHILD_LAYOUT(DOMTextImpl, false);
        fNode.setFlag(DOMNodeImpl::LEAFNODETYPE, true);
    }
    // For the DOM parser: length units of chars, which need not be
    // terminated.
    DOMTextImpl(DOMDocument* ownerDoc, const XMLCh* chars, unsigned int length)
        : DOMCharacterDataPartOf(ownerDoc, chars, length)
    {
        fNode.setFlag(DOMNodeImpl::LEAFNODETYPE, true);
    }
    DOMTextImpl(const DOMTextImpl& other, bool deep = false);
    ~DOMTextImpl() override;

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

    // The new node holds the units from offset on and follows this one.
    DOMText* splitText(unsigned long offset) override;
    bool getIsWhitespaceInElementContent() const override;
    // Not supported.
    const XMLCh* getWholeText() override;
    DOMText* replaceWholeText(const XMLCh* content) override;

    virtual bool isIgnorableWhitespace() const;
    virtual void setIgnorableWhitespace(bool ignorable);

private:
    DOMTextImpl& operator=(const DOMTextImpl&) = delete;
};

} // namespace tolvar

#endif
