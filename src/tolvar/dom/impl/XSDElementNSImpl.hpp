// A namespaced element of a schema document that remembers where its start
// tag stood, for the schema compiler's messages.
#ifndef TOLVAR_DOM_IMPL_XSDELEMENTNSIMPL_HPP
#define TOLVAR_DOM_IMPL_XSDELEMENTNSIMPL_HPP

#include <tolvar/dom/impl/DOMElementNSImpl.hpp>

namespace tolvar {

class XSDElementNSImpl : public DOMElementNSImpl {
public:
    // Line and column 0.
    XSDElementNSImpl(DOMDocument* ownerDoc, const XMLCh* name);
    XSDElementNSImpl(DOMDocument* ownerDoc, const XMLCh* namespaceURI, const XMLCh* qualifiedName, int lineNo,
        int columnNo);
    XSDElementNSImpl(const XSDElementNSImpl& other, bool deep = false);
    ~XSDElementNSImpl() override;

    // Taken from the arena, not from the recycled elements.
    DOMNode* cloneNode(bool deep) const override;

    int getStartLine() const { return fLine; }
    int getStartColumn() const { return fColumn; }

private:
    XSDElementNSImpl& operator=(const XSDElementNSImpl&) = delete;

    int fLine;
    int fColumn;
};

} // namespace tolvar

#endif
