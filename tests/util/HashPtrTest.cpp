/*
 * Checks the hasher for pointer keys, which works on the address and not on what it points to.
 */
#include <tolvar/util/HashPtr.hpp>

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

TEST(HashPtrTest, HashesTheAddressItselfAndComparesIdentity)
{
    HashPtr hasher;
    // 0x1000 is 4096, or 585 * 7 + 1.
    EXPECT_EQ(hasher.getHashVal(reinterpret_cast<const void*>(0x1000), 7), 1u);
    EXPECT_EQ(hasher.getHashVal(reinterpret_cast<const void*>(0x1000), 0x1000), 0u);
    // Only the low 32 bits of the address count.
    EXPECT_EQ(hasher.getHashVal(reinterpret_cast<const void*>(0x500000003ULL), 7), 3u);

    int first = 5, second = 5;
    EXPECT_TRUE(hasher.equals(&first, &first));
    EXPECT_FALSE(hasher.equals(&first, &second));
    EXPECT_TRUE(hasher.equals(nullptr, nullptr));
}

} // namespace
} // namespace tolvar::test
