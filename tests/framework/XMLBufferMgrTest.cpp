/*
 * Tests the pool that lends character buffers and takes them back. A bid hands out the idle buffer
 * in the lowest slot, emptied and marked in use; a release only clears that mark, so the storage
 * and even the text survive until the next bid. The pool holds at most 32 buffers and throws when
 * all are lent, or when it is handed a buffer it does not own.
 */
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLBufferMgr.hpp>
#include <tolvar/util/RuntimeException.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace tolvar::test {
namespace {

class XMLBufferMgrTest : public LibraryFixture {
protected:
    RecordingMemoryManager mm;
};

TEST_F(XMLBufferMgrTest, LendsThirtyTwoBuffersAndRefusesTheNext)
{
    XMLBufferMgr pool(&mm);
    std::vector<XMLBuffer*> lent;
    for (int i = 0; i < 32; ++i) {
        XMLBuffer& buf = pool.bidOnBuffer();
        EXPECT_TRUE(buf.inUse());
        EXPECT_TRUE(buf.empty());
        lent.push_back(&buf);
    }
    // A set drops repeats, so a size of 32 proves that no buffer was lent twice.
    EXPECT_EQ(std::set<XMLBuffer*>(lent.begin(), lent.end()).size(), 32u);

    ThrownInfo info;
    EXPECT_TRUE(throwsCode<RuntimeException>(
        [&] { pool.bidOnBuffer(); }, XMLExcepts::BufferManagerCannotProvideAnyMore, &info));
    EXPECT_EQ(info.message, u"The buffer manager cannot provide any more buffers");
    EXPECT_EQ(info.srcFile, "framework/XMLBufferMgr");

    // The released buffer comes back, emptied, and the others stay lent.
    lent[7]->append(XStr(u"left over"));
    pool.releaseBuffer(*lent[7]);
    EXPECT_FALSE(lent[7]->inUse());
    // All the other slots are still lent, so the bid can only find slot 7.
    XMLBuffer& again = pool.bidOnBuffer();
    EXPECT_EQ(&again, lent[7]);
    EXPECT_TRUE(again.empty());
    EXPECT_TRUE(again.inUse());
}

TEST_F(XMLBufferMgrTest, TheLowestIdleSlotIsLentFirstAndBuffersAreReused)
{
    XMLBufferMgr pool(&mm);
    XMLBuffer& first = pool.bidOnBuffer();
    XMLBuffer& second = pool.bidOnBuffer();
    XMLBuffer& third = pool.bidOnBuffer();
    // The third buffer is released before the first, yet the first is lent again first: slot order
    // decides, not the order of release.
    pool.releaseBuffer(third);
    pool.releaseBuffer(first);
    EXPECT_EQ(&pool.bidOnBuffer(), &first);
    EXPECT_EQ(&pool.bidOnBuffer(), &third);
    pool.releaseBuffer(second);

    // The second buffer is now the only idle one already created, and the loop borrows and returns
    // it 100 times without asking for memory.
    const std::size_t blocks = mm.allocations();
    for (int i = 0; i < 100; ++i)
        pool.releaseBuffer(pool.bidOnBuffer());
    EXPECT_EQ(mm.allocations(), blocks);

    // A released buffer keeps its text until it is lent again.
    XMLBuffer& kept = pool.bidOnBuffer();
    kept.set(XStr(u"still here"));
    pool.releaseBuffer(kept);
    EXPECT_EQ(u16(kept.terminatedText()), u"still here");
}

TEST_F(XMLBufferMgrTest, NewBuffersHaveCapacity1023FromThePoolsManager)
{
    XMLBufferMgr pool(&mm);
    mm.clearSizes();
    pool.bidOnBuffer();
    // 1023 characters plus one unit for the terminator make 1024.
    EXPECT_TRUE(mm.asked(1024 * sizeof(XMLCh)));
}

TEST_F(XMLBufferMgrTest, ReleasingAForeignBufferFails)
{
    XMLBufferMgr pool(&mm);
    XMLBufferMgr other(&mm);
    XMLBuffer outside(8, &mm);
    XMLBuffer& fromOther = other.bidOnBuffer();
    pool.bidOnBuffer();
    // One buffer belongs to no pool and the other is lent by a different pool; the in-use flag
    // alone cannot tell the latter from the pool's own.
    for (XMLBuffer* const foreign : { &outside, &fromOther }) {
        ThrownInfo info;
        EXPECT_TRUE(throwsCode<RuntimeException>(
            [&] { pool.releaseBuffer(*foreign); }, XMLExcepts::PassedBufferNotFoundManagersPool, &info));
        EXPECT_EQ(info.message, u"The passed buffer was not found in this manager's pool");
    }
    // The failed release must leave the buffer's flag alone, as its real pool still has it lent.
    EXPECT_TRUE(fromOther.inUse());
}

TEST_F(XMLBufferMgrTest, DestroyingThePoolFreesEveryBuffer)
{
    {
        XMLBufferMgr pool(&mm);
        // 3000 characters outgrow the initial 1023, so the pool must free replaced storage, not
        // just what it first allocated.
        for (int i = 0; i < 5; ++i)
            pool.bidOnBuffer().append(XStr(std::u16string(3000, u'w').c_str()));
        // A sixth buffer is idle at destruction while five are still lent, so both states are
        // covered.
        pool.releaseBuffer(pool.bidOnBuffer());
    }
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
