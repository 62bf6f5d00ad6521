/*
 * Checks a pool that maps strings to small consecutive ids and back again. Adding a string yields
 * its existing id or the next free one, starting at 1, which leaves 0 to mean "not found". The
 * memory manager records the requests it gets, and that is how the tests see when the id map grows
 * and whether a lookup allocates.
 */
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/StringPool.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/TestStrings.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

const char* const kPoolSource = "util/StringPool";

class StringPoolTest : public LibraryFixture {
protected:
    RecordingMemoryManager mm;
};

TEST_F(StringPoolTest, HandsOutIdsFromOneAndFindsStringsAgain)
{
    XMLStringPool pool(109, &mm);
    // A failed lookup returns 0 and must not add the string; otherwise the ids that follow would
    // still look right but the lookup would have had a side effect.
    EXPECT_EQ(pool.getId(XStr("a")), 0u);
    EXPECT_EQ(pool.addOrFind(XStr("a")), 1u);
    EXPECT_EQ(pool.addOrFind(XStr("b")), 2u);
    EXPECT_EQ(pool.addOrFind(XStr("a")), 1u);
    EXPECT_EQ(pool.getId(XStr("b")), 2u);
    EXPECT_EQ(u16(pool.getValueForId(2)), u"b");
    EXPECT_TRUE(pool.exists(XStr("a")));
    EXPECT_FALSE(pool.exists(XStr("c")));
    EXPECT_TRUE(pool.exists(2u));
    EXPECT_FALSE(pool.exists(3u));
    EXPECT_FALSE(pool.exists(0u));
    for (unsigned int id : {0u, 3u}) {
        EXPECT_TRUE(throwsXML<IllegalArgumentException>(
            [&] { pool.getValueForId(id); }, XMLExcepts::StringPoolIdNotLegal, kPoolSource));
    }

    // The pool keeps its own copy.
    XStr text("http://tolvar.org/ns");
    const unsigned int id = pool.addOrFind(text);
    text.data()[0] = 'X';
    EXPECT_EQ(u16(pool.getValueForId(id)), u"http://tolvar.org/ns");
}

TEST_F(StringPoolTest, NullAndEmptyShareAnId)
{
    XMLStringPool pool(29, &mm);
    const unsigned int empty = pool.addOrFind(XStr(""));
    EXPECT_EQ(pool.addOrFind(nullptr), empty);
    EXPECT_EQ(pool.getId(nullptr), empty);
}

// Slot 0 of the map goes unused because ids start at 1, so 64 slots hold 63 strings and string 64
// forces the move to 96. The same rule gives 144 slots at string 96 and 216 at string 144.
TEST_F(StringPoolTest, TheIdMapGrowsByHalfOnceEverySlotIsTaken)
{
    XMLStringPool pool(109, &mm);
    struct Step {
        unsigned int stringNumber;
        unsigned int newSlots;
    };
    unsigned int added = 0;
    for (const Step step : {Step {64, 96}, Step {96, 144}, Step {144, 216}}) {
        // Stops one string short of the step, for example at 63 added when the step is 64, so that
        // the next add is the one that must grow the map.
        while (added + 1 < step.stringNumber) {
            ++added;
            pool.addOrFind(XStr(("s" + std::to_string(added)).c_str()));
        }
        EXPECT_FALSE(mm.asked(step.newSlots * sizeof(void*))) << "before string " << step.stringNumber;
        ++added;
        EXPECT_EQ(pool.addOrFind(XStr(("s" + std::to_string(added)).c_str())), added);
        EXPECT_TRUE(mm.asked(step.newSlots * sizeof(void*))) << "at string " << step.stringNumber;
    }
    // Growth must carry over the old entries, so each id handed out so far is looked up again.
    for (unsigned int id = 1; id <= added; ++id)
        ASSERT_EQ(u16(pool.getValueForId(id)), u16(XStr(("s" + std::to_string(id)).c_str())));
}

TEST_F(StringPoolTest, FlushAllStartsAgainFromOne)
{
    {
        XMLStringPool pool(3, &mm);
        pool.addOrFind(XStr("a"));
        pool.addOrFind(XStr("b"));
        pool.flushAll();
        EXPECT_FALSE(pool.exists(XStr("a")));
        EXPECT_EQ(pool.addOrFind(XStr("b")), 1u);
        // Id 2 belonged to "b" before the flush; only one string has been added since, so 2 is out
        // of range again.
        EXPECT_TRUE(throwsXML<IllegalArgumentException>(
            [&] { pool.getValueForId(2); }, XMLExcepts::StringPoolIdNotLegal, kPoolSource));
    }
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(StringPoolTest, LookingUpAKnownStringAllocatesNothing)
{
    XMLStringPool pool(109, &mm);
    for (int i = 0; i < 200; ++i)
        pool.addOrFind(XStr(("name" + std::to_string(i)).c_str()));
    // The loop counts from 0 while ids count from 1, so "name150" has id 151. The string is built
    // before the count is read, to keep its own setup out of the comparison.
    XStr known("name150");
    const std::size_t before = mm.allocations();
    EXPECT_EQ(pool.addOrFind(known), 151u);
    EXPECT_EQ(pool.getId(known), 151u);
    EXPECT_EQ(mm.allocations(), before);
}

} // namespace
} // namespace tolvar::test
