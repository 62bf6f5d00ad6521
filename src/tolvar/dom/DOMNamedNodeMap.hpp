// A set of nodes looked up by node name or by namespace URI and local name,
// such as the attributes of an element.
#ifndef TOLVAR_DOM_DOMNAMEDNODEMAP_HPP
#define TOLVAR_DOM_DOMNAMEDNODEMAP_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class DOMNode;

class DOMNamedNodeMap {
public:
    virtual ~DOMNamedNodeMap() {}

    // Returns the node it replaced, or null.
    virtual DOMNode* setNamedItem(DOMNode* arg) = 0;
    // Null at or past the end.
    virtual DOMNode* item(unsigned long index) const = 0;
    virtual DOMNode* getNamedItem(const XMLCh* name) const = 0;
    virtual unsigned long getLength() const = 0;
    virtual DOMNode* removeNamedItem(const XMLCh* name) = 0;
    virtual DOMNode* getNamedItemNS(const XMLCh* namespaceURI, const XMLCh* localName) const = 0;
    virtual DOMNode* setNamedItemNS(DOMNode* arg) = 0;
    virtual DOMNode* removeNamedItemNS(const XMLCh* namespaceURI, const XMLCh* localName) = 0;

protected:
    DOMNamedNodeMap() {}
    DOMNamedNodeMap(const DOMNamedNodeMap&) {}

private:
    DOMNamedNodeMap& operator=(const DOMNamedNodeMap&) = delete;
};

} // namespace tolvar

#endif
