/*
 * Tests the bit set that stands for a set of DFA positions, together with the hasher that lets
 * such sets serve as table keys. A set of up to 64 positions lives inside the object, while a
 * larger one keeps its bits in bytes taken from the memory manager. Most tests therefore repeat
 * the same steps with sizes on both sides of that limit.
 */
#include <tolvar/validators/common/CMStateSet.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/validators/common/CMStateSetHasher.hpp>

#include "support/ExpectXMLException.hpp"
#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tolvar::test {
namespace {

class CMStateSetTest : public LibraryFixture {
protected:
    RecordingMemoryManager mm;
};

TEST_F(CMStateSetTest, SixtyFourPositionsAllocateNothingAndSixtyFiveNineBytes)
{
    {
        CMStateSet words(64, &mm);
        words.setBit(63);
        words.setBit(0);
        EXPECT_EQ(mm.allocations(), 0u);
        CMStateSet copy(words);
        EXPECT_EQ(mm.allocations(), 0u);
        EXPECT_TRUE(copy == words);
    }
    {
        // One position more than fits in the object: 65 bits need nine bytes, as eight hold only
        // 64.
        CMStateSet bytes(65, &mm);
        EXPECT_EQ(mm.allocations(), 1u);
        EXPECT_EQ(mm.lastSize(), 9u);
        bytes.setBit(64);
        EXPECT_TRUE(bytes.getBit(64));
    }
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

TEST_F(CMStateSetTest, BitsAtAndPastTheEnd)
{
    // The sizes lie around the ends of a 32-bit word and of the 64-bit limit, where an index
    // calculation is most easily off by one. The last valid index is always bits - 1.
    for (const unsigned int bits : { 1u, 31u, 32u, 33u, 64u, 65u, 200u }) {
        CMStateSet set(bits, &mm);
        EXPECT_FALSE(set.getBit(bits - 1));
        set.setBit(bits - 1);
        EXPECT_TRUE(set.getBit(bits - 1)) << bits;
        EXPECT_FALSE(set.isEmpty());
        EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
            [&] { set.getBit(bits); }, XMLExcepts::BitIndexBeyondSetSize));
        EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
            [&] { set.setBit(bits); }, XMLExcepts::BitIndexBeyondSetSize));
        set.zeroBits();
        EXPECT_TRUE(set.isEmpty());
    }
    ThrownInfo info;
    CMStateSet set(8, &mm);
    EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>([&] { set.getBit(8); }, XMLExcepts::BitIndexBeyondSetSize,
        &info));
    EXPECT_EQ(info.message, u"The bit index was beyond the set size");
}

TEST_F(CMStateSetTest, UnionAssignmentAndEqualityInBothForms)
{
    // 40 positions use the words in the object and 130 use bytes. Bit 35 falls past the first 32
    // bits and is set on both sides, so the union also has an overlap.
    for (const unsigned int bits : { 40u, 130u }) {
        CMStateSet one(bits, &mm);
        CMStateSet two(bits, &mm);
        one.setBit(1);
        one.setBit(35);
        two.setBit(35);
        two.setBit(bits - 1);
        EXPECT_FALSE(one == two);
        one |= two;
        EXPECT_TRUE(one.getBit(1) && one.getBit(35) && one.getBit(bits - 1));
        two = one;
        EXPECT_TRUE(one == two);
        EXPECT_FALSE(one != two);
        // Self-assignment must keep the contents; the comparison with the equal set shows that it
        // does.
        two = two;
        EXPECT_TRUE(one == two);
    }
}

TEST_F(CMStateSetTest, SetsOfDifferentSizesNeitherMixNorCompareEqual)
{
    CMStateSet small(64, &mm);
    CMStateSet large(65, &mm);
    // Both sets are empty, so only their sizes can make them differ.
    EXPECT_FALSE(small == large);
    EXPECT_FALSE(large == small);
    ThrownInfo info;
    // Assignment never resizes the target; it throws instead.
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { small = large; }, XMLExcepts::BitSetsNotSameSize, &info));
    EXPECT_EQ(info.message, u"The bit sets are not of the same size");
    // A union of other sizes would read past the smaller set.
    EXPECT_TRUE(throwsCode<RuntimeException>([&] { large |= small; }, XMLExcepts::BitSetsNotSameSize));
}

TEST_F(CMStateSetTest, TheHasherFollowsTheSetContents)
{
    CMStateSetHasher hasher;
    CMStateSet words(64, &mm);
    words.setBit(3);
    words.setBit(33);
    // bits2 * 31 + bits1
    EXPECT_EQ(hasher.getHashVal(&words, 1000003u), (2u * 31u + 8u) % 1000003u);

    CMStateSet one(65, &mm);
    CMStateSet two(65, &mm);
    for (const unsigned int bit : { 0u, 9u, 64u }) {
        one.setBit(bit);
        two.setBit(bit);
    }
    EXPECT_TRUE(hasher.equals(&one, &two));
    // Equal sets must hash alike, or a lookup would miss a stored state set.
    EXPECT_EQ(hasher.getHashVal(&one, 97), hasher.getHashVal(&two, 97));
    // The bytes from the last: h = h * 31 + byte.
    unsigned int expected = 0;
    // Bit 64 is the 1 in byte 8, bit 9 the 2 in byte 1 and bit 0 the 1 in byte 0. The product
    // passes 32 bits and wraps, as unsigned arithmetic defines.
    for (const unsigned int byte : { 1u, 0u, 0u, 0u, 0u, 0u, 0u, 2u, 1u })
        expected = expected * 31u + byte;
    EXPECT_EQ(hasher.getHashVal(&one, 0xFFFFFFFFu), expected % 0xFFFFFFFFu);
    two.setBit(10);
    EXPECT_FALSE(hasher.equals(&one, &two));
    EXPECT_FALSE(hasher.equals(&words, &one));
}

TEST_F(CMStateSetTest, NextSetBitWalksTheMembersInOrder)
{
    for (const unsigned int bits : { 64u, 1000u }) {
        CMStateSet set(bits, &mm);
        // The members sit on both sides of byte and word ends; 200 and 999, added for the larger
        // set, leave long empty stretches to cross.
        const std::vector<unsigned int> members { 0, 7, 8, 31, 32, 63 };
        std::vector<unsigned int> wanted = members;
        if (bits > 64)
            wanted.insert(wanted.end(), { 64u, 200u, 999u });
        for (const unsigned int bit : wanted)
            set.setBit(bit);
        std::vector<unsigned int> walked;
        // The search includes its start index, hence bit + 1. When nothing is left it returns the
        // bit count, which ends the loop: after 63 in the small set, nextSetBit(64) gives 64.
        for (unsigned int bit = set.nextSetBit(0); bit < bits; bit = set.nextSetBit(bit + 1))
            walked.push_back(bit);
        EXPECT_EQ(walked, wanted) << bits;
        EXPECT_EQ(set.nextSetBit(bits), bits);
    }
}

} // namespace
} // namespace tolvar::test
