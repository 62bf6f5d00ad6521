// The application's filter of a DOM writer: it sees each node of the kinds
// its what-to-show mask selects and accepts it, rejects it with its
// subtree, or skips it (an element's children are still written).
#ifndef TOLVAR_DOM_DOMWRITERFILTER_HPP
#define TOLVAR_DOM_DOMWRITERFILTER_HPP

#include <tolvar/dom/DOMNodeFilter.hpp>

namespace tolvar {

class DOMWriterFilter : public DOMNodeFilter {
public:
    ~DOMWriterFilter() override {}

    short acceptNode(const DOMNode* node) const override = 0;
    // Bit (node type - 1) set: nodes of that type are shown to acceptNode;
    // the others are written as if accepted.
    virtual unsigned long getWhatToShow() const = 0;

protected:
    DOMWriterFilter() {}
    DOMWriterFilter(const DOMWriterFilter& other) : DOMNodeFilter(other) {}

private:
    DOMWriterFilter& operator=(const DOMWriterFilter&) = delete;
};

} // namespace tolvar

#endif
