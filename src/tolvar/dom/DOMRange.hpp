// A range of a document: two boundary points, each a container node and an
// offset, kept in place while the tree is edited. So far it offers its
// boundaries and detach.
#ifndef TOLVAR_DOM_DOMRANGE_HPP
#define TOLVAR_DOM_DOMRANGE_HPP

namespace tolvar {

class DOMNode;

class DOMRange {
public:
    virtual ~DOMRange() {}

    virtual DOMNode* getStartContainer() const = 0;
    virtual unsigned long getStartOffset() const = 0;
    virtual DOMNode* getEndContainer() const = 0;
    virtual unsigned long getEndOffset() const = 0;
    virtual bool getCollapsed() const = 0;
    virtual void detach() = 0;

protected:
    DOMRange() {}
    DOMRange(const DOMRange&) {}

private:
    DOMRange& operator=(const DOMRange&) = delete;
};

} // namespace tolvar

#endif
