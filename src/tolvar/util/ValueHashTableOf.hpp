// A chained hash table from keys to values stored by copy, with a fixed
// bucket count and a pluggable hasher (by default XMLCh strings compared by
// text). It keeps no count and never rehashes; keys are neither copied nor
// owned.
#ifndef TOLVAR_UTIL_VALUEHASHTABLEOF_HPP
#define TOLVAR_UTIL_VALUEHASHTABLEOF_HPP

#include <tolvar/util/HashBase.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

// One entry of a chain.
template <class TVal>
struct ValueHashTableBucketElem : public XMemory {
    ValueHashTableBucketElem(void* key, const TVal& value, ValueHashTableBucketElem<TVal>* next)
        : fData(value)
        , fNext(next)
        , fKey(key)
    {
    }

    TVal fData;
    ValueHashTableBucketElem<TVal>* fNext;
    void* fKey;
};

template <class TVal>
class ValueHashTableOf : public XMemory {
public:
    ValueHashTableOf(const unsigned int modulus, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // The table owns hashBase once it is made; a modulus of 0 throws before
    // that, and the caller keeps the hasher.
    ValueHashTableOf(const unsigned int modulus, HashBase* hashBase,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~ValueHashTableOf();

    bool isEmpty() const;
    bool containsKey(const void* const key) const;

    // The value under key; an absent key throws.
    TVal& get(const void* const key);
    const TVal& get(const void* const key) const;

    void put(void* key, const TVal& valueToAdopt);
    void removeKey(const void* const key);
    void removeAll();

    ValueHashTableOf(const ValueHashTableOf&) = delete;
    ValueHashTableOf& operator=(const ValueHashTableOf&) = delete;

private:
    typedef ValueHashTableBucketElem<TVal> Elem;

    void initialize(const unsigned int modulus);
    unsigned int bucketOf(const void* const key) const;
    // The entry of key, or null; hashVal receives its bucket either way.
    Elem* findBucketElem(const void* const key, unsigned int& hashVal) const;
    // As above, but an absent key throws.
    Elem* findExisting(const void* const key) const;
    void removeBucketElem(const void* const key, unsigned int& hashVal);

    MemoryManager* fMemoryManager;
    Elem** fBucketList;
    unsigned int fHashModulus;
    HashBase* fHash;
};

} // namespace tolvar

#include <tolvar/util/ValueHashTableOf.tpp>

#endif
