// The hasher interface of the hash tables: turns a key into a bucket index
// for a modulus and decides whether two keys are equal. Tables own their
// hasher and delete it through this class.
#ifndef TOLVAR_UTIL_HASHBASE_HPP
#define TOLVAR_UTIL_HASHBASE_HPP

#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class HashBase : public XMemory {
public:
    virtual ~HashBase() {}

    // The bucket of key for hashModulus buckets; below hashModulus.
    virtual unsigned int getHashVal(const void* const key, const unsigned int hashModulus) = 0;

    virtual bool equals(const void* const key1, const void* const key2) = 0;

protected:
    HashBase() {}
    HashBase(const HashBase&) = default;
    HashBase& operator=(const HashBase&) = default;
};

} // namespace tolvar

#endif
