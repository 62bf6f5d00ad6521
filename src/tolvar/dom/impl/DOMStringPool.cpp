/*
 * Interns strings in a chained hash table whose bucket array and entries all come from the
 * document's arena, so the destructor has nothing to free. A lookup hashes and measures the text
 * in one pass, compares it along a single chain, and on a miss copies it into a new entry at the
 * chain's end. Hashes are not stored, so growing computes them again from the texts. Entries are
 * relinked but never moved, which keeps pointers already handed out valid.
 */
#include <tolvar/dom/impl/DOMStringPool.hpp>

#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/util/XMLString.hpp>

#include <climits>
#include <cstdint>
#include <cstring>

namespace tolvar {

DOMStringPool::DOMStringPool(int hashTableSize, DOMDocumentImpl* doc)
    : fDocument(doc)
    , fBuckets(0)
    , fBucketCount(hashTableSize > 0 ? hashTableSize : 1)
    , fEntryCount(0)
{
    fBuckets = static_cast<Entry**>(fDocument->allocate(static_cast<std::size_t>(fBucketCount) * sizeof(Entry*)));
    for (int i = 0; i < fBucketCount; ++i)
        fBuckets[i] = 0;
}

DOMStringPool::~DOMStringPool()
{
}

std::size_t DOMStringPool::entrySize(std::size_t length)
{
    // Tested before the size is computed: put this way the bound itself cannot wrap, and a length
    // that passes leaves room for link, units and terminator.
    if (length > (SIZE_MAX - sizeof(Entry)) / sizeof(XMLCh) - 1)
        DOMDocumentImpl::outOfArenaMemory();
    return sizeof(Entry) + (length + 1) * sizeof(XMLCh);
}

namespace {

constexpr unsigned int kDocumentBuckets = 257;

// XMLString::hash before its modulus, and the length, in one pass.
unsigned int hashAndMeasure(const XMLCh* in, std::size_t& length)
{
    unsigned int h = 0;
    const XMLCh* p = in;
    for (; *p; ++p)
        h = h * 38 + (h >> 24) + *p;
    length = static_cast<std::size_t>(p - in);
    return h;
}

// Unit by unit up to the terminators; neither text is read past its own.
bool sameText(const XMLCh* text, const XMLCh* in)
{
    for (; *text == *in; ++text, ++in) {
        if (!*text)
            return true;
    }
    return false;
}

unsigned int hashOf(const XMLCh* in)
{
    std::size_t length = 0;
    return hashAndMeasure(in, length);
}

} // namespace

void DOMStringPool::grow()
{
    // Within int, and within what the arena can be asked for.
    if (fBucketCount > (INT_MAX - 1) / 2)
        return;
    const int count = fBucketCount * 2 + 1;
    Entry** const buckets
        = static_cast<Entry**>(fDocument->allocate(static_cast<std::size_t>(count) * sizeof(Entry*)));
    for (int i = 0; i < count; ++i)
        buckets[i] = 0;
    for (int i = 0; i < fBucketCount; ++i) {
        Entry* entry = fBuckets[i];
        while (entry) {
            // Saved first, because pushing the entry onto the head of its new chain overwrites
            // fNext.
            Entry* const next = entry->fNext;
            const unsigned int bucket
                = hashOf(reinterpret_cast<const XMLCh*>(entry + 1)) % static_cast<unsigned int>(count);
            entry->fNext = buckets[bucket];
            buckets[bucket] = entry;
            entry = next;
        }
    }
    fBuckets = buckets;
    fBucketCount = count;
}

const XMLCh* DOMStringPool::getPooledString(const XMLCh* in)
{
    static const XMLCh empty[1] = { 0 };
    if (!in)
        in = empty;
    std::size_t length = 0;
    const unsigned int h = hashAndMeasure(in, length);
    // Documents start with 257 buckets: a constant divisor spares the
    // division.
    const unsigned int bucket = fBucketCount == static_cast<int>(kDocumentBuckets)
        ? h % kDocumentBuckets
        : h % static_cast<unsigned int>(fBucketCount);
    // Trails the walk, so after a miss it addresses the null pointer ending the chain, either the
    // bucket head or the last entry's fNext.
    Entry** link = &fBuckets[bucket];
    for (Entry* entry = *link; entry; entry = entry->fNext) {
        const XMLCh* const text = reinterpret_cast<const XMLCh*>(entry + 1);
        if (sameText(text, in))
            return text;
        link = &entry->fNext;
    }

    Entry* const entry = static_cast<Entry*>(fDocument->allocate(entrySize(length)));
    XMLCh* const text = reinterpret_cast<XMLCh*>(entry + 1);
    entry->fNext = 0;
    std::memcpy(text, in, (length + 1) * sizeof(XMLCh));
    *link = entry;
    // With 257 buckets the 515th entry is the first to exceed 514, and the table grows to 515
    // buckets. Growing comes after linking, since it replaces the table that link may point into.
    if (++fEntryCount > 2 * static_cast<std::size_t>(fBucketCount))
        grow();
    return text;
}

} // namespace tolvar
