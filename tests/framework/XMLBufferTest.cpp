/*
 * Tests the growing character buffer by the sizes of the blocks it requests. There are two growth
 * rules: a single character that finds the buffer full grows it by half, while a block of text
 * that would reach the capacity grows it to twice the length needed. Around these, the tests cover
 * the meaning of a zero count, null text, reuse after clear(), text taken from the buffer itself,
 * and a growth that fails.
 */
#include <tolvar/framework/XMLBuffer.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// The buffer gives no capacity away: it shows in the blocks it asks for,
// one unit more than the capacity.
class XMLBufferTest : public LibraryFixture {
protected:
    static std::size_t units(const std::size_t capacity) { return (capacity + 1) * sizeof(XMLCh); }

    RecordingMemoryManager mm;
};

TEST_F(XMLBufferTest, SingleAppendsGrowByHalfWhenTheBufferIsFull)
{
    XMLBuffer buf(1023, &mm);
    EXPECT_EQ(mm.sizes(), std::vector<std::size_t>({ units(1023) }));
    // 1023 single characters fill the buffer to the brim without a second block.
    for (int i = 0; i < 1023; ++i)
        buf.append(XMLCh('a' + i % 26));
    EXPECT_EQ(mm.sizes().size(), 1u);

    // The buffer is full, so it grows by half: 1023 + 511 = 1534. The old block is freed, which
    // leaves one live.
    buf.append(XMLCh('!'));
    EXPECT_EQ(mm.sizes(), std::vector<std::size_t>({ units(1023), units(1534) }));
    EXPECT_EQ(mm.liveBlocks(), 1u);
    EXPECT_EQ(buf.length(), 1024u);

    // These 511 characters bring the length from 1024 to 1535. The last one finds 1534 taken, and
    // 1534 + 767 gives 2301.
    for (int i = 1024; i < 1535; ++i)
        buf.append(XMLCh('z'));
    EXPECT_EQ(mm.lastSize(), units(2301));

    const std::u16string text = u16(buf.terminatedText());
    ASSERT_EQ(text.size(), 1535u);
    EXPECT_EQ(text[0], u'a');
    EXPECT_EQ(text[1022], XMLCh('a' + 1022 % 26));
    EXPECT_EQ(text[1023], u'!');
}

TEST_F(XMLBufferTest, BlocksThatReachTheCapacityGrowToTwiceTheNeed)
{
    const std::u16string text(1023, u'x');
    {
        XMLBuffer buf(1023, &mm);
        // The text would fit exactly, but a block has to stay below the capacity: 1023 reaches
        // 1023, so the new capacity is 2 * 1023 = 2046.
        buf.set(XStr(text.c_str()));
        EXPECT_EQ(mm.lastSize(), units(2046));
        EXPECT_EQ(buf.length(), 1023u);
    }
    {
        // One short of the capacity still fits.
        mm.clearSizes();
        XMLBuffer buf(1023, &mm);
        buf.set(XStr(text.c_str()), 1022);
        EXPECT_EQ(mm.sizes().size(), 1u);
        // One character passed as a string follows the block rule, not the growth by half: 1022 +
        // 1 reaches 1023 and gives 2046.
        buf.append(XStr(u"y"));
        EXPECT_EQ(mm.lastSize(), units(2046));
        EXPECT_EQ(u16(buf.terminatedText()), std::u16string(1022, u'x') + u"y");
    }
    {
        mm.clearSizes();
        XMLBuffer buf(10, &mm);
        buf.append(XStr(u"abcd"));
        // 4 + 5 = 9 stays below 10 and nothing happens. With 6 the need is 10, which reaches the
        // capacity and doubles to 20.
        buf.insureCapacity(5);
        EXPECT_EQ(mm.sizes().size(), 1u);
        buf.insureCapacity(6);
        EXPECT_EQ(mm.lastSize(), units(20));
        EXPECT_EQ(u16(buf.terminatedText()), u"abcd");
    }
}

