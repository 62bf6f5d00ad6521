/*
 * Exercises the store of start and end positions that a match result keeps per group. setNoGroups
 * has to come first, since the position calls throw until it has run. The tests then follow the
 * arrays through reuse, copying and assignment, with counting managers showing where the memory
 * comes from and that it goes back.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/regx/Match.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class MatchTest : public LibraryFixture { };

TEST_F(MatchTest, PositionsNeedGroupsFirst)
{
    Match match;
    EXPECT_EQ(match.getNoGroups(), 0);
    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { match.getStartPos(0); }, XMLExcepts::ResultNotSet, &info));
    EXPECT_EQ(info.message, u"A result is not set.");
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { match.setEndPos(0, 1); }, XMLExcepts::ResultNotSet));

    match.setNoGroups(2);
    // -1 marks a position that has not been set, which keeps it apart from a match at index 0.
    // With two groups the legal indexes are 0 and 1.
    EXPECT_EQ(match.getStartPos(1), -1);
    EXPECT_EQ(match.getEndPos(1), -1);
    EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
        [&] { match.getStartPos(2); }, XMLExcepts::IndexBeyondArrayBounds, &info));
    EXPECT_EQ(info.message, u"The index is beyond the array bounds ");
    EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
        [&] { match.setStartPos(-1, 0); }, XMLExcepts::IndexBeyondArrayBounds));
}

TEST_F(MatchTest, ArraysAreReusedAndCopied)
{
    CountingMemoryManager manager;
    {
        Match match(&manager);
        match.setNoGroups(3);
        match.setStartPos(2, 5);
        match.setEndPos(2, 7);
        const std::size_t made = manager.allocations();
        // Fewer groups reuse the arrays, and every position is cleared.
        match.setNoGroups(2);
        EXPECT_EQ(manager.allocations(), made);
        EXPECT_EQ(match.getNoGroups(), 2);
        EXPECT_EQ(match.getStartPos(1), -1);
        match.setStartPos(1, 4);

        Match copy(match);
        EXPECT_EQ(copy.getNoGroups(), 2);
        EXPECT_EQ(copy.getStartPos(1), 4);

        CountingMemoryManager other;
        Match assigned(&other);
        assigned.setNoGroups(5);
        // The arrays for five groups go back to other, and the new ones do not come from it, since
        // its count is 0 afterwards.
        assigned = match;
        EXPECT_EQ(other.liveBlocks(), 0u);
        EXPECT_EQ(assigned.getNoGroups(), 2);
        EXPECT_EQ(assigned.getStartPos(1), 4);
        // Self-assignment must not release the arrays it is about to read.
        assigned = assigned;
        EXPECT_EQ(assigned.getStartPos(1), 4);
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
