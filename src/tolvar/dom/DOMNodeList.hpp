// An ordered, live list of nodes, such as the children of a node.
#ifndef TOLVAR_DOM_DOMNODELIST_HPP
#define TOLVAR_DOM_DOMNODELIST_HPP

namespace tolvar {

class DOMNode;

class DOMNodeList {
public:
    virtual ~DOMNodeList() {}

    // Null past the end of the list.
    virtual DOMNode* item(unsigned long index) const = 0;
    virtual unsigned long getLength() const = 0;

protected:
    DOMNodeList() {}
    DOMNodeList(const DOMNodeList&) {}

private:
    DOMNodeList& operator=(const DOMNodeList&) = delete;
};

} // namespace tolvar

#endif
