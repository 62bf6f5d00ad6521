// A memory manager for tests of cost: counts the bytes the library holds
// and the most it held at once, with no other bookkeeping, so that it
// serves parses of millions of allocations.
#ifndef TOLVAR_TESTS_SUPPORT_PEAKMEMORYMANAGER_HPP
#define TOLVAR_TESTS_SUPPORT_PEAKMEMORYMANAGER_HPP

#include <tolvar/util/MemoryManager.hpp>

#include <cstddef>
#include <new>

namespace tolvar::test {

class PeakMemoryManager : public MemoryManager {
public:
    void* allocate(const std::size_t size) override
    {
        std::size_t* const block = static_cast<std::size_t*>(::operator new(size + kHeader));
        *block = size;
        fNow += size;
        if (fNow > fPeak)
            fPeak = fNow;
        return reinterpret_cast<char*>(block) + kHeader;
    }
    void deallocate(void* const p) override
    {
        if (!p)
            return;
        std::size_t* const block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - kHeader);
        fNow -= *block;
        ::operator delete(block);
    }
    std::size_t now() const { return fNow; }
    std::size_t peak() const { return fPeak; }
    // The peak from now on.
    void resetPeak() { fPeak = fNow; }

private:
    static constexpr std::size_t kHeader = 16;
    std::size_t fNow = 0;
    std::size_t fPeak = 0;
};

} // namespace tolvar::test

#endif
