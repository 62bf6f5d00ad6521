// Hasher for keys whose identity is their address: the address itself,
// cut to 32 bits, modulo the modulus; equal only when the same pointer.
#ifndef TOLVAR_UTIL_HASHPTR_HPP
#define TOLVAR_UTIL_HASHPTR_HPP

#include <tolvar/util/HashBase.hpp>

namespace tolvar {

class HashPtr : public HashBase {
public:
    HashPtr() {}
    ~HashPtr() override;

    // The tables never pass a modulus of 0.
    unsigned int getHashVal(const void* const key, const unsigned int hashModulus) override;
    bool equals(const void* const key1, const void* const key2) override;
};

} // namespace tolvar

#endif
