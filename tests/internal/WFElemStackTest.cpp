/*
 * Tests WFElemStack, which keeps a name, a reader number, a URI id and prefix bindings for the
 * open elements. Popped levels are reused with their name buffers, and the bindings of all levels
 * share one array in which a level remembers the index of the last one it can see. A recording
 * memory manager shows when a buffer grows and that destruction frees everything.
 */
#include <tolvar/internal/WFElemStack.hpp>

#include "support/LibraryFixture.hpp"
#include "support/RecordingMemoryManager.hpp"
#include "support/TestStrings.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

class WFElemStackTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        stack = new WFElemStack(&mm);
        // Of these four ids, 2 is the one the tests meet again: a fresh level has it as its
        // element URI, and an unmapped prefix maps to it.
        stack->reset(1, 2, 3, 4);
    }
    void TearDown() override
    {
        delete stack;
        LibraryFixture::TearDown();
    }

    // Drops the unknown flag, so an unmapped prefix shows only by the id 2.
    unsigned int map(const char16_t* prefix)
    {
        bool unknown = false;
        return stack->mapPrefixToURI(XStr(prefix), WFElemStack::Mode_Element, unknown);
    }

    // The stack allocates from this manager, which must outlive it; TearDown deletes the stack
    // before the members go.
    RecordingMemoryManager mm;
    WFElemStack* stack = 0;
};

TEST_F(WFElemStackTest, EachLevelKeepsItsOwnCopyOfTheName)
{
    XStr name(u"root");
    EXPECT_EQ(stack->addLevel(name, 4, 9), 0u);
    // Changing the caller's buffer after the push would show in the level if it had kept the
    // pointer.
    name.data()[0] = 'X';
    const WFElemStack::StackElem* top = stack->topElement();
    EXPECT_EQ(u16(top->fRawName), u"root");
    EXPECT_EQ(top->fReaderNumber, 9u);
    EXPECT_EQ(top->fElementURIId, 2u);
    // Bindings are numbered from 0, so -1 means none is in sight.
    EXPECT_EQ(top->fLastBinding, -1);

    // Only the first length units count, whatever follows them.
    EXPECT_EQ(stack->addLevel(XStr(u"child-and-more"), 5, 1), 1u);
    EXPECT_EQ(u16(stack->topElement()->fRawName), u"child");

    stack->setElement(XStr(u"renamed-child"), 13, 2);
    EXPECT_EQ(u16(stack->topElement()->fRawName), u"renamed-child");
    EXPECT_EQ(stack->topElement()->fReaderNumber, 2u);

    stack->setElementURIId(8);
    EXPECT_EQ(stack->getElementURIId(), 8u);
    EXPECT_EQ(stack->popTop()->fElementURIId, 8u);
    EXPECT_EQ(stack->getElementURIId(), 2u);
}

TEST_F(WFElemStackTest, NameBuffersGrowOnlyForLongerNames)
{
    // Leaves a popped level whose buffer holds six characters, which the next push takes over.
    stack->addLevel(XStr(u"abcdef"), 6, 0);
    stack->popTop();
    mm.clearSizes();
    stack->addLevel(XStr(u"abc"), 3, 0);
    stack->setElement(XStr(u"abcdef"), 6, 0);
    EXPECT_TRUE(mm.sizes().empty());
    stack->setElement(XStr(u"abcdefg"), 7, 0);
    // Seven characters and the terminator make one allocation of 8 units.
    EXPECT_EQ(mm.sizes(), std::vector<std::size_t>({ 8 * sizeof(XMLCh) }));
    EXPECT_EQ(u16(stack->topElement()->fRawName), u"abcdefg");

    // The plain push keeps the name the reused level had.
    stack->popTop();
    stack->addLevel();
    EXPECT_EQ(u16(stack->topElement()->fRawName), u"abcdefg");
    EXPECT_EQ(stack->topElement()->fReaderNumber, 0xFFFFFFFFu);
}

// A level first made by the plain push has no name buffer; an empty name set
// on it later must still get one.
TEST_F(WFElemStackTest, AnEmptyNameOnAFreshLevelGetsABuffer)
{
    stack->addLevel();
    EXPECT_EQ(stack->topElement()->fRawName, nullptr);
    stack->setElement(XStr(u""), 0, 0);
    ASSERT_NE(stack->topElement()->fRawName, nullptr);
    EXPECT_EQ(u16(stack->topElement()->fRawName), u"");
    stack->addLevel(XStr(u""), 0, 0);
    EXPECT_EQ(u16(stack->topElement()->fRawName), u"");
}

TEST_F(WFElemStackTest, BindingsAreSharedAndTheInnermostWins)
{
    stack->addLevel(XStr(u"a"), 1, 0);
    stack->addPrefix(XStr(u"p"), 10);
    stack->addPrefix(XStr(u"p"), 11);
    // Both bindings of p belong to one level; the search starts at the newest, index 1.
    EXPECT_EQ(map(u"p"), 11u);
    EXPECT_EQ(stack->topElement()->fLastBinding, 1);

    stack->addLevel(XStr(u"b"), 1, 0);
    // A new level starts with its parent's last index, and so sees p without a binding of its own.
    EXPECT_EQ(stack->topElement()->fLastBinding, 1);
    stack->addPrefix(XStr(u"q"), 12);
    EXPECT_EQ(stack->topElement()->fLastBinding, 2);
    stack->popTop();

    // The sibling writes over the popped level's binding.
    stack->addLevel(XStr(u"c"), 1, 0);
    stack->addPrefix(XStr(u"r"), 13);
    EXPECT_EQ(stack->topElement()->fLastBinding, 2);
    EXPECT_EQ(map(u"r"), 13u);
    // r now occupies index 2, where q was, so q is unmapped.
    EXPECT_EQ(map(u"q"), 2u);

    // The shared array grows past 16 entries with the earlier ones intact.
    for (int i = 0; i < 30; ++i) {
        stack->addLevel(XStr(u"d"), 1, 0);
        stack->addPrefix(XStr(("n" + std::to_string(i)).c_str()), 100 + i);
    }
    // Two entries for p, one for r and these 30 make 33.
    EXPECT_EQ(map(u"n0"), 100u);
    EXPECT_EQ(map(u"n29"), 129u);
    EXPECT_EQ(map(u"p"), 11u);
}

TEST_F(WFElemStackTest, DestructionGivesEverythingBack)
{
    for (int i = 0; i < 45; ++i) {
        stack->addLevel(XStr(u"element"), 7, 0);
        stack->addPrefix(XStr(u"p"), 10);
    }
    stack->addLevel();
    delete stack;
    // Keeps TearDown from deleting the stack a second time.
    stack = 0;
    EXPECT_EQ(mm.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
