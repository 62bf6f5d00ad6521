// Base class of the library's objects: routes their allocation to a memory
// manager and remembers, in a header before the object, which manager to
// give the block back to.
#ifndef TOLVAR_UTIL_XMEMORY_HPP
#define TOLVAR_UTIL_XMEMORY_HPP

#include <cstddef>

namespace tolvar {

class MemoryManager;

class XMemory {
public:
    // Size of the header in front of every object. The manager pointer is in
    // its first word; 16 bytes keep the object aligned as operator new must.
    static constexpr std::size_t kHeaderSize = 16;

    // From the installed manager (XMLPlatformUtils::fgMemoryManager).
    void* operator new(std::size_t size);
    void* operator new(std::size_t size, MemoryManager* memMgr);
    void* operator new(std::size_t size, void* placement);
    void operator delete(void* p);
    void operator delete(void* p, MemoryManager* memMgr);
    void operator delete(void* p, void* placement);

protected:
    XMemory() {}
    XMemory(const XMemory&) {}
    XMemory& operator=(const XMemory&) { return *this; }
    ~XMemory() {}
};

} // namespace tolvar

#endif
