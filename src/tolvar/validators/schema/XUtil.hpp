// Static helpers with which the schema compiler walks the element children
// of schema elements, skipping text, comments and processing instructions.
#ifndef TOLVAR_VALIDATORS_SCHEMA_XUTIL_HPP
#define TOLVAR_VALIDATORS_SCHEMA_XUTIL_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMElement;
class DOMNode;

class XUtil {
public:
    // Null when there is none.
    static DOMElement* getFirstChildElement(const DOMNode* const parent);
    static DOMElement* getNextSiblingElement(const DOMNode* const node);

    // Matches the namespace and one of the first count local names; a null
    // text equals an empty one, for the namespace and for the names.
    static DOMElement* getFirstChildElementNS(const DOMNode* const parent, const XMLCh** const elemNames,
        const XMLCh* const uriStr, unsigned int length);
    static DOMElement* getNextSiblingElementNS(const DOMNode* const node, const XMLCh** const elemNames,
        const XMLCh* const uriStr, unsigned int length);

private:
    XUtil() = delete;
};

} // namespace tolvar

#endif
