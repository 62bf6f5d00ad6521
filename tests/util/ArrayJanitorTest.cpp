/*
 * Checks which way ArrayJanitor frees the array it owns: through the memory manager given with it,
 * or with the global array delete when there is none. gDeaths counts element destructors and
 * CountingMemoryManager counts blocks, which tells the two ways apart. Inner scopes end a
 * janitor's life, so that the checks after them see what its destructor did.
 */
#include <tolvar/util/ArrayJanitor.hpp>

#include <tolvar/util/TolvarDefs.hpp>

#include "support/CountingMemoryManager.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using tolvar::ArrayJanitor;
using tolvar::XMLCh;
using tolvar::test::CountingMemoryManager;

namespace {

// Counts destructions, so a test sees that the global array delete (and not
// a plain delete or a manager) freed the elements.
struct Element {
    ~Element() { ++gDeaths; }
    static int gDeaths;
};
int Element::gDeaths = 0;

class ArrayJanitorTest : public ::testing::Test {
protected:
    // The counter is static and outlasts a test, so it is cleared here; fManager is new with each
    // fixture object.
    void SetUp() override { Element::gDeaths = 0; }

    XMLCh* managedArray(std::size_t count)
    {
        // The manager counts bytes, not elements: 8 units of two bytes request 16.
        return static_cast<XMLCh*>(fManager.allocate(count * sizeof(XMLCh)));
    }

    CountingMemoryManager fManager;
};

TEST_F(ArrayJanitorTest, ArrayWithManagerGoesBackToThatManager)
{
    {
        ArrayJanitor<XMLCh> jan(managedArray(8), &fManager);
        EXPECT_EQ(fManager.liveBlocks(), 1u);
    }
    EXPECT_EQ(fManager.liveBlocks(), 0u);
    EXPECT_EQ(fManager.deallocations(), 1u);
}

TEST_F(ArrayJanitorTest, ArrayWithoutManagerGoesToTheGlobalArrayDelete)
{
    { ArrayJanitor<Element> jan(new Element[3]); }
    EXPECT_EQ(Element::gDeaths, 3);
}

TEST_F(ArrayJanitorTest, FreesItsArrayWhenAnExceptionLeavesTheScope)
{
    EXPECT_THROW(
        {
            ArrayJanitor<XMLCh> jan(managedArray(4), &fManager);
            throw std::runtime_error("leave");
        },
        std::runtime_error);
    // Unwinding destroys jan before the macro catches the exception, so the block is already back.
    EXPECT_EQ(fManager.liveBlocks(), 0u);
}

// The one-argument reset forgets the manager: the next array is freed with
// the global array delete, not handed to the manager of the first.
TEST_F(ArrayJanitorTest, OneArgumentResetDropsTheManager)
{
    {
        Element* fromManager = static_cast<Element*>(fManager.allocate(2 * sizeof(Element)));
        ArrayJanitor<Element> jan(fromManager, &fManager);
        jan.reset(new Element[2]);
        EXPECT_EQ(fManager.deallocations(), 1u);
        // The first array was raw memory given back as a block, so no Element destructor ran for
        // it.
        EXPECT_EQ(Element::gDeaths, 0);
    }
    // Both deaths come from the second array, and the unchanged deallocation count shows that the
    // manager had no part in freeing it.
    EXPECT_EQ(Element::gDeaths, 2);
    EXPECT_EQ(fManager.deallocations(), 1u);
}

TEST_F(ArrayJanitorTest, TwoArgumentResetFreesTheOldArrayAndKeepsTheNewManager)
{
    // Declared outside the inner scope because jan frees through it when that scope ends.
    CountingMemoryManager other;
    {
        ArrayJanitor<XMLCh> jan(managedArray(4), &fManager);
        jan.reset(static_cast<XMLCh*>(other.allocate(8)), &other);
        EXPECT_EQ(fManager.liveBlocks(), 0u);
        EXPECT_EQ(other.liveBlocks(), 1u);
    }
    EXPECT_EQ(other.liveBlocks(), 0u);
}

TEST_F(ArrayJanitorTest, ReleaseAndOrphanHandTheArrayBack)
{
    XMLCh* first = managedArray(4);
    XMLCh* second = managedArray(4);
    {
        ArrayJanitor<XMLCh> a(first, &fManager);
        ArrayJanitor<XMLCh> b(second, &fManager);
        EXPECT_EQ(a.release(), first);
        EXPECT_EQ(b.orphan(), second);
        EXPECT_EQ(a.get(), nullptr);
    }
    // Neither destructor freed anything, so both blocks are still out and the test must give them
    // back itself.
    EXPECT_EQ(fManager.liveBlocks(), 2u);
    fManager.deallocate(first);
    fManager.deallocate(second);
}

TEST_F(ArrayJanitorTest, ResetToTheArrayHeldKeepsItAndItsManager)
{
    XMLCh* held = managedArray(4);
    {
        ArrayJanitor<XMLCh> jan(held, &fManager);
        // With a different array this call would drop the manager; with the pointer already held
        // it must change nothing, or the write below would hit freed memory.
        jan.reset(held);
        EXPECT_EQ(fManager.liveBlocks(), 1u);
        jan[0] = 'x';
        EXPECT_EQ(held[0], 'x');
    }
    // Still freed through the manager it came from.
    EXPECT_EQ(fManager.liveBlocks(), 0u);
    EXPECT_EQ(fManager.deallocations(), 1u);
}

TEST_F(ArrayJanitorTest, IndexStepsByTheElementSize)
{
    XMLCh* units = managedArray(4);
    int* ints = static_cast<int*>(fManager.allocate(4 * sizeof(int)));
    ArrayJanitor<XMLCh> janUnits(units, &fManager);
    ArrayJanitor<int> janInts(ints, &fManager);

    // The char casts measure bytes: index 3 lies 3 * 2 = 6 bytes in for XMLCh and 3 * 4 = 12 for
    // int.
    EXPECT_EQ(reinterpret_cast<char*>(&janUnits[3]) - reinterpret_cast<char*>(units), 6);
    EXPECT_EQ(reinterpret_cast<char*>(&janInts[3]) - reinterpret_cast<char*>(ints), 12);
    janInts[3] = 42;
    EXPECT_EQ(ints[3], 42);
}

} // namespace
