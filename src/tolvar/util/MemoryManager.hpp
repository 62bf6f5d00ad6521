// The allocator interface through which every allocation of the library goes.
// Applications may implement it and hand it to XMLPlatformUtils::Initialize.
#ifndef TOLVAR_UTIL_MEMORYMANAGER_HPP
#define TOLVAR_UTIL_MEMORYMANAGER_HPP

#include <cstddef>

namespace tolvar {

class MemoryManager {
public:
    virtual ~MemoryManager() {}

    // A block of at least size bytes; failure is the manager's own affair
    // (the default one throws std::bad_alloc).
    virtual void* allocate(std::size_t size) = 0;

    // Gives back a block of this manager; null does nothing.
    virtual void deallocate(void* p) = 0;

protected:
    MemoryManager() {}
    MemoryManager(const MemoryManager&) = default;
    MemoryManager& operator=(const MemoryManager&) = default;
};

} // namespace tolvar

#endif
