#include <tolvar/dom/impl/DOMStringPool.hpp>

#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstdint>
#include <cstring>

namespace tolvar {

DOMStringPool::DOMStringPool(int hashTableSize, DOMDocumentImpl* doc)
    : fDocument(doc)
    , fBuckets(0)
    , fBucketCount(hashTableSize)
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

} // namespace

const XMLCh* DOMStringPool::getPooledString(const XMLCh* in)
{
    static const XMLCh empty[1] = { 0 };
    if (!in)
        in = empty;
    std::size_t length = 0;
    const unsigned int h = hashAndMeasure(in, length);
    // Documents pool in 257 buckets: a constant divisor spares the
    // division.
    const unsigned int bucket = fBucketCount == kDocumentBuckets ? h % kDocumentBuckets
                                                                 : h % static_cast<unsigned int>(fBucketCount);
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
    return text;
}

} // namespace tolvar
