// The document's pool of name-like strings: one arena copy of each distinct
// string, so equal strings share one pointer for the life of the document.
// Entries are never removed. The bucket table doubles once it holds twice
// as many entries as buckets, so chains stay short however many distinct
// names a document has; an outgrown table is left in the arena.
#ifndef TOLVAR_DOM_IMPL_DOMSTRINGPOOL_HPP
#define TOLVAR_DOM_IMPL_DOMSTRINGPOOL_HPP

#include <tolvar/util/TolvarDefs.hpp>

#include <cstddef>

namespace tolvar {

class DOMDocumentImpl;

class DOMStringPool {
public:
    DOMStringPool(int hashTableSize, DOMDocumentImpl* doc);
    ~DOMStringPool();

    // The pooled copy of in, made on first request (null counts as "").
    const XMLCh* getPooledString(const XMLCh* in);

    // Arena bytes that an entry for a string of length units asks for: the
    // chain link, the units and the terminator.
    static std::size_t entrySize(std::size_t length);

private:
    // The text follows the link, terminated.
    struct Entry {
        Entry* fNext;
    };

    // Moves every entry to a table of twice the buckets (plus one).
    void grow();

    DOMStringPool(const DOMStringPool&) = delete;
    DOMStringPool& operator=(const DOMStringPool&) = delete;

    DOMDocumentImpl* fDocument;
    Entry** fBuckets;
    int fBucketCount;
    std::size_t fEntryCount;
};

} // namespace tolvar

#endif
