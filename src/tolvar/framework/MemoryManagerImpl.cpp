/*
 * Forwards to the global operators, so running out of memory throws std::bad_alloc from allocate.
 */
#include <tolvar/framework/MemoryManagerImpl.hpp>

#include <new>

namespace tolvar {

MemoryManagerImpl::~MemoryManagerImpl()
{
}

void* MemoryManagerImpl::allocate(std::size_t size)
{
    return ::operator new(size);
}

void MemoryManagerImpl::deallocate(void* p)
{
    ::operator delete(p);
}

} // namespace tolvar
