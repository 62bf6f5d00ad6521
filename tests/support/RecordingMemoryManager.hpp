// A counting memory manager that also remembers the size of every block
// asked of it, so tests can see when a container reallocates and to what.
#ifndef TOLVAR_TESTS_SUPPORT_RECORDINGMEMORYMANAGER_HPP
#define TOLVAR_TESTS_SUPPORT_RECORDINGMEMORYMANAGER_HPP

#include "support/CountingMemoryManager.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tolvar::test {

class RecordingMemoryManager : public CountingMemoryManager {
public:
    void* allocate(std::size_t size) override
    {
        fSizes.push_back(size);
        return CountingMemoryManager::allocate(size);
    }

    // Sizes asked since construction or the last clearSizes.
    const std::vector<std::size_t>& sizes() const { return fSizes; }
    void clearSizes() { fSizes.clear(); }
    bool asked(std::size_t size) const { return std::find(fSizes.begin(), fSizes.end(), size) != fSizes.end(); }

private:
    std::vector<std::size_t> fSizes;
};

} // namespace tolvar::test

#endif
