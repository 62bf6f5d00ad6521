/*
 * Pins down how a growable array of values behaves: when it reallocates, to what size, and what
 * stays intact when an index is bad or memory runs out. Much of this is invisible in the values
 * alone, so the tests watch the allocation count, the capacity and the address of the raw array.
 * Two helpers support them, one building vectors of 10, 20, 30 and so on, the other copying the
 * contents out for comparison.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/ValueVectorOf.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

namespace tolvar::test {
namespace {

class ValueVectorTest : public LibraryFixture {
protected:
    CountingMemoryManager mm;
};

std::vector<int> valuesOf(const ValueVectorOf<int>& vector)
{
    return std::vector<int>(vector.rawData(), vector.rawData() + vector.size());
}

// The capacity is only a starting point, as adds may enlarge it. If the return makes a copy, that
// copy keeps the capacity and the manager, which the assignment test below confirms for copy
// construction.
ValueVectorOf<int> filled(unsigned int capacity, int count, MemoryManager* mm)
{
    ValueVectorOf<int> vector(capacity, mm);
    for (int i = 1; i <= count; ++i)
        vector.addElement(i * 10);
    return vector;
}

TEST_F(ValueVectorTest, GrowsByAQuarterOfItsCountWhenAnAddWouldFillTheArray)
{
    // An add reallocates when count + 1 reaches the capacity, and the new size is the larger of
    // count + 1 and count * 1.25 rounded down. With 3 values in 4 slots that is max(4, 3) = 4,
    // hence the repeated 4 in the list; with 9 in 10 it is max(10, 11) = 11, and with 19 in 20 it
    // is 23.
    ValueVectorOf<int> vector(4, &mm);
    std::vector<unsigned int> capacities {vector.curCapacity()};
    while (capacities.size() < 18) {
        const std::size_t before = mm.allocations();
        vector.addElement(static_cast<int>(vector.size()));
        // Allocations are counted instead of comparing capacities, because the first reallocation
        // goes from 4 to 4.
        if (mm.allocations() != before)
            capacities.push_back(vector.curCapacity());
    }
    EXPECT_EQ(capacities,
        (std::vector<unsigned int> {4, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 17, 20, 23, 27, 32, 38, 46}));
    for (unsigned int i = 0; i < vector.size(); ++i)
        ASSERT_EQ(vector.elementAt(i), static_cast<int>(i));

    // From capacity 0 the quarter adds nothing, so count + 1 decides and gives 1.
    ValueVectorOf<int> empty(0, &mm);
    empty.addElement(5);
    EXPECT_EQ(empty.curCapacity(), 1u);
}

TEST_F(ValueVectorTest, FreshArrayReadsAsZeros)
{
    ValueVectorOf<unsigned int> vector(6, &mm);
    for (unsigned int i = 0; i < 6; ++i)
        EXPECT_EQ(vector.rawData()[i], 0u);
}

TEST_F(ValueVectorTest, AnIndexOutsideTheValuesThrowsAndChangesNothing)
{
    ValueVectorOf<int> vector = filled(8, 3, &mm);
    // The vector has 3 values in 8 slots, so the checks must use the count and not the capacity.
    // Inserting accepts index 3, which appends, so its first bad index is 4.
    const std::function<void()> calls[] = {
        [&] { vector.elementAt(3); },
        [&] { static_cast<const ValueVectorOf<int>&>(vector).elementAt(3); },
        [&] { vector.setElementAt(1, 3); },
        [&] { vector.removeElementAt(3); },
        [&] { vector.insertElementAt(1, 4); },
    };
    for (const auto& call : calls) {
        EXPECT_TRUE(throwsXML<ArrayIndexOutOfBoundsException>(
            call, XMLExcepts::PassedIndexPastEndVector, "util/ValueVectorOf"));
    }
    EXPECT_EQ(valuesOf(vector), (std::vector<int> {10, 20, 30}));
    EXPECT_EQ(vector.elementAt(2), 30);

    ValueVectorOf<int> empty(2, &mm);
    EXPECT_TRUE(throwsXML<ArrayIndexOutOfBoundsException>(
        [&] { empty.removeElementAt(0); }, XMLExcepts::PassedIndexPastEndVector, "util/ValueVectorOf"));
}

TEST_F(ValueVectorTest, InsertAndRemoveMoveTheValuesInOrder)
{
    // The fourth add reallocates to 4 slots again, leaving the vector exactly full, so the insert
    // at the front must both grow the array and shift the values.
    ValueVectorOf<int> vector = filled(4, 4, &mm);
    ASSERT_EQ(vector.curCapacity(), 4u);
    vector.insertElementAt(5, 0);
    EXPECT_EQ(vector.curCapacity(), 5u);
    EXPECT_EQ(valuesOf(vector), (std::vector<int> {5, 10, 20, 30, 40}));

    vector.insertElementAt(45, vector.size());
    vector.insertElementAt(15, 2);
    EXPECT_EQ(valuesOf(vector), (std::vector<int> {5, 10, 15, 20, 30, 40, 45}));

    vector.removeElementAt(vector.size() - 1);
    vector.removeElementAt(0);
    // After the two removals above the values are 10, 15, 20, 30, 40, so index 2 takes out 20.
    vector.removeElementAt(2);
    EXPECT_EQ(valuesOf(vector), (std::vector<int> {10, 15, 30, 40}));

    ValueVectorOf<int> one = filled(1, 1, &mm);
    one.removeElementAt(0);
    EXPECT_EQ(one.size(), 0u);
}

TEST_F(ValueVectorTest, AValueFromTheVectorItselfSurvivesTheGrowthItCauses)
{
    ValueVectorOf<int> vector = filled(4, 3, &mm);
    vector.addElement(vector.elementAt(0)); // this add reallocates
    // The insert shifts everything up by one, after which slot 1 holds 10. Reading the argument
    // only then would insert 10 instead of 20, so the value has to be saved first.
    vector.insertElementAt(vector.elementAt(1), 0);
    EXPECT_EQ(valuesOf(vector), (std::vector<int> {20, 10, 20, 30, 10}));
}

TEST_F(ValueVectorTest, RemoveAllKeepsTheArrayAndItsCapacity)
{
    ValueVectorOf<int> vector = filled(4, 9, &mm);
    const unsigned int capacity = vector.curCapacity();
    const int* array = vector.rawData();
    vector.removeAllElements();
    EXPECT_EQ(vector.size(), 0u);
    EXPECT_EQ(vector.curCapacity(), capacity);
    vector.addElement(7);
    // An unchanged address shows that clearing kept the array itself and did not swap in another
    // of equal size.
    EXPECT_EQ(vector.rawData(), array);
    EXPECT_EQ(vector.elementAt(0), 7);
}

TEST_F(ValueVectorTest, ContainsElementSearchesFromTheStartIndex)
{
    ValueVectorOf<int> vector = filled(8, 4, &mm);
    EXPECT_TRUE(vector.containsElement(10));
    EXPECT_TRUE(vector.containsElement(40, 3));
    EXPECT_FALSE(vector.containsElement(10, 1));
    // A start index equal to the size means nothing is left to search: the answer is false, not an
    // exception.
    EXPECT_FALSE(vector.containsElement(40, 4));
    EXPECT_FALSE(vector.containsElement(15));

    // Both variables hold 0, so a match on &twin would mean that pointees were compared instead of
    // addresses.
    int a = 0, twin = 0;
    ValueVectorOf<int*> pointers(2, &mm);
    pointers.addElement(&a);
    pointers.addElement(nullptr);
    EXPECT_TRUE(pointers.containsElement(&a));
    EXPECT_FALSE(pointers.containsElement(&twin));
    EXPECT_TRUE(pointers.containsElement(nullptr));
}

TEST_F(ValueVectorTest, AssignmentReallocatesOnlyWhenTheValuesDoNotFit)
{
    CountingMemoryManager other;
    ValueVectorOf<int> source = filled(12, 10, &other);
    ASSERT_EQ(source.curCapacity(), 12u);

    struct Case {
        unsigned int targetCapacity;
        unsigned int resultCapacity;
    };
    // Ten values fit exactly in 10 slots, so that array is kept, as is the one with 30. Eight
    // slots are too few, and the replacement takes the source's capacity of 12 rather than its
    // count of 10.
    for (const Case c : {Case {10, 10}, Case {8, 12}, Case {30, 30}}) {
        ValueVectorOf<int> target(c.targetCapacity, &mm);
        target.addElement(99);
        target = source;
        EXPECT_EQ(target.curCapacity(), c.resultCapacity) << "from capacity " << c.targetCapacity;
        EXPECT_EQ(valuesOf(target), valuesOf(source));
        // Assignment leaves the target with its own manager, whereas the copy constructed below
        // takes the source's.
        EXPECT_EQ(target.getMemoryManager(), &mm);
    }

    source = source;
    EXPECT_EQ(source.size(), 10u);
    EXPECT_EQ(source.elementAt(9), 100);

    const ValueVectorOf<int> copy(source);
    EXPECT_EQ(copy.curCapacity(), 12u);
    EXPECT_EQ(copy.getMemoryManager(), &other);
    EXPECT_EQ(valuesOf(copy), valuesOf(source));
}

TEST_F(ValueVectorTest, FailedReallocationsLeaveTheVectorAsItWas)
{
    ValueVectorOf<int> source = filled(12, 10, &mm);
    ValueVectorOf<int> target = filled(4, 2, &mm);

    // A request past what a 32-bit count can hold fails as an allocation would.
    EXPECT_THROW(target.ensureExtraCapacity(0xFFFFFFFF), std::bad_alloc);
    // From here an allocation through mm fails. Both calls need more than the target's 4 slots, so
    // they must obtain the new array before they release the old one or change the count.
    mm.failAfter(0);
    EXPECT_THROW(target = source, std::bad_alloc);
    EXPECT_THROW(target.ensureExtraCapacity(10), std::bad_alloc);
    mm.failAfter(-1);
    EXPECT_EQ(target.curCapacity(), 4u);
    EXPECT_EQ(valuesOf(target), (std::vector<int> {10, 20}));
}

} // namespace
} // namespace tolvar::test
