// The application's filter of a traversal: it accepts a node, rejects it
// (a tree walker hides its subtree too) or skips it (its children stay
// visible). The what-to-show masks select node kinds before any filter is
// asked: bit (node type - 1) shows that type.
#ifndef TOLVAR_DOM_DOMNODEFILTER_HPP
#define TOLVAR_DOM_DOMNODEFILTER_HPP

namespace tolvar {

class DOMNode;

class DOMNodeFilter {
public:
    enum FilterAction {
        FILTER_ACCEPT = 1,
        FILTER_REJECT = 2,
        FILTER_SKIP = 3
    };

    enum ShowTypeMasks {
        SHOW_ALL = 0x0000FFFF,
        SHOW_ELEMENT = 0x00000001,
        SHOW_ATTRIBUTE = 0x00000002,
        SHOW_TEXT = 0x00000004,
        SHOW_CDATA_SECTION = 0x00000008,
        SHOW_ENTITY_REFERENCE = 0x00000010,
        SHOW_ENTITY = 0x00000020,
        SHOW_PROCESSING_INSTRUCTION = 0x00000040,
        SHOW_COMMENT = 0x00000080,
        SHOW_DOCUMENT = 0x00000100,
        SHOW_DOCUMENT_TYPE = 0x00000200,
        SHOW_DOCUMENT_FRAGMENT = 0x00000400,
        SHOW_NOTATION = 0x00000800
    };

    virtual ~DOMNodeFilter() {}

    // One of the FilterAction values.
    virtual short acceptNode(const DOMNode* node) const = 0;

protected:
    DOMNodeFilter() {}
    DOMNodeFilter(const DOMNodeFilter&) {}

private:
    DOMNodeFilter& operator=(const DOMNodeFilter&) = delete;
};

} // namespace tolvar

#endif
