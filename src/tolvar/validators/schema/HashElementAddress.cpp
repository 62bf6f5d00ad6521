/*
 * Mixes the address so that its high bits also affect the bucket. Keys are equal only as the same
 * pointer, whatever the elements contain.
 */
#include <tolvar/validators/schema/HashElementAddress.hpp>

#include <cstdint>

namespace tolvar {

unsigned int HashElementAddress::getHashVal(const void* const key, const unsigned int hashModulus)
{
    std::uint64_t x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    // hashModulus must not be 0.
    return static_cast<unsigned int>(x % hashModulus);
}

bool HashElementAddress::equals(const void* const key1, const void* const key2)
{
    return key1 == key2;
}

} // namespace tolvar
