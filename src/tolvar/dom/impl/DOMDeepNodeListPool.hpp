// The document's table of live element lists, keyed by a root node (hashed
// by its address), a name and a namespace URI, and by the kind of list, so
// that the same request gets the same list. Every put also numbers its value
// with the next id from 1. The pool's own storage comes from the process
// memory manager; the lists it holds may live elsewhere (the document's
// arena), in which case it does not adopt them.
#ifndef TOLVAR_DOM_IMPL_DOMDEEPNODELISTPOOL_HPP
#define TOLVAR_DOM_IMPL_DOMDEEPNODELISTPOOL_HPP

#include <tolvar/util/HashBase.hpp>
#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class MemoryManager;

// One entry of a chain: the value and copies of the two string keys.
template <class TVal>
struct DOMDeepNodeListPoolBucketElem {
    TVal* fData;
    DOMDeepNodeListPoolBucketElem<TVal>* fNext;
    const void* fKey1;
    XMLCh* fKey2;
    XMLCh* fKey3;
    short fKind;
};

template <class TVal>
class DOMDeepNodeListPool {
public:
    // The pool owns hashBase. An initSize of 0 means 256.
    DOMDeepNodeListPool(const unsigned int modulus, const bool adoptElems, HashBase* hashBase,
        const unsigned int initSize);
    // Adopting, with an address hasher.
    DOMDeepNodeListPool(const unsigned int modulus, const unsigned int initSize = 128);
    // With an address hasher.
    DOMDeepNodeListPool(const unsigned int modulus, const bool adoptElems, const unsigned int initSize);
    ~DOMDeepNodeListPool();

    // key2 and key3 match by their text, null only null; kind tells lists
    // of one root and names apart (the document files name lists and
    // namespace lists under different kinds).
    bool isEmpty() const;
    bool containsKey(const void* const key1, const XMLCh* const key2, const XMLCh* const key3,
        const short kind = 0) const;
    TVal* getByKey(const void* const key1, const XMLCh* const key2, const XMLCh* const key3, const short kind = 0);
    const TVal* getByKey(const void* const key1, const XMLCh* const key2, const XMLCh* const key3,
        const short kind = 0) const;

    // Ids from 1 to the last one handed out; IllegalArgumentException 66
    // for any other.
    TVal* getById(const unsigned int elemId);
    const TVal* getById(const unsigned int elemId) const;

    // Stores value under the keys and returns its new id. An entry already
    // there takes the new value; its old ids keep naming the old value,
    // unless the pool adopted (and so deleted) it, when they name the new.
    unsigned int put(const void* key1, const XMLCh* key2, const XMLCh* key3, TVal* const value,
        const short kind = 0);

    // Empties the pool; ids start again at 1.
    void removeAll();
    // Empties the pool and gives its storage back; the document calls it,
    // as the pool itself lives in the document's arena.
    void cleanup();

    DOMDeepNodeListPool(const DOMDeepNodeListPool&) = delete;
    DOMDeepNodeListPool& operator=(const DOMDeepNodeListPool&) = delete;

private:
    typedef DOMDeepNodeListPoolBucketElem<TVal> Elem;

    void initialize(const unsigned int modulus);
    void makeIdArray(const unsigned int initSize);
    Elem* findBucketElem(const void* const key1, const XMLCh* const key2, const XMLCh* const key3,
        const short kind, unsigned int& hashVal) const;
    void freeEntry(Elem* const entry);
    void giveBack(void* const block) const;

    bool fAdopting;
    Elem** fBucketHeads;
    unsigned int fModulus;
    HashBase* fHasher;
    TVal** fById;
    unsigned int fByIdCapacity;
    unsigned int fLastId;
    MemoryManager* fManager;
};

} // namespace tolvar

#include <tolvar/dom/impl/DOMDeepNodeListPool.tpp>

#endif
