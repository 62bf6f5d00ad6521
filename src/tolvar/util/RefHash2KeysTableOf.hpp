// A chained hash table from a pair of keys, a pointer (as a rule an XMLCh
// string) and an int, to values it may own. Only the first key is hashed.
// The bucket count given is where it starts: the table doubles it once its
// entries reach three quarters of it, so chains stay short however many
// entries a document makes.
#ifndef TOLVAR_UTIL_REFHASH2KEYSTABLEOF_HPP
#define TOLVAR_UTIL_REFHASH2KEYSTABLEOF_HPP

#include <tolvar/util/HashBase.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLEnumerator.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

template <class TVal>
class RefHash2KeysTableOfEnumerator;

// One entry of a chain; it never deletes its value.
template <class TVal>
struct RefHash2KeysTableBucketElem : public XMemory {
    RefHash2KeysTableBucketElem(void* key1, int key2, TVal* const value, RefHash2KeysTableBucketElem<TVal>* next)
        : fData(value)
        , fNext(next)
        , fKey1(key1)
        , fKey2(key2)
    {
    }

    TVal* fData;
    RefHash2KeysTableBucketElem<TVal>* fNext;
    const void* fKey1;
    int fKey2;
};

template <class TVal>
class RefHash2KeysTableOf : public XMemory {
public:
    // String first keys.
    RefHash2KeysTableOf(const unsigned int modulus, const bool adoptElems,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // The table owns hashBase once it is made; a modulus of 0 throws before
    // that, and the caller keeps the hasher.
    RefHash2KeysTableOf(const unsigned int modulus, const bool adoptElems, HashBase* hashBase,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // Adopting, with string first keys.
    RefHash2KeysTableOf(const unsigned int modulus, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~RefHash2KeysTableOf();

    bool isEmpty() const;
    bool containsKey(const void* const key1, const int key2) const;
    TVal* get(const void* const key1, const int key2);
    const TVal* get(const void* const key1, const int key2) const;

    void put(void* key1, int key2, TVal* const valueToAdopt);
    void removeKey(const void* const key1, const int key2);
    void removeAll();

    RefHash2KeysTableOf(const RefHash2KeysTableOf&) = delete;
    RefHash2KeysTableOf& operator=(const RefHash2KeysTableOf&) = delete;

private:
    friend class RefHash2KeysTableOfEnumerator<TVal>;
    typedef RefHash2KeysTableBucketElem<TVal> Elem;

    void initialize(const unsigned int modulus);
    unsigned int bucketOf(const void* const key1) const;
    // The entry of the pair, or null; hashVal receives its bucket either way.
    Elem* findBucketElem(const void* const key1, const int key2, unsigned int& hashVal) const;
    void removeBucketElem(const void* const key1, const int key2, unsigned int& hashVal);
    void growBuckets();

    MemoryManager* fMemoryManager;
    bool fAdoptedElems;
    Elem** fBucketList;
    unsigned int fHashModulus;
    HashBase* fHash;
    unsigned int fCount;
};

// Walks a table's values bucket by bucket in increasing index, each chain
// from its newest entry.
template <class TVal>
class RefHash2KeysTableOfEnumerator : public XMLEnumerator<TVal> {
public:
    RefHash2KeysTableOfEnumerator(RefHash2KeysTableOf<TVal>* const toEnum, const bool adopt = false);
    ~RefHash2KeysTableOfEnumerator() override;

    bool hasMoreElements() const override;
    TVal& nextElement() override;
    void Reset() override;

    RefHash2KeysTableOfEnumerator(const RefHash2KeysTableOfEnumerator&) = delete;
    RefHash2KeysTableOfEnumerator& operator=(const RefHash2KeysTableOfEnumerator&) = delete;

private:
    void findNext();

    bool fAdopted;
    RefHash2KeysTableBucketElem<TVal>* fCurElem;
    unsigned int fCurHash;
    RefHash2KeysTableOf<TVal>* fToEnum;
};

} // namespace tolvar

#include <tolvar/util/RefHash2KeysTableOf.tpp>

#endif
