// A comment node: node base, child part and character data.
#ifndef TOLVAR_DOM_IMPL_DOMCOMMENTIMPL_HPP
#define TOLVAR_DOM_IMPL_DOMCOMMENTIMPL_HPP

#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/impl/DOMCharacterDataPartOf.hpp>
#include <tolvar/dom/impl/DOMChildPartOf.hpp>
#include <tolvar/dom/impl/DOMNodeBaseOf.hpp>

namespace tolvar {

class DOMCommentImpl : public DOMCharacterDataPartOf<DOMChildPartOf<DOMNodeBaseOf<DOMComment>>> {
public:
    DOMCommentImpl(DOMDocument* ownerDoc, const XMLCh* data);
    DOMCommentImpl(const DOMCommentImpl& other, bool deep = false);
    ~DOMCommentImpl() override;

    const XMLCh* getNodeName() const override;
    short getNodeType() const override;
    DOMNode* cloneNode(bool deep) const override;
    void release() override;

    // Splits as a text node does, into a new comment.
    DOMComment* splitText(unsigned long offset);

private:
    DOMCommentImpl& operator=(const DOMCommentImpl&) = delete;
};

} // namespace tolvar

#endif
