/*
 * Takes blocks from the global heap and keeps each in fLive until it is released; the destructor
 * frees those left over.
 */
#include "support/CountingMemoryManager.hpp"

#include <new>

namespace tolvar::test {

CountingMemoryManager::~CountingMemoryManager()
{
    for (auto& block : fLive)
        ::operator delete(const_cast<void*>(block.first));
}

void* CountingMemoryManager::allocate(std::size_t size)
{
    // After failAfter(2) two calls bring the count down to 0, where it stays, so later calls keep
    // throwing.
    if (fFailAfter == 0)
        throw std::bad_alloc();
    if (fFailAfter > 0)
        --fFailAfter;
    void* p = ::operator new(size);
    ++fAllocations;
    fLastSize = size;
    fLive[p] = size;
    return p;
}

void CountingMemoryManager::deallocate(void* p)
{
    if (!p)
        return;
    ++fDeallocations;
    fLive.erase(p);
    ::operator delete(p);
}

} // namespace tolvar::test