TEST_F(XMLBufferTest, CountZeroTakesTheTextToItsTerminator)
{
    XMLBuffer buf(4, &mm);
    buf.set(XStr(u""), 0);
    EXPECT_TRUE(buf.empty());
    EXPECT_EQ(u16(buf.terminatedText()), u"");

    buf.set(XStr(u"hello"), 0);
    EXPECT_EQ(u16(buf.terminatedText()), u"hello");
    // A count other than zero cuts the text, so only the comma and the space are taken.
    buf.append(XStr(u", world!"), 2);
    EXPECT_EQ(u16(buf.terminatedText()), u"hello, ");
    // Null text appends nothing whatever the count says, so the length stays at 5 + 2 = 7.
    buf.append(0, 0);
    buf.append(0, 3);
    EXPECT_EQ(buf.length(), 7u);

    buf.set(XStr(u"abc"), 2);
    EXPECT_EQ(u16(buf.terminatedText()), u"ab");
    // For set(), null still clears the old text, whereas append() leaves it alone.
    buf.set(0);
    EXPECT_TRUE(buf.empty());
}

TEST_F(XMLBufferTest, ClearEmptiesButKeepsTheStorage)
{
    XMLBuffer buf(2, &mm);
    // The six characters outgrow the capacity of 2, so the block count taken next includes the
    // growth. Appending the same text after clear() must not add to it.
    buf.append(XStr(u"abcdef"));
    const std::size_t blocks = mm.sizes().size();
    buf.clear();
    EXPECT_TRUE(buf.empty());
    EXPECT_EQ(u16(buf.terminatedText()), u"");
    buf.append(XStr(u"abcdef"));
    EXPECT_EQ(mm.sizes().size(), blocks);
    EXPECT_FALSE(buf.inUse());
    buf.setInUse(true);
    EXPECT_TRUE(buf.inUse());
}

TEST_F(XMLBufferTest, OwnTextCanBeAppendedAndSetAcrossAGrowth)
{
    XMLBuffer buf(6, &mm);
    buf.set(XStr(u"abcd"));
    // 4 + 4 = 8 passes the capacity of 6, so the storage moves while the argument still points
    // into the old block. That block may be freed only after the copy.
    buf.append(buf.terminatedText());
    EXPECT_EQ(u16(buf.terminatedText()), u"abcdabcd");
    buf.append(buf.terminatedText() + 4, 4);
    EXPECT_EQ(u16(buf.terminatedText()), u"abcdabcdabcd");
    // Source and target overlap within one block: the three characters from index 2 of
    // "abcdabcdabcd" are "cda".
    buf.set(buf.terminatedText() + 2, 3);
    EXPECT_EQ(u16(buf.terminatedText()), u"cda");
    EXPECT_EQ(mm.liveBlocks(), 1u);
}

// Grown by half, capacities 0 and 1 would stay where they are and the next
// character would go past the storage.
TEST_F(XMLBufferTest, TinyCapacitiesStillGrowOneCharacterAtATime)
{
    for (const unsigned int capacity : { 0u, 1u }) {
        XMLBuffer buf(capacity, &mm);
        for (int i = 0; i < 40; ++i)
            buf.append(XMLCh('0' + i % 10));
        EXPECT_EQ(buf.length(), 40u);
        EXPECT_EQ(u16(buf.terminatedText()).substr(0, 12), u"012345678901");
    }
    XMLBuffer zero(0, &mm);
    zero.append(XMLCh('q'));
    // Half of 0 is 0, so the growth has to add at least one character: capacity 0 becomes 1.
    EXPECT_EQ(mm.lastSize(), units(1));
}

TEST_F(XMLBufferTest, StorageComesFromAndGoesBackToItsManager)
{
    {
        // The buffer object is allocated from the manager as well, so delete must give back both
        // the object and its text.
        XMLBuffer* const buf = new (&mm) XMLBuffer(16, &mm);
        buf->append(XStr(std::u16string(100, u'k').c_str()));
        delete buf;
    }
    EXPECT_EQ(mm.liveBlocks(), 0u);
    EXPECT_EQ(mm.allocations(), mm.deallocations());

    // A failed growth leaves the old content in place.
    XMLBuffer buf(4, &mm);
    buf.set(XStr(u"abc"));
    // The next request fails. 3 + 5 = 8 characters do not fit into 4, so the append has to ask for
    // a block and throws before it touches the old one.
    mm.failAfter(0);
    EXPECT_THROW(buf.append(XStr(u"defgh")), std::bad_alloc);
    mm.failAfter(-1);
    EXPECT_EQ(u16(buf.terminatedText()), u"abc");
}

} // namespace
} // namespace tolvar::test
