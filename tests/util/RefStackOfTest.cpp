/*
 * Exercises a stack of pointers in both ownership modes, chosen by the second constructor
 * argument: 0 leaves the elements to the caller, 1 makes the stack delete what it still holds.
 * Elements report their ids to a shared destroyedIds() list when they are destroyed, so deletions
 * can be compared by count and by order. That list is reached through a free function and outlives
 * a test, which is why the fixture empties it during setup.
 */
#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/EmptyStackException.hpp>
#include <tolvar/util/RefStackOf.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"
#include "support/StandInElements.hpp"
#include "support/ExpectXMLException.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tolvar::test {
namespace {

class RefStackTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        destroyedIds().clear();
    }

    CountingMemoryManager mm;
};

TEST_F(RefStackTest, PopsInReverseOrderAndRefusesAnEmptyStack)
{
    PlainElem a(1), b(2), c(3);
    RefStackOf<PlainElem> stack(16, 0, &mm);
    EXPECT_TRUE(throwsXML<EmptyStackException>(
        [&] { stack.peek(); }, XMLExcepts::StackEmptyCannotAccessMembers, "util/RefStackOf"));
    EXPECT_TRUE(throwsXML<EmptyStackException>(
        [&] { stack.pop(); }, XMLExcepts::StackEmptyCannotAccessMembers, "util/RefStackOf"));

    stack.push(&a);
    stack.push(&b);
    stack.push(&c);
    EXPECT_EQ(stack.peek(), &c);
    EXPECT_EQ(stack.elementAt(0), &a);
    EXPECT_EQ(stack.elementAt(stack.size() - 1), stack.peek());
    // With three elements, 3 is the first index past the top. 0xFFFFFFFF catches a bounds check
    // written as index + 1 > size, where the sum would wrap to 0 and pass.
    for (unsigned int index : {3u, 4u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(throwsXML<ArrayIndexOutOfBoundsException>(
            [&] { stack.elementAt(index); }, XMLExcepts::IndexPastTopStack, "util/RefStackOf"));
    }

    EXPECT_EQ(stack.pop(), &c);
    EXPECT_EQ(stack.pop(), &b);
    EXPECT_EQ(stack.pop(), &a);
    EXPECT_TRUE(stack.empty());
    EXPECT_TRUE(throwsXML<EmptyStackException>(
        [&] { stack.pop(); }, XMLExcepts::StackEmptyCannotAccessMembers, "util/RefStackOf"));
}

TEST_F(RefStackTest, AdoptingStackDeletesWhatItStillHoldsAndHandsPoppedElementsBack)
{
    PlainElem* popped = nullptr;
    {
        RefStackOf<VirtualElem> owning(16, 1, &mm);
        owning.push(new (&mm) DerivedElem(1));
        owning.push(new (&mm) DerivedElem(2));
        owning.push(new (&mm) DerivedElem(3));
        delete owning.pop();
        // One delete through the base pointer logs -3 and then 3: the derived destructor runs
        // before the base one.
        EXPECT_EQ(destroyedIds(), (std::vector<int> {-3, 3}));
        destroyedIds().clear();

        RefStackOf<PlainElem> again(2, 1, &mm);
        again.push(new (&mm) PlainElem(7));
        again.push(new (&mm) PlainElem(8));
        again.removeAllElements();
        EXPECT_EQ(destroyedIds(), (std::vector<int> {7, 8}));
        destroyedIds().clear();
        again.push(new (&mm) PlainElem(9));
        // pop() gives up ownership, so element 9 must outlive the stack and is missing from the
        // list until it is deleted below.
        popped = again.pop();
    }
    EXPECT_EQ(destroyedIds(), (std::vector<int> {-1, 1, -2, 2}));
    EXPECT_EQ(popped->id(), 9);
    delete popped;
    EXPECT_EQ(mm.liveBlocks(), 0u);

    // This element is a local variable, so a stack that deleted it would corrupt memory; id 4 must
    // not appear in the final list.
    PlainElem kept(4);
    {
        RefStackOf<PlainElem> borrowing(15, 0, &mm);
        borrowing.push(&kept);
        borrowing.removeAllElements();
        borrowing.push(&kept);
    }
    EXPECT_EQ(destroyedIds(), (std::vector<int> {-1, 1, -2, 2, 9}));
}

} // namespace
} // namespace tolvar::test
