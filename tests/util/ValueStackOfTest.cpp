/*
 * Tests a stack of plain values: last in, first out, an exception rather than a value when it is
 * empty, and a capacity that clearing does not reduce.
 */
#include <tolvar/util/EmptyStackException.hpp>
#include <tolvar/util/ValueStackOf.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

class ValueStackTest : public LibraryFixture {
protected:
    CountingMemoryManager mm;
};

TEST_F(ValueStackTest, PopsInReverseOrderAndRefusesAnEmptyStack)
{
    ValueStackOf<int> stack(0, &mm);
    EXPECT_TRUE(stack.empty());
    EXPECT_TRUE(throwsXML<EmptyStackException>(
        [&] { stack.peek(); }, XMLExcepts::StackEmptyCannotAccessMembers, "util/ValueStackOf"));
    EXPECT_TRUE(throwsXML<EmptyStackException>(
        [&] { stack.pop(); }, XMLExcepts::StackEmptyCannotAccessMembers, "util/ValueStackOf"));
    // The refused pop() must not touch the count; an unsigned count lowered from 0 would wrap to
    // 0xFFFFFFFF.
    EXPECT_EQ(stack.size(), 0u);

    stack.push(1);
    // Growth cannot be purely proportional, since any fraction of 0 is 0; the first push has to
    // make room for one value.
    EXPECT_EQ(stack.curCapacity(), 1u);
    stack.push(2);
    stack.push(3);
    EXPECT_EQ(stack.peek(), 3);
    EXPECT_EQ(stack.pop(), 3);
    EXPECT_EQ(stack.pop(), 2);
    EXPECT_EQ(stack.pop(), 1);
    EXPECT_TRUE(stack.empty());
    EXPECT_TRUE(throwsXML<EmptyStackException>(
        [&] { stack.pop(); }, XMLExcepts::StackEmptyCannotAccessMembers, "util/ValueStackOf"));
}

TEST_F(ValueStackTest, RemoveAllKeepsTheCapacity)
{
    ValueStackOf<unsigned int> stack(4, &mm);
    for (unsigned int i = 0; i < 9; ++i)
        stack.push(i);
    // Nine pushes overrun the initial 4, so the capacity compared below is a grown one, not the
    // constructor's.
    const unsigned int capacity = stack.curCapacity();
    stack.removeAllElements();
    EXPECT_TRUE(stack.empty());
    EXPECT_EQ(stack.curCapacity(), capacity);
}

} // namespace
} // namespace tolvar::test
