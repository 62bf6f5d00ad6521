/*
 * Checks a bit set that stores its bits in units of 32 and grows on demand. Writing past the end,
 * whether setting or clearing, enlarges the set to whole units, while reading past the end just
 * answers false. The combining, comparing and hashing tests depend on that unit count as much as
 * on the bits. The counting manager shows that growth replaces the old storage, that copies own
 * theirs, and that refused indexes allocate nothing.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/BitSet.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

using namespace tolvar;
using tolvar::test::throwsCode;
using tolvar::test::CountingMemoryManager;

namespace {

class BitSetTest : public tolvar::test::LibraryFixture {
protected:
    CountingMemoryManager fManager;
};

TEST_F(BitSetTest, EmptySetHasNoUnits)
{
    BitSet bits(0, &fManager);
    EXPECT_EQ(bits.size(), 0u);
    EXPECT_FALSE(bits.get(0));
    // With no bits at all, "all set" and "all cleared" both hold.
    EXPECT_TRUE(bits.allAreSet());
    EXPECT_TRUE(bits.allAreCleared());
    EXPECT_EQ(fManager.allocations(), 0u);
}

TEST_F(BitSetTest, SizesGrowInWholeUnits)
{
    // 33 bits need two units, hence 64. Bit 64 is the first of a third unit, giving 96, and bit
    // 200 falls in the seventh, since 200 / 32 is 6, giving 224.
    BitSet bits(33, &fManager);
    EXPECT_EQ(bits.size(), 64u);

    bits.set(64);
    EXPECT_EQ(bits.size(), 96u);
    EXPECT_TRUE(bits.get(64));

    // Clearing a bit past the end grows the set as well.
    bits.clear(200);
    EXPECT_EQ(bits.size(), 224u);
    EXPECT_TRUE(bits.get(64));
    EXPECT_FALSE(bits.get(200));
}

TEST_F(BitSetTest, ReadingPastTheSizeNeitherFindsNorGrows)
{
    BitSet bits(1, &fManager);
    bits.set(5);
    EXPECT_TRUE(bits.get(5));
    EXPECT_FALSE(bits.get(31));
    EXPECT_FALSE(bits.get(32));
    // Reading accepts even the highest index, whereas set and clear refuse it.
    EXPECT_FALSE(bits.get(0xFFFFFFFFu));
    EXPECT_EQ(bits.size(), 32u);

    bits.clear(5);
    EXPECT_FALSE(bits.get(5));
    EXPECT_TRUE(bits.allAreCleared());
}

TEST_F(BitSetTest, GrowingKeepsBitsAndZeroesNewUnits)
{
    BitSet bits(32, &fManager);
    bits.set(0);
    bits.set(31);
    // Growth goes from one unit to four, so units 1 and 2 come into being without being written
    // and have to read as zero.
    bits.set(100);
    EXPECT_TRUE(bits.get(0));
    EXPECT_TRUE(bits.get(31));
    EXPECT_TRUE(bits.get(100));
    for (unsigned int bit = 32; bit < bits.size(); ++bit) {
        if (bit != 100) {
            EXPECT_FALSE(bits.get(bit)) << bit;
        }
    }
    // The block held before the growth must have been released, leaving just the current one.
    EXPECT_EQ(fManager.liveBlocks(), 1u);
}

TEST_F(BitSetTest, AllAreSetAndClearAll)
{
    BitSet bits(64, &fManager);
    for (unsigned int bit = 0; bit < 64; ++bit)
        bits.set(bit);
    EXPECT_TRUE(bits.allAreSet());
    EXPECT_FALSE(bits.allAreCleared());

    bits.clear(63);
    EXPECT_FALSE(bits.allAreSet());

    bits.clearAll();
    EXPECT_TRUE(bits.allAreCleared());
    EXPECT_EQ(bits.size(), 64u);
}

// a: one unit with bits 0 and 1; b: two units with bit 1.
TEST_F(BitSetTest, CombiningWithALargerSetGrowsThisOne)
{
    BitSet b(64, &fManager);
    b.set(1);

    BitSet anded(32, &fManager);
    anded.set(0);
    anded.set(1);
    // The smaller set first gains a zeroed second unit. In the first unit, binary 11 combined with
    // 10 gives 10 for and, 11 for or, and 01 for xor.
    anded.andWith(b);
    EXPECT_EQ(anded.size(), 64u);
    EXPECT_FALSE(anded.get(0));
    EXPECT_TRUE(anded.get(1));

    BitSet ored(32, &fManager);
    ored.set(0);
    ored.set(1);
    ored.orWith(b);
    EXPECT_EQ(ored.size(), 64u);
    EXPECT_TRUE(ored.get(0));
    EXPECT_TRUE(ored.get(1));

    BitSet xored(32, &fManager);
    xored.set(0);
    xored.set(1);
    xored.xorWith(b);
    EXPECT_TRUE(xored.get(0));
    EXPECT_FALSE(xored.get(1));
}

TEST_F(BitSetTest, CombiningLeavesUnitsBeyondTheOtherSet)
{
    BitSet wide(96, &fManager);
    wide.set(70);
    BitSet narrow(32, &fManager);

    // Only the unit both sets have is combined. Units the other set lacks are left alone and not
    // treated as zero, so bit 70 in the third unit stays.
    wide.andWith(narrow);
    EXPECT_TRUE(wide.get(70));
    EXPECT_EQ(wide.size(), 96u);
}

TEST_F(BitSetTest, EqualsNeedsTheSameUnitCount)
{
    BitSet one(32, &fManager);
    BitSet two(64, &fManager);
    one.set(3);
    two.set(3);
    // The same bit is set in both, but one unit against two makes them unequal, even though the
    // extra unit is all zero.
    EXPECT_FALSE(one.equals(two));
    EXPECT_TRUE(one.equals(one));

    BitSet other(32, &fManager);
    other.set(3);
    EXPECT_TRUE(one.equals(other));
    other.set(4);
    EXPECT_FALSE(one.equals(other));
}

TEST_F(BitSetTest, CopyIsIndependent)
{
    BitSet original(40, &fManager);
    original.set(39);
    BitSet copy(original);
    EXPECT_TRUE(copy.equals(original));
    EXPECT_EQ(copy.size(), 64u);

    copy.set(2);
    EXPECT_FALSE(original.get(2));
    EXPECT_EQ(fManager.liveBlocks(), 2u);
}

// Units contribute their bytes from the least significant up:
// h = (h << 1) ^ byte over every byte.
TEST_F(BitSetTest, HashFoldsTheBytesOfEachUnit)
{
    // The bytes are 1, 0, 0, 0, so h runs 1, 2, 4, 8. Bit 8 sits in the second byte and is shifted
    // once less, giving 4.
    BitSet bit0(32, &fManager);
    bit0.set(0);
    EXPECT_EQ(bit0.hash(1000), 8u);

    BitSet bit8(32, &fManager);
    bit8.set(8);
    EXPECT_EQ(bit8.hash(1000), 4u);

    // Bytes 0,0,0,0 then 1,0,0,0: h = 1 << 3.
    BitSet bit32(64, &fManager);
    bit32.set(32);
    EXPECT_EQ(bit32.hash(1000), 8u);

    BitSet top(32, &fManager);
    top.set(31);
    EXPECT_EQ(top.hash(1000), 0x80u);
    // The argument is the modulus: 128 % 7 is 2. The earlier calls pass 1000, which is larger than
    // their hashes and so leaves them unchanged.
    EXPECT_EQ(top.hash(7), 0x80u % 7);
}

// The size in bits is a 32-bit count; a bit whose unit would take it past
// that is refused before anything is allocated or written.
TEST_F(BitSetTest, IndexBeyondA32BitSizeIsRefused)
{
    BitSet bits(32, &fManager);
    bits.set(1);
    const std::size_t allocationsBefore = fManager.allocations();

    // 0xFFFFFFE0 is the first bit of the unit that would bring the size to 2^32, one more than 32
    // bits can hold. It is the lowest index that has to be refused.
    const unsigned int tooFar[] = { 0xFFFFFFFFu, 0xFFFFFFE0u };
    for (unsigned int index : tooFar) {
        EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
            [&] { bits.set(index); }, XMLExcepts::BitIndexBeyondSetSize))
            << index;
        EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
            [&] { bits.clear(index); }, XMLExcepts::BitIndexBeyondSetSize))
            << index;
    }
    EXPECT_TRUE(throwsCode<ArrayIndexOutOfBoundsException>(
        [&] { bits.ensureCapacity(0xFFFFFFFFu); }, XMLExcepts::BitIndexBeyondSetSize));

    // Neither storage, size nor the bit set earlier may show a trace of the refused calls.
    EXPECT_EQ(fManager.allocations(), allocationsBefore);
    EXPECT_EQ(bits.size(), 32u);
    EXPECT_TRUE(bits.get(1));
}

} // namespace
