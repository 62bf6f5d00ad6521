/*
 * Checks the stream that reads from a memory buffer under its three ownership options: adopt, copy
 * and borrow. Reading must behave the same under each, while the counting manager shows who frees
 * the buffer. An adopted buffer goes back to the manager with the stream, a copy is the stream's
 * own block, and a borrowed one is never touched. Inner scopes end the stream's life before the
 * blocks are counted.
 */
#include <tolvar/util/BinMemInputStream.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace tolvar;
using tolvar::test::CountingMemoryManager;

namespace {

class BinMemInputStreamTest : public tolvar::test::LibraryFixture {
protected:
    CountingMemoryManager fManager;
};

// Reads of 4 over 10 bytes give 4, 4, 2, then nothing, whatever the option.
TEST_F(BinMemInputStreamTest, ReadsHandOutTheBufferInOrder)
{
    const BinMemInputStream::BufOpts options[] = {
        BinMemInputStream::AdoptBuffer, BinMemInputStream::CopyBuffer, BinMemInputStream::BorrowBuffer };
    for (BinMemInputStream::BufOpts option : options) {
        // Taken from the manager the stream is given, because an adopting stream returns the
        // buffer there.
        XMLByte* buffer = static_cast<XMLByte*>(fManager.allocate(10));
        std::memcpy(buffer, "0123456789", 10);
        {
            BinMemInputStream stream(buffer, 10, option, &fManager);
            const unsigned int expectedCounts[] = { 4, 4, 2, 0, 0 };
            const unsigned int expectedPositions[] = { 4, 8, 10, 10, 10 };
            std::string read;
            for (unsigned int i = 0; i < 5; ++i) {
                XMLByte chunk[4];
                const unsigned int count = stream.readBytes(chunk, 4);
                EXPECT_EQ(count, expectedCounts[i]) << option << ' ' << i;
                EXPECT_EQ(stream.curPos(), expectedPositions[i]) << option << ' ' << i;
                read.append(reinterpret_cast<const char*>(chunk), count);
            }
            EXPECT_EQ(read, "0123456789") << option;
        }
        // The adopting stream has already released the buffer, so freeing it here would be a
        // second release. In the other two cases it is still the test's own.
        if (option != BinMemInputStream::AdoptBuffer)
            fManager.deallocate(buffer);
        EXPECT_EQ(fManager.liveBlocks(), 0u) << option;
    }
}

TEST_F(BinMemInputStreamTest, ReadLargerThanTheRest)
{
    const XMLByte data[] = { 'a', 'b', 'c' };
    BinMemInputStream stream(data, 3, BinMemInputStream::BorrowBuffer, &fManager);
    XMLByte chunk[16];
    EXPECT_EQ(stream.readBytes(chunk, 2), 2u);
    // Sixteen bytes are asked for but only one is left, so the count is 1 and just chunk[0] is
    // written.
    EXPECT_EQ(stream.readBytes(chunk, 16), 1u);
    EXPECT_EQ(chunk[0], 'c');
    EXPECT_EQ(stream.readBytes(chunk, 0), 0u);
    EXPECT_EQ(stream.curPos(), 3u);
}

TEST_F(BinMemInputStreamTest, EmptyBufferEndsAtOnce)
{
    const XMLByte data[] = { 'x' };
    // A size of zero is valid even when the pointer is not null, and the first read already
    // reports the end.
    BinMemInputStream stream(data, 0, BinMemInputStream::CopyBuffer, &fManager);
    XMLByte chunk[4];
    EXPECT_EQ(stream.readBytes(chunk, 4), 0u);
    EXPECT_EQ(stream.curPos(), 0u);
}

TEST_F(BinMemInputStreamTest, BorrowedBufferStaysTheCallers)
{
    XMLByte data[] = { '1', '2', '3' };
    {
        BinMemInputStream stream(data, 3, BinMemInputStream::BorrowBuffer, &fManager);
        XMLByte chunk[3];
        stream.readBytes(chunk, 3);
    }
    // The data is on the stack and never came from the manager, so even one deallocation would
    // mean the stream tried to free it.
    EXPECT_EQ(fManager.deallocations(), 0u);
    EXPECT_EQ(std::memcmp(data, "123", 3), 0);
}

TEST_F(BinMemInputStreamTest, AdoptedBufferGoesBackOnce)
{
    XMLByte* buffer = static_cast<XMLByte*>(fManager.allocate(3));
    std::memcpy(buffer, "abc", 3);
    {
        BinMemInputStream stream(buffer, 3, BinMemInputStream::AdoptBuffer, &fManager);
        // The buffer must last as long as the stream, so nothing may be given back before the
        // scope ends.
        EXPECT_EQ(fManager.deallocations(), 0u);
    }
    EXPECT_EQ(fManager.deallocations(), 1u);
    EXPECT_FALSE(fManager.owns(buffer));
}

TEST_F(BinMemInputStreamTest, CopiedBufferIgnoresLaterChanges)
{
    XMLByte data[] = { 'a', 'b', 'c' };
    BinMemInputStream stream(data, 3, BinMemInputStream::CopyBuffer, &fManager);
    // The stream is on the stack, so the single live block is its private copy.
    EXPECT_EQ(fManager.liveBlocks(), 1u);
    // Changed after construction but before the first read, which shows that the copy is made at
    // once and not on demand.
    data[0] = 'X';
    XMLByte chunk[3];
    ASSERT_EQ(stream.readBytes(chunk, 3), 3u);
    EXPECT_EQ(std::memcmp(chunk, "abc", 3), 0);
}

TEST_F(BinMemInputStreamTest, StreamsAreDeletedThroughTheBase)
{
    const XMLByte data[] = { 'a' };
    BinInputStream* stream
        = new (&fManager) BinMemInputStream(data, 1, BinMemInputStream::CopyBuffer, &fManager);
    // One block is the stream object, the other its copy of the data. Deleting through the base
    // pointer must return both.
    EXPECT_EQ(fManager.liveBlocks(), 2u);
    delete stream;
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

} // namespace
