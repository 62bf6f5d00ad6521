// Hashes the elements of schema documents by address, for the schema
// compiler's tables of elements. The elements of one tree sit at regular
// strides, which a plain address modulo the bucket count folds onto few
// buckets, so the address is mixed first.
#ifndef TOLVAR_VALIDATORS_SCHEMA_HASHELEMENTADDRESS_HPP
#define TOLVAR_VALIDATORS_SCHEMA_HASHELEMENTADDRESS_HPP

#include <tolvar/util/HashBase.hpp>

namespace tolvar {

class HashElementAddress : public HashBase {
public:
    unsigned int getHashVal(const void* const key, const unsigned int hashModulus) override;
    bool equals(const void* const key1, const void* const key2) override;
};

} // namespace tolvar

#endif
