/*
 * Checks the guard that sets a flag for a scope and, on normal exit or exception, puts back the
 * value seen at construction unless it was released.
 */
#include <tolvar/util/FlagJanitor.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

using tolvar::FlagJanitor;

namespace {

TEST(FlagJanitorTest, SetsTheFlagForTheScopeAndRestoresIt)
{
    int flag = 0;
    {
        FlagJanitor<int> jan(&flag, 1);
        EXPECT_EQ(flag, 1);
    }
    EXPECT_EQ(flag, 0);
}

TEST(FlagJanitorTest, RestoresTheValueSeenAtConstruction)
{
    int flag = 5;
    {
        FlagJanitor<int> jan(&flag, 1);
        // The janitor writes back the saved 5, so this 9 is lost.
        flag = 9;
    }
    EXPECT_EQ(flag, 5);
}

TEST(FlagJanitorTest, RestoresWhenAnExceptionLeavesTheScope)
{
    int flag = 0;
    EXPECT_THROW(
        {
            FlagJanitor<int> jan(&flag, 1);
            throw std::runtime_error("leave");
        },
        std::runtime_error);
    EXPECT_EQ(flag, 0);
}

TEST(FlagJanitorTest, ReleasedJanitorLeavesTheFlagAsItIs)
{
    int flag = 0;
    {
        FlagJanitor<int> jan(&flag, 1);
        flag = 3;
        jan.release();
    }
    EXPECT_EQ(flag, 3);
}

TEST(FlagJanitorTest, NullFlagDoesNothing)
{
    // Constructor, release and destructor must all cope without a flag to write to.
    FlagJanitor<int> jan(nullptr, 1);
    jan.release();
}

} // namespace
