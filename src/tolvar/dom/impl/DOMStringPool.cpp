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

const XMLCh* DOMStringPool::getPooledString(const XMLCh* in)
{
    Entry** link = &fBuckets[XMLString::hash(in, static_cast<unsigned int>(fBucketCount))];
    for (Entry* entry = *link; entry; entry = entry->fNext) {
        const XMLCh* const text = reinterpret_cast<const XMLCh*>(entry + 1);
        if (XMLString::equals(text, in))
            return text;
        link = &entry->fNext;
    }

    const unsigned int length = XMLString::stringLen(in);
    Entry* const entry = static_cast<Entry*>(fDocument->allocate(entrySize(length)));
    XMLCh* const text = reinterpret_cast<XMLCh*>(entry + 1);
    entry->fNext = 0;
    if (length)
        std::memcpy(text, in, static_cast<std::size_t>(length) * sizeof(XMLCh));
    text[length] = 0;
    *link = entry;
    return text;
}

} // namespace tolvar
