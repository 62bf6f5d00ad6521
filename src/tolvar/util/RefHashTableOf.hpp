// The library's general hash table: keys are untyped pointers hashed and
// compared by the table's HashBase, values are pointers the table may own.
// Buckets are chains, newest entry first; the table doubles its bucket
// count when a put finds the count at three quarters of it. Keys are never
// copied or freed.
#ifndef TOLVAR_UTIL_REFHASHTABLEOF_HPP
#define TOLVAR_UTIL_REFHASHTABLEOF_HPP

#include <tolvar/util/HashBase.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLEnumerator.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

template <class TVal>
class RefHashTableOfEnumerator;

// One entry of a chain; it never deletes its value.
template <class TVal>
struct RefHashTableBucketElem : public XMemory {
    RefHashTableBucketElem(void* key, TVal* const value, RefHashTableBucketElem<TVal>* next)
        : fData(value)
        , fNext(next)
        , fKey(key)
    {
    }

    TVal* fData;
    RefHashTableBucketElem<TVal>* fNext;
    void* fKey;
};

template <class TVal>
class RefHashTableOf : public XMemory {
public:
    // Adopting, with string keys.
    RefHashTableOf(const unsigned int modulus, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // String keys.
    RefHashTableOf(const unsigned int modulus, const bool adoptElems,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // The table owns hashBase once it is made; a modulus of 0 throws before
    // that, and the caller keeps the hasher.
    RefHashTableOf(const unsigned int modulus, const bool adoptElems, HashBase* hashBase,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~RefHashTableOf();

    bool isEmpty() const;
    bool containsKey(const void* const key) const
    {
        unsigned int hashVal;
        return findBucketElem(key, hashVal) != 0;
    }
    TVal* get(const void* const key);
    const TVal* get(const void* const key) const;
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

    void put(void* key, TVal* const valueToAdopt);
    void removeKey(const void* const key);
    TVal* orphanKey(const void* const key);
    void transferElement(const void* const fromKey, void* toKey);
    void removeAll();

    // Empties the table and starts it again with the first modulus and the
    // hasher given (a new string hasher for null).
    void reinitialize(HashBase* hashBase);
    void setAdoptElements(const bool aValue) { fAdoptedElems = aValue; }

    RefHashTableOf(const RefHashTableOf&) = delete;
    RefHashTableOf& operator=(const RefHashTableOf&) = delete;

private:
    friend class RefHashTableOfEnumerator<TVal>;
    typedef RefHashTableBucketElem<TVal> Elem;

    void initialize(const unsigned int modulus);
    void cleanup();
    void rehash();
    unsigned int growthThreshold() const;
    unsigned int bucketOf(const void* const key) const;
    // The entry of key, or null; hashVal receives its bucket either way.
    Elem* findBucketElem(const void* const key, unsigned int& hashVal) const;
    // Unlinks the entry of key without freeing it; an absent key throws.
    Elem* removeBucketElem(const void* const key, unsigned int& hashVal);
    void replaceValue(Elem* const entry, void* key, TVal* const value);

    MemoryManager* fMemoryManager;
    bool fAdoptedElems;
    Elem** fBucketList;
    unsigned int fHashModulus;
    unsigned int fInitialModulus;
    unsigned int fCount;
    HashBase* fHash;
};

// Walks a table bucket by bucket in increasing index and each chain from
// its newest entry. It reads the table at every step, so after a change to
// the table only Reset makes it usable again.
template <class TVal>
class RefHashTableOfEnumerator : public XMLEnumerator<TVal> {
public:
    RefHashTableOfEnumerator(RefHashTableOf<TVal>* const toEnum, const bool adopt = false);
    ~RefHashTableOfEnumerator() override;

    bool hasMoreElements() const override;
    TVal& nextElement() override;
    void Reset() override;

    // Like nextElement, but gives the entry's key.
    void* nextElementKey();

    RefHashTableOfEnumerator(const RefHashTableOfEnumerator&) = delete;
    RefHashTableOfEnumerator& operator=(const RefHashTableOfEnumerator&) = delete;

private:
    RefHashTableBucketElem<TVal>* takeCurrent();
    void findNext();

    bool fAdopted;
    RefHashTableBucketElem<TVal>* fCurElem;
    unsigned int fCurHash;
    RefHashTableOf<TVal>* fToEnum;
};

} // namespace tolvar

#include <tolvar/util/RefHashTableOf.tpp>

#endif
