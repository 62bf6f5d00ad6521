/*
 * Checks the growing memory buffer that collects output: its contents, its terminator and the
 * exact sizes it asks of the memory manager. A write that would reach the capacity makes the
 * buffer grow to twice the needed length, plus four bytes for the terminator. The recorded sizes
 * make each growth visible, and the manager can be told to fail, to show that the old content
 * survives.
 */
#include <tolvar/framework/MemBufFormatTarget.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

class MemBufFormatTargetTest : public LibraryFixture {
protected:
    // Uses the length and not the terminator, so zero bytes within the content would count as
    // well.
    static std::string content(const MemBufFormatTarget& target)
    {
        return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLength());
    }

    static void write(MemBufFormatTarget& target, const std::string& bytes)
    {
        target.writeChars(reinterpret_cast<const XMLByte*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
            nullptr);
    }

    RecordingMemoryManager mm;
};

TEST_F(MemBufFormatTargetTest, GrowsToTwiceWhatItMustHoldAndTerminatesTheContent)
{
    MemBufFormatTarget target(1023, &mm);
    // The capacity of 1023 plus the four terminator bytes.
    EXPECT_TRUE(mm.asked(1027));
    std::string bytes(3000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    write(target, bytes);
    // Twice the 3000 bytes to hold, plus four. The single live block afterwards shows that the
    // first buffer was given back.
    EXPECT_TRUE(mm.asked(6004));
    EXPECT_EQ(mm.liveBlocks(), 1u);
    ASSERT_EQ(target.getLength(), 3000u);
    const XMLByte* const raw = target.getRawBuffer();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw), 3000), bytes);
    // All four bytes after the content must be zero, wherever in the capacity it ends.
    for (int i = 3000; i < 3004; ++i)
        EXPECT_EQ(raw[i], 0) << i;
}

// Growth starts as soon as the content would fill the capacity exactly, and
// keeps what was written before.
TEST_F(MemBufFormatTargetTest, AWriteThatFillsTheRoomExactlyGrows)
{
    MemBufFormatTarget target(10, &mm);
    // Nine bytes stay below the capacity of 10, so the one recorded size is the constructor's. The
    // tenth byte reaches it, and the new size is 2 * 10 + 4 = 24.
    write(target, "abcdefghi");
    EXPECT_EQ(mm.sizes().size(), 1u);
    write(target, "j");
    ASSERT_EQ(mm.sizes().size(), 2u);
    EXPECT_EQ(mm.sizes().back(), 24u);
    write(target, "");
    EXPECT_EQ(mm.sizes().size(), 2u);
    EXPECT_EQ(content(target), "abcdefghij");
}

TEST_F(MemBufFormatTargetTest, ResetEmptiesButKeepsTheCapacity)
{
    MemBufFormatTarget target(16, &mm);
    // These 34 bytes raise the capacity from 16 to 68. The 35 bytes written after the reset fit
    // without an allocation, which they would not if reset went back to 16.
    write(target, "some bytes here, more than sixteen");
    const std::size_t allocations = mm.allocations();
    target.reset();
    EXPECT_EQ(target.getLength(), 0u);
    const XMLByte* const raw = target.getRawBuffer();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(raw[i], 0);
    write(target, "again, just as many bytes as before");
    EXPECT_EQ(mm.allocations(), allocations);
    EXPECT_EQ(content(target), "again, just as many bytes as before");
    // Flushing keeps the content, which remains available through the raw buffer.
    target.flush();
    EXPECT_EQ(target.getLength(), 35u);
}

TEST_F(MemBufFormatTargetTest, ZeroCapacityStillWorks)
{
    // Even without capacity the terminator bytes are there, so the raw buffer can be read at once,
    // and the first byte written makes it grow.
    MemBufFormatTarget target(0, &mm);
    EXPECT_EQ(target.getLength(), 0u);
    EXPECT_EQ(target.getRawBuffer()[0], 0);
    write(target, "x");
    EXPECT_EQ(content(target), "x");
}

// A size the 32-bit capacity cannot hold is refused before anything is
// copied; a failed allocation leaves the content too.
TEST_F(MemBufFormatTargetTest, GrowthThatCannotBeHeldIsAnAllocationFailure)
{
    MemBufFormatTarget target(8, &mm);
    write(target, "kept");
    const XMLByte small[4] = { 'x', 'y', 'z', 'w' };
    // 4 + 0xFFFFFFFF is 0x100000003, too large for 32 bits. The source array has just four bytes,
    // so a copy must not even start.
    EXPECT_THROW(target.writeChars(small, 0xFFFFFFFFu, nullptr), std::bad_alloc);
    EXPECT_EQ(content(target), "kept");

    // Twice the sum would pass the limit: the buffer asks for the largest
    // capacity instead, here refused by the manager.
    mm.clearSizes();
    mm.failAfter(0);
    // Here the sum, 0x80000004, still fits in 32 bits, but its double does not.
    EXPECT_THROW(target.writeChars(small, 0x80000000u, nullptr), std::bad_alloc);
    ASSERT_EQ(mm.sizes().size(), 1u);
    EXPECT_EQ(mm.sizes()[0], 0xFFFFFFFFu);
    mm.failAfter(-1);
    EXPECT_EQ(content(target), "kept");
    // Five bytes fit the old capacity of 8, so the buffer is still usable after both failures.
    write(target, "!");
    EXPECT_EQ(content(target), "kept!");
}

} // namespace
} // namespace tolvar::test
