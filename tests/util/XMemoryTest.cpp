/*
 * Checks how XMemory's operator new and delete tie a block to the memory manager that supplied it.
 * An object sits kHeaderSize bytes into its block, and the manager's address is stored at the
 * block's start, so a plain delete finds the right manager without being told. Tests that allocate
 * hand a counting manager to placement new or install one through Initialize, then read its
 * counters.
 */
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/ProcessState.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

using namespace tolvar;
using tolvar::test::CountingMemoryManager;

namespace {

struct Probe : public XMemory {
    explicit Probe(int v)
        : value(v)
    {
    }
    int value;
    // Raises Probe's alignment to 16, so a header size that is not a multiple of 16 would show up
    // in the address check.
    alignas(16) double payload[2] = { 0, 0 };
};

// Some tests install managers of their own.
using XMemoryTest = tolvar::test::ProcessStateFixture;

struct Throwing : public XMemory {
    Throwing() { throw 42; }
};

TEST_F(XMemoryTest, ObjectCarriesItsManagerInAHeader)
{
    CountingMemoryManager manager;
    Probe* p = new (&manager) Probe(7);
    EXPECT_EQ(manager.allocations(), 1u);
    EXPECT_EQ(manager.lastSize(), sizeof(Probe) + XMemory::kHeaderSize);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    void* block = reinterpret_cast<char*>(p) - XMemory::kHeaderSize;
    EXPECT_TRUE(manager.owns(block));
    EXPECT_EQ(*static_cast<MemoryManager**>(block), &manager);
    delete p;
    EXPECT_EQ(manager.deallocations(), 1u);
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

TEST_F(XMemoryTest, ObjectGoesBackToItsOwnManagerAfterAnotherIsInstalled)
{
    CountingMemoryManager a;
    CountingMemoryManager b;
    XMLPlatformUtils::Initialize(0, 0, 0, &a);
    Probe* p = new Probe(1);
    EXPECT_TRUE(a.owns(reinterpret_cast<char*>(p) - XMemory::kHeaderSize));
    XMLPlatformUtils::Terminate();

    XMLPlatformUtils::Initialize(0, 0, 0, &b);
    // Taken after Initialize, so that only frees made by the delete below can change the count.
    const std::size_t bFrees = b.deallocations();
    delete p;
    EXPECT_EQ(b.deallocations(), bFrees);
    EXPECT_EQ(a.liveBlocks(), 0u);
    XMLPlatformUtils::Terminate();
}

TEST_F(XMemoryTest, DeletingNullCallsNoManager)
{
    Probe* p = 0;
    delete p;
    SUCCEED();
}

TEST_F(XMemoryTest, ZeroByteRequestTakesOnlyTheHeader)
{
    CountingMemoryManager manager;
    void* p = XMemory::operator new(0, &manager);
    EXPECT_EQ(manager.lastSize(), XMemory::kHeaderSize);
    XMemory::operator delete(p);
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

TEST_F(XMemoryTest, OverflowingRequestThrowsWithoutAskingTheManager)
{
    CountingMemoryManager manager;
    // Adding the header must wrap: with a 16-byte header the sum would come out as 7, a tiny
    // request that could succeed.
    const std::size_t huge = std::numeric_limits<std::size_t>::max() - 8;
    EXPECT_THROW(XMemory::operator new(huge, &manager), std::bad_alloc);
    EXPECT_EQ(manager.allocations(), 0u);
}

TEST_F(XMemoryTest, FailedConstructorGivesTheBlockBack)
{
    CountingMemoryManager manager;
    // When a constructor throws, C++ calls the operator delete whose extra parameters match the
    // placement new; without that overload the block would leak.
    EXPECT_THROW(new (&manager) Throwing(), int);
    EXPECT_EQ(manager.allocations(), 1u);
    EXPECT_EQ(manager.liveBlocks(), 0u);
}

} // namespace
