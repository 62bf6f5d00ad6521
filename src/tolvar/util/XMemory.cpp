/*
 * Records in a header before each heap object the manager its block came from, so a plain delete
 * can find that manager again. Placement new writes no header, so an object made that way must not
 * reach the one-argument delete.
 */
#include <tolvar/util/XMemory.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>

#include <cassert>
#include <new>

namespace tolvar {

namespace {

void* allocateWithHeader(std::size_t size, MemoryManager* manager)
{
    assert(manager != 0);
    // Without this check, a size within 16 bytes of the maximum would wrap around and request a
    // tiny block.
    if (size > static_cast<std::size_t>(-1) - XMemory::kHeaderSize)
        throw std::bad_alloc();
    void* block = manager->allocate(size + XMemory::kHeaderSize);
    *static_cast<MemoryManager**>(block) = manager;
    return static_cast<char*>(block) + XMemory::kHeaderSize;
}

} // namespace

void* XMemory::operator new(std::size_t size)
{
    return allocateWithHeader(size, XMLPlatformUtils::fgMemoryManager);
}

void* XMemory::operator new(std::size_t size, MemoryManager* manager)
{
    return allocateWithHeader(size, manager);
}

void* XMemory::operator new(std::size_t, void* placement)
{
    return placement;
}

void XMemory::operator delete(void* p)
{
    if (!p)
        return;
    // Undoes the offset added at allocation: an object at 0x1010 has its block, and the manager
    // pointer, at 0x1000.
    void* block = static_cast<char*>(p) - kHeaderSize;
    MemoryManager* manager = *static_cast<MemoryManager**>(block);
    assert(manager != 0);
    manager->deallocate(block);
}

// Called only when a constructor throws after operator new(size, manager).
void XMemory::operator delete(void* p, MemoryManager*)
{
    operator delete(p);
}

void XMemory::operator delete(void*, void*)
{
}

} // namespace tolvar
