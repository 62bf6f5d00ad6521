// A memory manager that keeps the bytes its blocks hold and the most they
// ever held at once, and refuses (std::bad_alloc) a block that would take
// it past a limit.
#ifndef TOLVAR_TESTS_SUPPORT_LIMITEDMEMORYMANAGER_HPP
#define TOLVAR_TESTS_SUPPORT_LIMITEDMEMORYMANAGER_HPP

#include <tolvar/util/MemoryManager.hpp>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace tolvar::test {

class LimitedMemoryManager : public MemoryManager {
public:
    explicit LimitedMemoryManager(const std::size_t limit = ~std::size_t(0))
        : fLimit(limit)
    {
    }

    void* allocate(std::size_t size) override
    {
        if (size > fLimit - fLive)
            throw std::bad_alloc();
        std::size_t* const block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
        if (!block)
            throw std::bad_alloc();
        block[0] = size;
        fLive += size;
        if (fLive > fPeak)
            fPeak = fLive;
        return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
    }

    void deallocate(void* p) override
    {
        if (!p)
            return;
        std::size_t* const block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
        fLive -= block[0];
        std::free(block);
    }

    std::size_t peak() const { return fPeak; }
    std::size_t live() const { return fLive; }
    // The peak from now on is measured from what is live now.
    void resetPeak() { fPeak = fLive; }

private:
    std::size_t fLimit;
    std::size_t fLive = 0;
    std::size_t fPeak = 0;
};

} // namespace tolvar::test

#endif
