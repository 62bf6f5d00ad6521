#include <tolvar/util/ArenaMemoryManager.hpp>

#include "support/CountingMemoryManager.hpp"
#include "support/LibraryFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace tolvar::test {
namespace {

class ArenaMemoryManagerTest : public LibraryFixture {
protected:
    CountingMemoryManager parent;
};

// Sizes on both sides of the size-class steps, the largest carved size,
// the first one given to the parent, and a zero-byte request.
const std::size_t kSizes[] = { 0, 1, 7, 8, 9, 23, 24, 25, 40, 41, 200, 503, 504, 505, 4096, 100000 };

TEST_F(ArenaMemoryManagerTest, BlocksAreAlignedDisjointAndUsableInFull)
{
    ArenaMemoryManager::Owner arena = ArenaMemoryManager::createOwned(&parent);
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    for (int round = 0; round < 3; ++round) {
        for (const std::size_t size : kSizes) {
            unsigned char* const block = static_cast<unsigned char*>(arena->allocate(size));
            ASSERT_NE(block, nullptr) << size;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << size;
            std::memset(block, static_cast<int>(blocks.size() & 0xFF), size);
            blocks.emplace_back(block, size);
        }
    }
    // No block overlaps another, and each kept what was written into it.
    std::vector<std::pair<unsigned char*, std::size_t>> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(sorted[i - 1].first + sorted[i - 1].second, sorted[i].first);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const unsigned char expected = static_cast<unsigned char>(i & 0xFF);
        for (std::size_t b = 0; b < blocks[i].second; ++b)
            ASSERT_EQ(blocks[i].first[b], expected) << "block " << i << " byte " << b;
    }
    EXPECT_EQ(arena->liveBlocks(), blocks.size());
    for (const auto& block : blocks)
        arena->deallocate(block.first);
    EXPECT_EQ(arena->liveBlocks(), 0u);
    arena.reset();
    EXPECT_EQ(parent.liveBlocks(), 0u);
}

TEST_F(ArenaMemoryManagerTest, SmallBlocksShareChunksAndLargeOnesGoToTheParentOneByOne)
{
    ArenaMemoryManager::Owner arena = ArenaMemoryManager::createOwned(&parent);
    const std::size_t before = parent.allocations();
    std::vector<void*> small;
    for (int i = 0; i < 10000; ++i)
        small.push_back(arena->allocate(24));
    // 10,000 blocks of 32 bytes fill a few doubling chunks, not 10,000 blocks.
    EXPECT_LT(parent.allocations() - before, 20u);

    const std::size_t liveBefore = parent.liveBlocks();
    void* const large = arena->allocate(ArenaMemoryManager::kLargestCarved + 1);
    EXPECT_EQ(parent.liveBlocks(), liveBefore + 1);
    arena->deallocate(large);
    EXPECT_EQ(parent.liveBlocks(), liveBefore);

    for (void* const block : small)
        arena->deallocate(block);
    arena.reset();
    EXPECT_EQ(parent.liveBlocks(), 0u);
}

TEST_F(ArenaMemoryManagerTest, AGivenBackBlockServesTheNextRequestOfItsSizeClass)
{
    ArenaMemoryManager::Owner arena = ArenaMemoryManager::createOwned(&parent);
    void* const first = arena->allocate(40);
    void* const second = arena->allocate(40);
    arena->deallocate(first);
    // 33 to 40 bytes share one class: the freed block comes back; another
    // class does not take it.
    void* const other = arena->allocate(100);
    EXPECT_NE(other, first);
    void* const again = arena->allocate(33);
    EXPECT_EQ(again, first);
    arena->deallocate(again);
    arena->deallocate(second);
    arena->deallocate(other);
    arena->deallocate(nullptr);
    EXPECT_EQ(arena->liveBlocks(), 0u);
}

TEST_F(ArenaMemoryManagerTest, BlocksOutliveTheOwnerAndTheLastOneGivesEverythingBack)
{
    void* small = nullptr;
    void* large = nullptr;
    ArenaMemoryManager* arena = nullptr;
    {
        ArenaMemoryManager::Owner owner = ArenaMemoryManager::createOwned(&parent);
        arena = owner.get();
        small = arena->allocate(16);
        large = arena->allocate(2000);
        arena->deallocate(arena->allocate(64));
    }
    // The owner is gone; the two blocks still out keep the chunks.
    EXPECT_GT(parent.liveBlocks(), 1u);
    std::memset(small, 0x5A, 16);
    arena->deallocate(large);
    EXPECT_GT(parent.liveBlocks(), 0u);
    arena->deallocate(small);
    EXPECT_EQ(parent.liveBlocks(), 0u);

    // An owner that lets go with nothing out gives everything back at once.
    ArenaMemoryManager::createOwned(&parent).reset();
    EXPECT_EQ(parent.liveBlocks(), 0u);
}

TEST_F(ArenaMemoryManagerTest, AParentsFailureReachesTheCallerAndLosesNothing)
{
    ArenaMemoryManager::Owner arena = ArenaMemoryManager::createOwned(&parent);
    std::vector<void*> blocks;
    blocks.push_back(arena->allocate(24));
    parent.failAfter(0);
    // The first chunk has room for these; a new chunk and a large block
    // need the parent, which refuses.
    blocks.push_back(arena->allocate(24));
    EXPECT_THROW(arena->allocate(1000), std::bad_alloc);
    EXPECT_THROW(
        for (;;) blocks.push_back(arena->allocate(400)), std::bad_alloc);
    parent.failAfter(-1);
    EXPECT_EQ(arena->liveBlocks(), blocks.size());
    blocks.push_back(arena->allocate(400));
    for (void* const block : blocks)
        arena->deallocate(block);
    arena.reset();
    EXPECT_EQ(parent.liveBlocks(), 0u);
}

} // namespace
} // namespace tolvar::test
