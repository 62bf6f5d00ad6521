// Telling a document's live ranges of a change: each registered range, in
// list order, gets the notice.
#ifndef TOLVAR_DOM_IMPL_DOMRANGENOTICES_HPP
#define TOLVAR_DOM_IMPL_DOMRANGENOTICES_HPP

#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMRangeImpl.hpp>
#include <tolvar/util/RefVectorOf.hpp>

namespace tolvar {

template <class TNotice>
void tellRanges(const DOMDocumentImpl* doc, TNotice notice)
{
    RefVectorOf<DOMRangeImpl>* const ranges = doc ? doc->DOMDocumentImpl::getRanges() : 0;
    if (!ranges)
        return;
    for (unsigned int i = 0; i < ranges->size(); ++i) {
        if (DOMRangeImpl* const range = ranges->elementAt(i))
            notice(range);
    }
}

} // namespace tolvar

#endif
