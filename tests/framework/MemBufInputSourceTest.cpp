/*
 * Checks how streams made from a memory buffer relate to the caller's bytes and to one another.
 * The source refers to the bytes it was given; by default a stream takes its own copy when it is
 * made, and with copying off it reads the caller's bytes directly. Ownership of the buffer is a
 * separate choice, made by the flag after the id in the constructor.
 */
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/util/BinInputStream.hpp>
#include <tolvar/util/Janitor.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/StreamBytes.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tolvar::test {
namespace {

class MemBufInputSourceTest : public LibraryFixture {
protected:
    RecordingMemoryManager mm;
};

TEST_F(MemBufInputSourceTest, EachStreamReadsTheBytesOnItsOwn)
{
    XMLByte bytes[] = { '<', 'a', '>', 'x', 'y', 'z', '<', '/', 'a', '>' };
    // The flag is false because the array lives on the stack and must not be freed by the source.
    const MemBufInputSource source(bytes, sizeof(bytes), "buffer-1", false, &mm);
    EXPECT_EQ(u16(source.getSystemId()), u"buffer-1");
    EXPECT_TRUE(source.getIssueFatalErrorIfNotFound());

    BinInputStream* const first = source.makeStream();
    Janitor<BinInputStream> janFirst(first);
    BinInputStream* const second = source.makeStream();
    Janitor<BinInputStream> janSecond(second);
    ASSERT_NE(first, second);

    XMLByte head[3];
    // Moves the first stream past "<a>"; the second must still stand at 0 and later read all ten
    // bytes.
    ASSERT_EQ(first->readBytes(head, 3), 3u);
    EXPECT_EQ(second->curPos(), 0u);
    EXPECT_EQ(readAll(*second), "<a>xyz</a>");
    EXPECT_EQ(readAll(*first), "xyz</a>");

    // Copying streams do not see later changes to the bytes.
    bytes[1] = 'b';
    // The source kept no copy of its own, so a stream made after the change reads the new byte.
    BinInputStream* const third = source.makeStream();
    Janitor<BinInputStream> janThird(third);
    EXPECT_EQ(readAll(*third), "<b>xyz</a>");
}

TEST_F(MemBufInputSourceTest, WithoutCopyingStreamsReadTheBytesInPlace)
{
    XMLByte bytes[] = { 'a', 'b', 'c', 'd' };
    MemBufInputSource source(bytes, sizeof(bytes), XStr(u"id").get(), false, &mm);
    source.setCopyBufToStream(false);
    const std::size_t before = mm.allocations();
    BinInputStream* const stream = source.makeStream();
    Janitor<BinInputStream> janStream(stream);
    // One allocation is accepted for making the stream; a copy of the bytes would need another.
    EXPECT_EQ(mm.allocations(), before + 1);
    // Changed after the stream was made and still seen by it, so the array has to outlive the
    // stream.
    bytes[0] = 'z';
    EXPECT_EQ(readAll(*stream), "zbcd");
    EXPECT_EQ(u16(source.getSystemId()), u"id");
}

TEST_F(MemBufInputSourceTest, AnAdoptedBufferIsFreedWithTheSource)
{
    // Handed over by the true flag below, so the test must not delete it itself.
    XMLByte* const bytes = new XMLByte[5];
    std::memcpy(bytes, "hello", 5);
    {
        const MemBufInputSource source(bytes, 5, "adopted", true, &mm);
        BinInputStream* const stream = source.makeStream();
        // Declared after the source, so the stream is destroyed before the adopted buffer goes.
        Janitor<BinInputStream> janStream(stream);
        EXPECT_EQ(readAll(*stream), "hello");
    }
    EXPECT_EQ(mm.liveBlocks(), 0u);

    // A null buffer of length 0 still gives a stream, one that is at its end from the start.
    const MemBufInputSource empty(nullptr, 0, "empty", false, &mm);
    BinInputStream* const stream = empty.makeStream();
    Janitor<BinInputStream> janStream(stream);
    EXPECT_EQ(readAll(*stream), "");
}

} // namespace
} // namespace tolvar::test
