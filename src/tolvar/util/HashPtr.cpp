/*
 * Hashes and compares keys by address alone, never reading what they point to.
 */
#include <tolvar/util/HashPtr.hpp>

#include <cstdint>

namespace tolvar {

HashPtr::~HashPtr()
{
}

unsigned int HashPtr::getHashVal(const void* const key, const unsigned int hashModulus)
{
    // Where pointers are wider than unsigned int the high bits are dropped; such collisions are
    // harmless because equals compares whole pointers.
    const unsigned int address = static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(key));
    return address % hashModulus;
}

bool HashPtr::equals(const void* const key1, const void* const key2)
{
    return key1 == key2;
}

} // namespace tolvar
