// A memory manager for the many small blocks of a structure that is built
// once and freed as a whole (a compiled schema grammar and its records). It
// carves blocks out of large chunks of another manager and keeps the blocks
// given back for the next request of their size; larger blocks go to the
// other manager one by one. The chunks go back once the arena's owner has
// let go of it and the last block has come back, so a block may outlive the
// object that made the arena. One thread at a time uses an arena's blocks.
#ifndef TOLVAR_UTIL_ARENAMEMORYMANAGER_HPP
#define TOLVAR_UTIL_ARENAMEMORYMANAGER_HPP

#include <tolvar/util/MemoryManager.hpp>

#include <cstddef>
#include <memory>

namespace tolvar {

class ArenaMemoryManager : public MemoryManager {
public:
    // Blocks of up to this many bytes are carved out of chunks.
    static constexpr std::size_t kLargestCarved = 504;

    // A new arena whose chunks, large blocks and own storage come from parent.
    static ArenaMemoryManager* create(MemoryManager* const parent);

    void* allocate(std::size_t size) override;
    void deallocate(void* p) override;

    // The owner lets go: the arena gives its chunks back, and frees itself,
    // at once when no block is out, else when the last one comes back.
    void release();

    MemoryManager* getParent() const { return fParent; }
    // Blocks handed out and not yet given back.
    std::size_t liveBlocks() const { return fLive; }

    // For a unique_ptr that owns an arena on behalf of one object.
    struct Releaser {
        void operator()(ArenaMemoryManager* const arena) const { arena->release(); }
    };
    using Owner = std::unique_ptr<ArenaMemoryManager, Releaser>;
    static Owner createOwned(MemoryManager* const parent) { return Owner(create(parent)); }

    ArenaMemoryManager(const ArenaMemoryManager&) = delete;
    ArenaMemoryManager& operator=(const ArenaMemoryManager&) = delete;

private:
    struct Chunk;

    // Size classes of 16 bytes each; a block of class c holds 16 * c - 8
    // bytes after its 8-byte header.
    static constexpr unsigned int kClasses = (kLargestCarved + 8) / 16;

    explicit ArenaMemoryManager(MemoryManager* const parent);
    ~ArenaMemoryManager() override;

    void* carve(const unsigned int sizeClass, const std::size_t size);
    void addChunk(const std::size_t slotBytes);
    void* allocateLarge(const std::size_t size);
    void destroy();

    MemoryManager* fParent;
    Chunk* fChunks;
    // Where the next block of the newest chunk starts, and its end.
    char* fNext;
    char* fEnd;
    std::size_t fNextChunkSize;
    std::size_t fLive;
    bool fReleased;
    // Heads of the lists of given-back blocks, by size class (index 0 unused).
    void* fFree[kClasses + 1];
};

} // namespace tolvar

#endif
