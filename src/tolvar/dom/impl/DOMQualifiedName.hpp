// The parts of a namespaced element's or attribute's name, worked out and
// checked in full before the node takes them, so that a refused name leaves
// the node as it was. Every part lives as long as the document: the name,
// prefix and namespace URI are pooled, and the local part is the tail of the
// pooled name.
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
    // pooledName, when given, is the document's pooled copy of
    // qualifiedName.
    DOMQualifiedName(DOMDocumentImpl* doc, const XMLCh* namespaceURI, const XMLCh* qualifiedName, short nodeType,
        const XMLCh* pooledName = 0);

    // The pooled text of prefix, a colon and localPart.
    static const XMLCh* join(DOMDocumentImpl* doc, const XMLCh* prefix, const XMLCh* localPart);

    const XMLCh* fName;
    const XMLCh* fPrefix;
    const XMLCh* fLocalPart;
    const XMLCh* fNamespace;
};

} // namespace tolvar

#endif
