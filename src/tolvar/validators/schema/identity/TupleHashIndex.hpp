// Finds the tuples of a value store by a hash of their field keys: the
// positions entered under a hash, newest first, in chains that a growing
// bucket array keeps short. Only a hash is kept per tuple; the store still
// compares the candidates it is given.
#ifndef TOLVAR_VALIDATORS_SCHEMA_IDENTITY_TUPLEHASHINDEX_HPP
#define TOLVAR_VALIDATORS_SCHEMA_IDENTITY_TUPLEHASHINDEX_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/ValueVectorOf.hpp>

#include <cstdint>

namespace tolvar {

class TupleHashIndex : public XMemory {
public:
    static constexpr unsigned int kNone = 0xFFFFFFFFu;

    TupleHashIndex(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~TupleHashIndex();

    TupleHashIndex(const TupleHashIndex&) = delete;
    TupleHashIndex& operator=(const TupleHashIndex&) = delete;

    // Enters the next position (size() before the call) under the hash.
    void add(const std::uint64_t hash);
    unsigned int size() const { return fHashes.size(); }
    std::uint64_t hashAt(const unsigned int position) const { return fHashes.elementAt(position); }

    // The newest position whose hash shares the bucket of this one, kNone
    // when there is none; next gives the one after it in the chain. The
    // caller skips positions of other hashes with hashAt.
    unsigned int first(const std::uint64_t hash) const;
    unsigned int next(const unsigned int position) const { return fNext.elementAt(position); }

private:
    unsigned int bucketOf(const std::uint64_t hash) const
    {
        return static_cast<unsigned int>(hash ^ (hash >> 32)) & (fBucketCount - 1);
    }
    void grow();

    ValueVectorOf<std::uint64_t> fHashes;
    ValueVectorOf<unsigned int> fNext;
    unsigned int* fBuckets;
    unsigned int fBucketCount;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
