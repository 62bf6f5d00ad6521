// The default memory manager: the global operator new and delete.
#ifndef TOLVAR_FRAMEWORK_MEMORYMANAGERIMPL_HPP
#define TOLVAR_FRAMEWORK_MEMORYMANAGERIMPL_HPP

#include <tolvar/util/MemoryManager.hpp>

namespace tolvar {

class MemoryManagerImpl : public MemoryManager {
public:
    MemoryManagerImpl() {}
    ~MemoryManagerImpl() override;

    void* allocate(std::size_t size) override;
    void deallocate(void* p) override;

private:
    MemoryManagerImpl(const MemoryManagerImpl&) = delete;
    MemoryManagerImpl& operator=(const MemoryManagerImpl&) = delete;
};

} // namespace tolvar

#endif
