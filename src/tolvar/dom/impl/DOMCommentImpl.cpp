/*
 * Implements the comment node on top of its shared layers, adding its name, type, cloning, release
 * and split. Cloning and release go through the document, which is told the node's kind.
 */
#include <tolvar/dom/impl/DOMCommentImpl.hpp>

#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

namespace tolvar {

namespace {

const XMLCh gCommentName[] = { '#', 'c', 'o', 'm', 'm', 'e', 'n', 't', 0 };

} // namespace

DOMCommentImpl::DOMCommentImpl(DOMDocument* ownerDoc, const XMLCh* data)
    : DOMCharacterDataPartOf(ownerDoc, data)
{
    TOLVAR_DOM_CHECK_NODE_LAYOUT(DOMCommentImpl, 0);
    TOLVAR_DOM_CHECK_CHILD_LAYOUT(DOMCommentImpl, false);
    fNode.setFlag(DOMNodeImpl::LEAFNODETYPE, true);
}

// The deep flag is ignored, as a comment has no children to copy.
DOMCommentImpl::DOMCommentImpl(const DOMCommentImpl& other, bool)
    : DOMCharacterDataPartOf(other)
{
}

DOMCommentImpl::~DOMCommentImpl()
{
}

const XMLCh* DOMCommentImpl::getNodeName() const
{
    return gCommentName;
}

short DOMCommentImpl::getNodeType() const
{
    return DOMNode::COMMENT_NODE;
}

DOMNode* DOMCommentImpl::cloneNode(bool deep) const
{
    return fCharacterData.fDocument->cloneNodeOf(*this, DOMDocumentImpl::KIND_COMMENT, deep);
}

void DOMCommentImpl::release()
{
    DOMDocumentImpl* const doc = fNode.prepareRelease();
    // The buffer goes back while the node still exists; doc->release comes last because it takes
    // the node itself.
    fCharacterData.releaseBuffer();
    doc->release(this, DOMDocumentImpl::KIND_COMMENT);
}

// The checks run before the new comment is made, so a bad offset leaves no stray node. The tail is
// copied before finishSplit cuts it off.
DOMComment* DOMCommentImpl::splitText(unsigned long offset)
{
    fCharacterData.checkSplit(this, offset);
    DOMComment* const newComment
        = fCharacterData.fDocument->createComment(substringData(offset, getLength() - offset));
    fCharacterData.finishSplit(this, newComment, offset);
    return newComment;
}

} // namespace tolvar
