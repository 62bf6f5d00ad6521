/*
 * Checks a key and value pair that keeps its own copies of both texts in buffers from a given
 * memory manager. A buffer is reused while the new text fits and replaced when it does not. The
 * recording manager shows the sizes asked for and the blocks still held.
 */
#include <tolvar/util/KVStringPair.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <new>

namespace tolvar::test {
namespace {

class KVStringPairTest : public LibraryFixture {
protected:
    RecordingMemoryManager mm;
};

TEST_F(KVStringPairTest, BuffersAreReplacedOnlyWhenTheTextDoesNotFit)
{
    KVStringPair pair(&mm);
    EXPECT_EQ(pair.getKey(), nullptr);

    pair.setKey(XStr("abc"));
    // Three characters and the terminator make four units.
    EXPECT_EQ(mm.sizes(), std::vector<std::size_t> {4 * sizeof(XMLCh)});
    pair.setKey(XStr("xyz"));
    EXPECT_EQ(mm.allocations(), 1u);
    EXPECT_EQ(u16(pair.getKey()), u"xyz");
    pair.setKey(XStr("abcd"));
    EXPECT_EQ(mm.sizes().back(), 5 * sizeof(XMLCh));
    // The four-unit buffer was given back when the five-unit one replaced it.
    EXPECT_EQ(mm.liveBlocks(), 1u);

    pair.set(XStr("name"), XStr("value"));
    EXPECT_EQ(u16(pair.getKey()), u"name");
    EXPECT_EQ(u16(pair.getValue()), u"value");
}

TEST_F(KVStringPairTest, NullTextsAreStoredAsEmptyOnes)
{
    const KVStringPair pair(nullptr, nullptr, &mm);
    ASSERT_NE(pair.getKey(), nullptr);
    ASSERT_NE(pair.getValue(), nullptr);
    EXPECT_EQ(u16(pair.getKey()), u"");
    EXPECT_EQ(u16(pair.getValue()), u"");

    const KVStringPair unset(&mm);
    // The source has no buffers yet, and the copy still ends up with empty texts instead of null
    // pointers.
    const KVStringPair copy(unset);
    EXPECT_EQ(u16(copy.getKey()), u"");
    EXPECT_EQ(u16(copy.getValue()), u"");

    const KVStringPair source(XStr("k"), XStr("v"), &mm);
    const KVStringPair copied(source);
    EXPECT_EQ(u16(copied.getKey()), u"k");
    EXPECT_NE(copied.getKey(), source.getKey());
}

TEST_F(KVStringPairTest, ATailOfItsOwnTextCanBeSetInPlace)
{
    KVStringPair pair(XStr("  key"), XStr("   a value of some length"), &mm);
    // Source and target overlap in one buffer, so the text must be moved without being overwritten
    // or freed first.
    pair.setKey(pair.getKey() + 2);
    pair.setValue(pair.getValue() + 3);
    EXPECT_EQ(u16(pair.getKey()), u"key");
    EXPECT_EQ(u16(pair.getValue()), u"a value of some length");
    // Both allocations come from the constructor.
    EXPECT_EQ(mm.allocations(), 2u);
}

TEST_F(KVStringPairTest, AFailingConstructorGivesBackWhatItTook)
{
    // One allocation succeeds and the second fails, so a buffer is already held when the
    // constructor throws.
    mm.failAfter(1);
    EXPECT_THROW(KVStringPair(XStr("key"), XStr("value"), &mm), std::bad_alloc);
    mm.failAfter(-1);
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
