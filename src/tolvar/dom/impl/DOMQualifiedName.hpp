// The parts of a namespaced element's or attribute's name, worked out and
// checked in full before the node takes them, so that a refused name leaves
// the node as it was. Every part is pooled in the document.
#ifndef TOLVAR_DOM_IMPL_DOMQUALIFIEDNAME_HPP
#define TOLVAR_DOM_IMPL_DOMQUALIFIEDNAME_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMDocumentImpl;

class DOMQualifiedName {
public:
    // NAMESPACE_ERR (14) for a malformed name, a prefix or local part that
    // is no XML name, or a broken "xml"/"xmlns" rule for the node type
    // (element or attribute). An empty namespace URI counts as none.
    DOMQualifiedName(DOMDocumentImpl* doc, const XMLCh* namespaceURI, const XMLCh* qualifiedName, short nodeType);

    // The pooled text of prefix, a colon and localPart.
    static const XMLCh* join(DOMDocumentImpl* doc, const XMLCh* prefix, const XMLCh* localPart);

    const XMLCh* fName;
    const XMLCh* fPrefix;
    const XMLCh* fLocalPart;
    const XMLCh* fNamespace;
};

} // namespace tolvar

#endif
