// A memory manager for tests: counts allocations and releases, remembers
// the live blocks, and can be told to fail.
#ifndef TOLVAR_TESTS_SUPPORT_COUNTINGMEMORYMANAGER_HPP
#define TOLVAR_TESTS_SUPPORT_COUNTINGMEMORYMANAGER_HPP

#include <tolvar/util/MemoryManager.hpp>

#include <cstddef>
#include <map>

namespace tolvar::test {

class CountingMemoryManager : public MemoryManager {
public:
    CountingMemoryManager() = default;
    ~CountingMemoryManager() override;

    void* allocate(std::size_t size) override;
    void deallocate(void* p) override;

    std::size_t allocations() const { return fAllocations; }
    std::size_t deallocations() const { return fDeallocations; }
    std::size_t liveBlocks() const { return fLive.size(); }
    std::size_t lastSize() const { return fLastSize; }
    bool owns(const void* p) const { return fLive.count(p) != 0; }

    // The next allocate calls after this many successful ones throw
    // std::bad_alloc; a negative value never fails.
    void failAfter(long count) { fFailAfter = count; }

private:
    std::size_t fAllocations = 0;
    std::size_t fDeallocations = 0;
    std::size_t fLastSize = 0;
    long fFailAfter = -1;
    std::map<const void*, std::size_t> fLive;
};

} // namespace tolvar::test

#endif
