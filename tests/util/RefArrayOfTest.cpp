/*
 * Checks how RefArrayOf, a sized array of pointers, treats its slots and the objects behind them.
 * The fixture makes twenty elements from a counting memory manager, and most tests put their
 * pointers into arrays through holding(). The fixture deletes those elements itself, so an array
 * that deleted one unasked would lead to a double delete in TearDown. Destruction is read from
 * destroyedIds(), a log that outlives a test and is therefore emptied in SetUp, and slot storage
 * from the manager's block count.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/RefArrayOf.hpp>
#include <tolvar/util/RefStackOf.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/StandInElements.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace tolvar::test {
namespace {

class RefArrayTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        destroyedIds().clear();
        for (int i = 0; i < 20; ++i)
            elems.push_back(new (&mm) PlainElem(i));
    }
    void TearDown() override
    {
        // The arrays are locals of the test bodies and are gone by now, so no slot still points at
        // an element when it is deleted.
        for (PlainElem* elem : elems)
            delete elem;
        LibraryFixture::TearDown();
    }

    // An array of size slots holding elems[first] upward.
    RefArrayOf<PlainElem> holding(unsigned int size, unsigned int first = 0)
    {
        // elems is indexed without a bounds test, so first + size must not pass 20: holding(15, 5)
        // ends exactly at elems[19].
        RefArrayOf<PlainElem> array(size, &mm);
        for (unsigned int i = 0; i < size; ++i)
            array[i] = elems[first + i];
        return array;
    }

    CountingMemoryManager mm;
    std::vector<PlainElem*> elems;
};

TEST_F(RefArrayTest, SlotsStartNullAndIndexingIsBoundsTested)
{
    RefArrayOf<PlainElem> array(15, &mm);
    EXPECT_EQ(array.length(), 15u);
    // rawData() gives the bare slots, so this reads them without going through the tested
    // operator[].
    for (unsigned int i = 0; i < 15; ++i)
        EXPECT_EQ(array.rawData()[i], nullptr);

    array[14] = elems[3];
    EXPECT_EQ(static_cast<const RefArrayOf<PlainElem>&>(array)[14], elems[3]);
    // 15 is the first index past the end, and 0xFFFFFFFF is what -1 becomes as an unsigned int.
    for (unsigned int index : {15u, 16u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(throwsXML<ArrayIndexOutOfBoundsException>(
            [&] { array[index]; }, XMLExcepts::IndexBeyondArrayBounds, "util/RefArrayOf"));
        EXPECT_TRUE(throwsXML<ArrayIndexOutOfBoundsException>(
            [&] { static_cast<const RefArrayOf<PlainElem>&>(array)[index]; }, XMLExcepts::IndexBeyondArrayBounds,
            "util/RefArrayOf"));
        EXPECT_TRUE(throwsXML<ArrayIndexOutOfBoundsException>(
            [&] { array.deleteAt(index); }, XMLExcepts::IndexBeyondArrayBounds, "util/RefArrayOf"));
    }
    EXPECT_TRUE(destroyedIds().empty());
}

TEST_F(RefArrayTest, DeletesElementsOnlyWhenAskedAndNeverOnDestruction)
{
    {
        // Deleting at a null slot is allowed and does nothing. The four elements left when the
        // array dies must survive, because TearDown deletes them.
        RefArrayOf<PlainElem> array = holding(5);
        array[2] = nullptr;
        array.deleteAt(2);
        EXPECT_TRUE(destroyedIds().empty());
    }
    EXPECT_TRUE(destroyedIds().empty());

    // The owner of the DOM's recycled nodes: one stack per slot.
    RefArrayOf<RefStackOf<PlainElem>> stacks(15, &mm);
    // The second constructor argument decides whether a stack owns its elements. Stack 3 borrows
    // elems[1], so deleting that stack leaves the element alone; stack 7 owns element 42, which
    // goes with it.
    stacks[3] = new (&mm) RefStackOf<PlainElem>(15, 0, &mm);
    stacks[3]->push(elems[1]);
    stacks[7] = new (&mm) RefStackOf<PlainElem>(15, 1, &mm);
    stacks[7]->push(new (&mm) PlainElem(42));
    stacks.deleteAt(3);
    EXPECT_EQ(stacks[3], nullptr);
    stacks.deleteAllElements();
    EXPECT_EQ(stacks.length(), 15u);
    for (unsigned int i = 0; i < 15; ++i)
        EXPECT_EQ(stacks[i], nullptr);
    EXPECT_EQ(destroyedIds(), std::vector<int> {42});
}

TEST_F(RefArrayTest, ResizeOnlyGrows)
{
    RefArrayOf<PlainElem> array = holding(15);
    // The present size is accepted and changes nothing; one less is already refused.
    array.resize(15);
    EXPECT_EQ(array.length(), 15u);
    EXPECT_TRUE(throwsXML<IllegalArgumentException>(
        [&] { array.resize(14); }, XMLExcepts::NewSizeLessOldOne, "util/RefArrayOf"));
    EXPECT_EQ(array.length(), 15u);

    array.resize(20);
    EXPECT_EQ(array.length(), 20u);
    for (unsigned int i = 0; i < 15; ++i)
        EXPECT_EQ(array[i], elems[i]);
    for (unsigned int i = 15; i < 20; ++i)
        EXPECT_EQ(array[i], nullptr);

    // failAfter(0) makes the next allocation from mm fail and failAfter(-1) lifts that again. The
    // failed resize must keep both the old length and the old slots.
    mm.failAfter(0);
    EXPECT_THROW(array.resize(30), std::bad_alloc);
    mm.failAfter(-1);
    EXPECT_EQ(array.length(), 20u);
    EXPECT_EQ(array[0], elems[0]);
}

TEST_F(RefArrayTest, CopyFromCopiesWhatBothArraysHold)
{
    RefArrayOf<PlainElem> big = holding(15);
    RefArrayOf<PlainElem> small = holding(10, 5);
    // The smaller length sets the count: slots 0 to 9 now hold elems[5] to elems[14], while slots
    // 10 to 14 keep what they had.
    EXPECT_EQ(big.copyFrom(small), 10u);
    for (unsigned int i = 0; i < 10; ++i)
        EXPECT_EQ(big[i], elems[5 + i]);
    for (unsigned int i = 10; i < 15; ++i)
        EXPECT_EQ(big[i], elems[i]);

    RefArrayOf<PlainElem> other = holding(15, 1);
    EXPECT_EQ(small.copyFrom(other), 10u);
    for (unsigned int i = 0; i < 10; ++i)
        EXPECT_EQ(small[i], elems[1 + i]);
}

TEST_F(RefArrayTest, EqualityIsBySizeAndPointers)
{
    RefArrayOf<PlainElem> a = holding(10);
    RefArrayOf<PlainElem> b = holding(10);
    RefArrayOf<PlainElem> longer = holding(11);
    EXPECT_TRUE(a == a);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a != longer);
    b[9] = elems[19];
    EXPECT_FALSE(a == b);

    // twin has the same id as elems[9] but another address, so equality does not look into the
    // elements.
    PlainElem twin(9);
    RefArrayOf<PlainElem> c = holding(10);
    c[9] = &twin;
    EXPECT_FALSE(a == c);
}

TEST_F(RefArrayTest, AssignmentAndCopySharePointers)
{
    CountingMemoryManager other;
    RefArrayOf<PlainElem> source(10, &other);
    for (unsigned int i = 0; i < 10; ++i)
        source[i] = elems[i];

    RefArrayOf<PlainElem> target = holding(15, 5);
    target = source;
    EXPECT_EQ(target.length(), 10u);
    EXPECT_TRUE(target == source);
    EXPECT_NE(target.rawData(), source.rawData());
    EXPECT_EQ(mm.liveBlocks(), elems.size() + 1); // the target's slots stay with its own manager

    target = target;
    EXPECT_EQ(target.length(), 10u);

    RefArrayOf<PlainElem> copy(source);
    EXPECT_TRUE(copy == source);
    // The slots of source and of copy: a copied array takes its storage from the source's manager,
    // unlike an assigned one.
    EXPECT_EQ(other.liveBlocks(), 2u);

    PlainElem* values[3] = {elems[4], nullptr, elems[6]};
    RefArrayOf<PlainElem> fromValues(values, 3, &mm);
    EXPECT_EQ(fromValues[0], elems[4]);
    EXPECT_EQ(fromValues[1], nullptr);
    EXPECT_EQ(fromValues[2], elems[6]);
    EXPECT_TRUE(destroyedIds().empty());
}

TEST_F(RefArrayTest, AFailedAssignmentLeavesTheArrayAsItWas)
{
    RefArrayOf<PlainElem> source = holding(10);
    RefArrayOf<PlainElem> target = holding(15, 5);
    // The target has to get its new slots before it gives up the old ones, or this failure would
    // leave it without its fifteen pointers.
    mm.failAfter(0);
    EXPECT_THROW(target = source, std::bad_alloc);
    mm.failAfter(-1);
    EXPECT_EQ(target.length(), 15u);
    for (unsigned int i = 0; i < 15; ++i)
        EXPECT_EQ(target[i], elems[5 + i]);
}

} // namespace
} // namespace tolvar::test
