/*
 * Threads hash chains through flat arrays: a bucket holds the newest position entered, and fNext
 * leads from each position to the next older one in its bucket. The bucket count must stay a power
 * of two, because bucketOf masks with the count minus one; doubling from 16 keeps it so.
 */
#include <tolvar/validators/schema/identity/TupleHashIndex.hpp>

namespace tolvar {

namespace {

constexpr unsigned int kFirstBucketCount = 16;

unsigned int* newBuckets(const unsigned int count, MemoryManager* const manager)
{
    unsigned int* const buckets = static_cast<unsigned int*>(manager->allocate(count * sizeof(unsigned int)));
    for (unsigned int i = 0; i < count; ++i)
        buckets[i] = TupleHashIndex::kNone;
    return buckets;
}

} // namespace

TupleHashIndex::TupleHashIndex(MemoryManager* const manager)
    : fHashes(kFirstBucketCount, manager)
    , fNext(kFirstBucketCount, manager)
    , fBuckets(newBuckets(kFirstBucketCount, manager))
    , fBucketCount(kFirstBucketCount)
    , fMemoryManager(manager)
{
}

TupleHashIndex::~TupleHashIndex()
{
    fMemoryManager->deallocate(fBuckets);
}

void TupleHashIndex::add(const std::uint64_t hash)
{
    // The 17th tuple takes 16 buckets to 32. Growing comes before bucketOf, whose result depends
    // on the bucket count.
    if (fHashes.size() >= fBucketCount)
        grow();
    const unsigned int position = fHashes.size();
    const unsigned int bucket = bucketOf(hash);
    fHashes.addElement(hash);
    fNext.addElement(fBuckets[bucket]);
    fBuckets[bucket] = position;
}

unsigned int TupleHashIndex::first(const std::uint64_t hash) const
{
    return fBuckets[bucketOf(hash)];
}

void TupleHashIndex::grow()
{
    // Twice the buckets, the chains made again oldest first so that each
    // stays newest first.
    const unsigned int count = fBucketCount * 2;
    // Allocated before the old array is freed, so a failure here leaves the index as it was.
    unsigned int* const buckets = newBuckets(count, fMemoryManager);
    fMemoryManager->deallocate(fBuckets);
    fBuckets = buckets;
    fBucketCount = count;
    for (unsigned int position = 0; position < fHashes.size(); ++position) {
        const unsigned int bucket = bucketOf(fHashes.elementAt(position));
        fNext.elementAt(position) = fBuckets[bucket];
        fBuckets[bucket] = position;
    }
}

} // namespace tolvar
