// A chained hash table keyed by a pointer (as a rule an XMLCh string) and
// two ints that also numbers its values: every put hands the value the next
// id from 1, records it in an id-indexed array and tells the value through
// its setId. A triple's bucket comes from all three keys, and the bucket
// count doubles as the pool fills, so that many values under one name (the
// same local name in many scopes) or many names cost no long chains.
#ifndef TOLVAR_UTIL_REFHASH3KEYSIDPOOL_HPP
#define TOLVAR_UTIL_REFHASH3KEYSIDPOOL_HPP

#include <tolvar/util/HashBase.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLEnumerator.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

template <class TVal>
class RefHash3KeysIdPoolEnumerator;

// One entry of a chain; it never deletes its value.
template <class TVal>
struct RefHash3KeysTableBucketElem : public XMemory {
    RefHash3KeysTableBucketElem(void* key1, int key2, int key3, TVal* const value,
        RefHash3KeysTableBucketElem<TVal>* next, const unsigned int hashCode)
        : fData(value)
        , fNext(next)
        , fKey1(key1)
        , fKey2(key2)
        , fKey3(key3)
        , fHashCode(hashCode)
    {
    }

    TVal* fData;
    RefHash3KeysTableBucketElem<TVal>* fNext;
    const void* fKey1;
    int fKey2;
    int fKey3;
    // The triple's hash before it is reduced to a bucket.
    unsigned int fHashCode;
};

template <class TVal>
class RefHash3KeysIdPool : public XMemory {
public:
    // initSize is the id array's first size; 0 means 256.
    RefHash3KeysIdPool(const unsigned int modulus, const bool adoptElems, const unsigned int initSize,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // The pool owns hashBase once it is made; a modulus of 0 throws before
    // that, and the caller keeps the hasher.
    RefHash3KeysIdPool(const unsigned int modulus, const bool adoptElems, HashBase* hashBase,
        const unsigned int initSize, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // Adopting, with string first keys.
    RefHash3KeysIdPool(const unsigned int modulus, const unsigned int initSize,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~RefHash3KeysIdPool();

    bool isEmpty() const;
    bool containsKey(const void* const key1, const int key2, const int key3) const;
    TVal* getByKey(const void* const key1, const int key2, const int key3);
    const TVal* getByKey(const void* const key1, const int key2, const int key3) const;

    // Ids from 1 to the last one handed out; any other throws.
    TVal* getById(const unsigned int elemId);
    const TVal* getById(const unsigned int elemId) const;

    // Stores a (non-null) value under the triple and returns its new id. A
    // triple already present takes the new value under all its ids.
    unsigned int put(void* key1, int key2, int key3, TVal* const valueToAdopt);

    // Empties the pool; ids start again at 1.
    void removeAll();

    RefHash3KeysIdPool(const RefHash3KeysIdPool&) = delete;
    RefHash3KeysIdPool& operator=(const RefHash3KeysIdPool&) = delete;

private:
    friend class RefHash3KeysIdPoolEnumerator<TVal>;
    typedef RefHash3KeysTableBucketElem<TVal> Elem;

    void initialize(const unsigned int modulus);
    void makeIdArray(const unsigned int initSize);
    // The hash of a triple; the hasher's value of the first key is taken
    // over a wide modulus, so that only the pool reduces it to a bucket.
    unsigned int tripleHash(const void* const key1, const int key2, const int key3) const;
    // The entry of the triple, or null; hashCode receives the triple's hash
    // either way.
    Elem* findBucketElem(const void* const key1, const int key2, const int key3, unsigned int& hashCode) const;
    void replaceValue(Elem* const entry, TVal* const value);
    // Doubles the bucket count once three quarters of it hold entries.
    void growBuckets();

    MemoryManager* fMemoryManager;
    bool fAdoptedElems;
    Elem** fBucketList;
    unsigned int fHashModulus;
    unsigned int fCount;
    HashBase* fHash;
    TVal** fIdPtrs;
    unsigned int fIdPtrsCount;
    unsigned int fIdCounter;
};

// Walks a pool's values in id order; values put meanwhile are reached.
template <class TVal>
class RefHash3KeysIdPoolEnumerator : public XMLEnumerator<TVal> {
public:
    RefHash3KeysIdPoolEnumerator(RefHash3KeysIdPool<TVal>* const toEnum, const bool adopt = false);
    ~RefHash3KeysIdPoolEnumerator() override;

    bool hasMoreElements() const override;
    TVal& nextElement() override;
    void Reset() override;

    RefHash3KeysIdPoolEnumerator(const RefHash3KeysIdPoolEnumerator&) = delete;
    RefHash3KeysIdPoolEnumerator& operator=(const RefHash3KeysIdPoolEnumerator&) = delete;

private:
    bool fAdopted;
    unsigned int fCurIndex;
    RefHash3KeysIdPool<TVal>* fToEnum;
};

} // namespace tolvar

#include <tolvar/util/RefHash3KeysIdPool.tpp>

#endif
