/*
 * Checks that a set of pointer pairs treats the order of the two pointers as part of the key,
 * keeps its pairs while it grows and returns its memory when destroyed.
 */
#include <tolvar/util/PointerPairSet.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tolvar::test {
namespace {

class PointerPairSetTest : public LibraryFixture {
protected:
    RecordingMemoryManager mm;
};

TEST_F(PointerPairSetTest, PairsAreTheirOwnKeysInBothOrders)
{
    int a = 0, b = 0, c = 0;
    PointerPairSet set(&mm);
    EXPECT_FALSE(set.contains(&a, &b));
    EXPECT_TRUE(set.insert(&a, &b));
    // Inserting a pair that is already there returns false and leaves the size alone.
    EXPECT_FALSE(set.insert(&a, &b));
    EXPECT_TRUE(set.contains(&a, &b));
    EXPECT_FALSE(set.contains(&b, &a));
    EXPECT_FALSE(set.contains(&a, &c));
    // A null second pointer is a pair of its own; a null first one is refused.
    EXPECT_TRUE(set.insert(&a, nullptr));
    EXPECT_TRUE(set.contains(&a, nullptr));
    EXPECT_FALSE(set.insert(nullptr, &a));
    EXPECT_FALSE(set.contains(nullptr, &a));
    EXPECT_EQ(set.size(), 2u);
}

TEST_F(PointerPairSetTest, GrowsWithoutLosingPairsAndGivesEverythingBack)
{
    std::vector<int> owners(64), members(1000);
    {
        PointerPairSet set(&mm);
        // 64 owners with 1000 members each give 64000 distinct pairs, in which every pointer
        // occurs many times.
        for (int& owner : owners)
            for (int& member : members)
                ASSERT_TRUE(set.insert(&owner, &member));
        EXPECT_EQ(set.size(), 64u * 1000u);
        for (int& owner : owners)
            for (int& member : members)
                ASSERT_TRUE(set.contains(&owner, &member));
        EXPECT_FALSE(set.contains(&members[0], &owners[0]));

        set.removeAll();
        EXPECT_EQ(set.size(), 0u);
        EXPECT_FALSE(set.contains(&owners[0], &members[0]));
        // After removeAll the set stays usable, and a pair it held before counts as new.
        EXPECT_TRUE(set.insert(&owners[0], &members[0]));
    }
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
