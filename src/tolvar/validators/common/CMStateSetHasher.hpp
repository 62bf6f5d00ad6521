// Hashes and compares the state sets that key the content-model builder's
// table of known states.
#ifndef TOLVAR_VALIDATORS_COMMON_CMSTATESETHASHER_HPP
#define TOLVAR_VALIDATORS_COMMON_CMSTATESETHASHER_HPP

#include <tolvar/util/HashBase.hpp>

namespace tolvar {

class CMStateSetHasher : public HashBase {
public:
    CMStateSetHasher() {}

    // Keys are CMStateSet pointers.
    unsigned int getHashVal(const void* const key, const unsigned int hashModulus) override;
    bool equals(const void* const key1, const void* const key2) override;
    ~CMStateSetHasher() override;
};

} // namespace tolvar

#endif
