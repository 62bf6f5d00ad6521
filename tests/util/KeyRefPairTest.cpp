/*
 * Checks a pair that only refers to its key and value: copying duplicates the pointers, and
 * deleting the pair destroys neither object.
 */
#include <tolvar/util/KeyRefPair.hpp>

#include "support/CountingMemoryManager.hpp"

#include <gtest/gtest.h>

using tolvar::KeyRefPair;
using tolvar::test::CountingMemoryManager;

namespace {

// Counts destructions in a static member, so a value deleted by the pair would show up.
struct Handler {
    ~Handler() { ++gDeaths; }
    static int gDeaths;
};
int Handler::gDeaths = 0;

TEST(KeyRefPairTest, DeletingThePairLeavesKeyAndValueAlone)
{
    CountingMemoryManager manager;
    int key = 1;
    Handler value;
    // The counter is shared by all tests here and must start from zero.
    Handler::gDeaths = 0;

    auto* pair = new (&manager) KeyRefPair<int, Handler>(&key, &value);
    delete pair;

    EXPECT_EQ(Handler::gDeaths, 0);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

TEST(KeyRefPairTest, CopiesAndReplacesItsPointers)
{
    int key = 1;
    int otherKey = 2;
    Handler value;
    Handler otherValue;

    KeyRefPair<int, Handler> original(&key, &value);
    // The copying constructor takes a pointer to the other pair, not a reference.
    KeyRefPair<int, Handler> copy(&original);
    EXPECT_EQ(copy.getKey(), &key);
    EXPECT_EQ(copy.getValue(), &value);

    copy.setKey(&otherKey);
    copy.setValue(&otherValue);
    const KeyRefPair<int, Handler>& constCopy = copy;
    EXPECT_EQ(constCopy.getKey(), &otherKey);
    EXPECT_EQ(constCopy.getValue(), &otherValue);
    EXPECT_EQ(original.getKey(), &key);

    // With a void key type, a pointer to any object type can be stored without a cast.
    KeyRefPair<void, Handler> userData;
    userData.setKey(&key);
    userData.setValue(&value);
    EXPECT_EQ(userData.getKey(), static_cast<void*>(&key));
    EXPECT_EQ(userData.getValue(), &value);
}

} // namespace
