// The explicit stack of the content-model tree walks. Trees nest as deep
// as a group is long, so the walks keep their work here rather than in one
// C++ frame per level. The first entries live in the object itself, so a
// shallow walk allocates nothing; more come from the memory manager.
#ifndef TOLVAR_VALIDATORS_COMMON_TREEWALKSTACK_HPP
#define TOLVAR_VALIDATORS_COMMON_TREEWALKSTACK_HPP

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/MemoryManager.hpp>

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace tolvar {
namespace detail {

template <class T, std::size_t N = 32>
class TreeWalkStack {
    static_assert(std::is_trivially_copyable_v<T>, "entries are moved as bytes");

public:
    explicit TreeWalkStack(MemoryManager* const manager)
        : fManager(manager)
        , fItems(fLocal)
        , fCount(0)
        , fCapacity(N)
    {
    }
    ~TreeWalkStack()
    {
        if (fItems != fLocal)
            fManager->deallocate(fItems);
    }

    TreeWalkStack(const TreeWalkStack&) = delete;
    TreeWalkStack& operator=(const TreeWalkStack&) = delete;

    bool empty() const { return fCount == 0; }
    std::size_t size() const { return fCount; }

    void push(const T& item)
    {
        if (fCount == fCapacity)
            grow();
        fItems[fCount++] = item;
    }

    // Valid until the next push.
    T& top() { return fItems[fCount - 1]; }
    T pop() { return fItems[--fCount]; }
    T& operator[](const std::size_t index) { return fItems[index]; }

private:
    void grow()
    {
        const std::size_t newCapacity = fCapacity * 2;
        T* const grown = allocateArray<T>(fManager, newCapacity);
        std::memcpy(static_cast<void*>(grown), fItems, fCount * sizeof(T));
        if (fItems != fLocal)
            fManager->deallocate(fItems);
        fItems = grown;
        fCapacity = newCapacity;
    }

    MemoryManager* fManager;
    T* fItems;
    std::size_t fCount;
    std::size_t fCapacity;
    T fLocal[N];
};

} // namespace detail
} // namespace tolvar

#endif
