#include <tolvar/validators/common/CMStateSetHasher.hpp>

#include <tolvar/validators/common/CMStateSet.hpp>

namespace tolvar {

unsigned int CMStateSetHasher::getHashVal(const void* const key, const unsigned int hashModulus)
{
    return static_cast<const CMStateSet*>(key)->hashCode() % hashModulus;
}

bool CMStateSetHasher::equals(const void* const key1, const void* const key2)
{
    return *static_cast<const CMStateSet*>(key1) == *static_cast<const CMStateSet*>(key2);
}

CMStateSetHasher::~CMStateSetHasher() {}

} // namespace tolvar
