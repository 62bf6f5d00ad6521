/*
 * Checks the scope guard that owns a heap object and deletes it when the scope ends, on reset, or
 * while an exception unwinds. The helper types count their destructions in variables of the test,
 * so each test can see when a deletion happened and that it happened once.
 */
#include <tolvar/util/Janitor.hpp>

#include "support/CountingMemoryManager.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using tolvar::Janitor;
using tolvar::XMemory;
using tolvar::test::CountingMemoryManager;

namespace {

// Counts how often an object of this type is destroyed.
struct Tracked {
    explicit Tracked(int* deaths)
        : fDeaths(deaths)
    {
    }
    // Virtual, so that deleting a derived object through a Tracked pointer also runs the derived
    // destructor.
    virtual ~Tracked() { ++*fDeaths; }
    int* fDeaths;
};

// Counts its own destructor apart from the base one, which shows whether the derived part was
// destroyed too.
struct DerivedTracked : Tracked {
    DerivedTracked(int* deaths, int* derivedDeaths)
        : Tracked(deaths)
        , fDerivedDeaths(derivedDeaths)
    {
    }
    ~DerivedTracked() override { ++*fDerivedDeaths; }
    int* fDerivedDeaths;
};

// A library-style object that goes back to the manager it came from.
struct Pooled : XMemory {
    int fValue = 7;
};

TEST(JanitorTest, DeletesItsObjectWhenTheScopeEnds)
{
    int deaths = 0;
    {
        Janitor<Tracked> jan(new Tracked(&deaths));
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(JanitorTest, DeletesItsObjectWhenAnExceptionLeavesTheScope)
{
    int deaths = 0;
    EXPECT_THROW(
        {
            Janitor<Tracked> jan(new Tracked(&deaths));
            throw std::runtime_error("leave");
        },
        std::runtime_error);
    EXPECT_EQ(deaths, 1);
}

TEST(JanitorTest, NullAndOrphanedJanitorsDeleteNothing)
{
    int deaths = 0;
    { Janitor<Tracked> empty(nullptr); }

    Tracked* kept = new Tracked(&deaths);
    Tracked* released = new Tracked(&deaths);
    {
        Janitor<Tracked> orphaned(kept);
        // orphan() and release() both hand the pointer back and give up ownership, so the caller
        // must delete the object.
        EXPECT_EQ(orphaned.orphan(), kept);
        EXPECT_EQ(orphaned.get(), nullptr);
        Janitor<Tracked> other(released);
        EXPECT_EQ(other.release(), released);
    }
    EXPECT_EQ(deaths, 0);
    // These deletes are valid only because neither janitor deleted its object at the end of the
    // scope.
    delete kept;
    delete released;
    EXPECT_EQ(deaths, 2);
}

TEST(JanitorTest, ResetDeletesTheFirstObjectAtOnceAndTheSecondAtTheEnd)
{
    int firstDeaths = 0;
    int secondDeaths = 0;
    {
        Janitor<Tracked> jan(new Tracked(&firstDeaths));
        Tracked* second = new Tracked(&secondDeaths);
        jan.reset(second);
        // The old object goes during reset itself and not at the end of the scope.
        EXPECT_EQ(firstDeaths, 1);
        EXPECT_EQ(secondDeaths, 0);
        EXPECT_EQ(jan.get(), second);
    }
    // Still one, so the object replaced earlier was not deleted a second time.
    EXPECT_EQ(firstDeaths, 1);
    EXPECT_EQ(secondDeaths, 1);
}

// Resetting to the object already held must not delete it and then keep a
// dangling pointer.
TEST(JanitorTest, ResetToTheObjectHeldKeepsIt)
{
    int deaths = 0;
    {
        Tracked* held = new Tracked(&deaths);
        Janitor<Tracked> jan(held);
        jan.reset(held);
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(jan.get(), held);
        // Reading through the janitor shows that the object is still usable.
        EXPECT_EQ(jan->fDeaths, &deaths);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(JanitorTest, DeletesThroughTheVirtualDestructor)
{
    int baseDeaths = 0;
    int derivedDeaths = 0;
    { Janitor<Tracked> jan(new DerivedTracked(&baseDeaths, &derivedDeaths)); }
    EXPECT_EQ(derivedDeaths, 1);
    EXPECT_EQ(baseDeaths, 1);
}

TEST(JanitorTest, LibraryObjectGoesBackToItsManager)
{
    CountingMemoryManager manager;
    {
        // The block comes from this manager, and the janitor knows nothing of that. Its ordinary
        // delete must find the way back through XMemory.
        Janitor<Pooled> jan(new (&manager) Pooled);
        EXPECT_EQ((*jan).fValue, 7);
        EXPECT_EQ(manager.liveBlocks(), 1u);
    }
    EXPECT_EQ(manager.liveBlocks(), 0u);
    EXPECT_EQ(manager.deallocations(), 1u);
}

} // namespace
