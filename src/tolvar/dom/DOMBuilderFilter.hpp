// A filter of the nodes a DOM builder makes. The builder takes none yet.
#ifndef TOLVAR_DOM_DOMBUILDERFILTER_HPP
#define TOLVAR_DOM_DOMBUILDERFILTER_HPP

#include <tolvar/dom/DOMNodeFilter.hpp>

namespace tolvar {

class DOMBuilderFilter : public DOMNodeFilter {
public:
    ~DOMBuilderFilter() override {}

protected:
    DOMBuilderFilter() {}
};

} // namespace tolvar

#endif
