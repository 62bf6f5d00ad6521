// A pool of named objects that carry their own key (getKey) and take an id
// (setId). It refuses a second element of a name, numbers elements from 1
// in the order they arrive, finds them by name or id, and owns them: they
// are deleted with the pool. Names are hashed with the string hash itself,
// into buckets that grow with the pool.
#ifndef TOLVAR_UTIL_NAMEIDPOOL_HPP
#define TOLVAR_UTIL_NAMEIDPOOL_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMLEnumerator.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;

template <class TElem>
class NameIdPoolEnumerator;

// One entry of a chain; it never deletes its element.
template <class TElem>
struct NameIdPoolBucketElem : public XMemory {
    NameIdPoolBucketElem(TElem* const value, NameIdPoolBucketElem<TElem>* const next)
        : fData(value)
        , fNext(next)
    {
    }
    ~NameIdPoolBucketElem() {}

    TElem* fData;
    NameIdPoolBucketElem<TElem>* fNext;
};

template <class TElem>
class NameIdPool : public XMemory {
public:
    // initSize is the id array's first size; 0 means 256.
    NameIdPool(const unsigned int hashModulus, const unsigned int initSize,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~NameIdPool();

    bool containsKey(const XMLCh* const key) const;
    TElem* getByKey(const XMLCh* const key);
    const TElem* getByKey(const XMLCh* const key) const;

    // Ids from 1 to the last one handed out; any other throws.
    TElem* getById(const unsigned int elemId);
    const TElem* getById(const unsigned int elemId) const;

    // Adds an element under its own key and returns its id; the pool owns it
    // from then on. A name already present throws, and the caller keeps the
    // element.
    unsigned int put(TElem* const valueToAdopt);

    // Deletes every element; ids start again at 1.
    void removeAll();

    NameIdPool(const NameIdPool&) = delete;
    NameIdPool& operator=(const NameIdPool&) = delete;

private:
    friend class NameIdPoolEnumerator<TElem>;
    typedef NameIdPoolBucketElem<TElem> Elem;

    // The entry of key, or null; hashVal receives its bucket either way.
    Elem* findBucketElem(const XMLCh* const key, unsigned int& hashVal) const;
    void rehash();

    MemoryManager* fMemoryManager;
    Elem** fBucketList;
    TElem** fIdPtrs;
    unsigned int fIdPtrsCount;
    unsigned int fIdCounter;
    unsigned int fHashModulus;
};

// Walks a pool's elements in id order; elements put meanwhile are reached.
// It never owns the pool.
template <class TElem>
class NameIdPoolEnumerator : public XMLEnumerator<TElem> {
public:
    NameIdPoolEnumerator(NameIdPool<TElem>* const toEnum);
    NameIdPoolEnumerator(const NameIdPoolEnumerator<TElem>& toCopy);
    ~NameIdPoolEnumerator() override;

    NameIdPoolEnumerator<TElem>& operator=(const NameIdPoolEnumerator<TElem>& toAssign);

    bool hasMoreElements() const override;
    TElem& nextElement() override;
    void Reset() override;

private:
    unsigned int fCurIndex;
    NameIdPool<TElem>* fToEnum;
};

} // namespace tolvar

#include <tolvar/util/NameIdPool.tpp>

#endif
