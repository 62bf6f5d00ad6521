#include <tolvar/util/ArenaMemoryManager.hpp>

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVAR_ARENA_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVAR_ARENA_POISONS 1
#endif
#endif

#if defined(TOLVAR_ARENA_POISONS)
#include <sanitizer/asan_interface.h>
#endif

namespace tolvar {

namespace {

// Blocks are aligned as operator new aligns: the payload on 16 bytes, its
// 8-byte header just before it, so that slots start 8 bytes past a 16-byte
// boundary.
constexpr std::size_t kAlignment = 16;
constexpr std::size_t kHeaderSize = 8;
static_assert(alignof(std::max_align_t) <= kAlignment, "blocks must suit every type");

// The header of a block says its size class, or that it came from the
// parent on its own.
constexpr std::uint32_t kLargeBlock = 0xFFFFFFFF;

// Chunks start small, so that a small grammar costs little, and double up
// to a size that keeps the parent's work per byte low.
constexpr std::size_t kFirstChunk = 16 * 1024;
constexpr std::size_t kLargestChunk = 512 * 1024;

// Freed blocks and the unused rest of a chunk are off limits to the
// address sanitizer, so that a use after free or an overrun into the next
// block is caught as with the parent's own blocks.
inline void poison(void* const p, const std::size_t size)
{
#if defined(TOLVAR_ARENA_POISONS)
    ASAN_POISON_MEMORY_REGION(p, size);
#else
    (void)p;
    (void)size;
#endif
}

inline void unpoison(void* const p, const std::size_t size)
{
#if defined(TOLVAR_ARENA_POISONS)
    ASAN_UNPOISON_MEMORY_REGION(p, size);
#else
    (void)p;
    (void)size;
#endif
}

inline std::uint32_t& headerOf(void* const payload)
{
    return *reinterpret_cast<std::uint32_t*>(static_cast<char*>(payload) - kHeaderSize);
}

inline std::uint32_t readHeader(void* const payload)
{
    char* const header = static_cast<char*>(payload) - kHeaderSize;
    unpoison(header, kHeaderSize);
    const std::uint32_t sizeClass = *reinterpret_cast<std::uint32_t*>(header);
    poison(header, kHeaderSize);
    return sizeClass;
}

inline void writeHeader(void* const payload, const std::uint32_t sizeClass)
{
    char* const header = static_cast<char*>(payload) - kHeaderSize;
    unpoison(header, kHeaderSize);
    headerOf(payload) = sizeClass;
    poison(header, kHeaderSize);
}

inline std::size_t payloadBytes(const unsigned int sizeClass)
{
    return kAlignment * sizeClass - kHeaderSize;
}

} // namespace

// The chunks are a list through their first bytes; the slots follow.
struct ArenaMemoryManager::Chunk {
    Chunk* fNext;
    std::size_t fSize;
};
static_assert(sizeof(void*) * 2 <= kAlignment, "a chunk's link fits before its first slot");

ArenaMemoryManager* ArenaMemoryManager::create(MemoryManager* const parent)
{
    void* const storage = parent->allocate(sizeof(ArenaMemoryManager));
    return new (storage) ArenaMemoryManager(parent);
}

ArenaMemoryManager::ArenaMemoryManager(MemoryManager* const parent)
    : fParent(parent)
    , fChunks(0)
    , fNext(0)
    , fEnd(0)
    , fNextChunkSize(kFirstChunk)
    , fLive(0)
    , fReleased(false)
    , fFree()
{
}

ArenaMemoryManager::~ArenaMemoryManager()
{
}

void* ArenaMemoryManager::allocate(const std::size_t size)
{
    if (size > kLargestCarved)
        return allocateLarge(size);
    const unsigned int sizeClass = static_cast<unsigned int>((size + kHeaderSize + kAlignment - 1) / kAlignment);
    void* const block = carve(sizeClass, size);
    ++fLive;
    return block;
}

void* ArenaMemoryManager::carve(const unsigned int sizeClass, const std::size_t size)
{
    void*& head = fFree[sizeClass];
    if (void* const block = head) {
        unpoison(block, size < sizeof(void*) ? sizeof(void*) : size);
        head = *static_cast<void**>(block);
        return block;
    }
    const std::size_t slotBytes = kAlignment * sizeClass;
    if (static_cast<std::size_t>(fEnd - fNext) < slotBytes)
        addChunk(slotBytes);
    void* const block = fNext + kHeaderSize;
    fNext += slotBytes;
    writeHeader(block, sizeClass);
    unpoison(block, size);
    return block;
}

void ArenaMemoryManager::addChunk(const std::size_t slotBytes)
{
    std::size_t chunkSize = fNextChunkSize;
    while (chunkSize < slotBytes + 2 * kAlignment)
        chunkSize *= 2;
    char* const storage = static_cast<char*>(fParent->allocate(chunkSize));
    Chunk* const chunk = reinterpret_cast<Chunk*>(storage);
    chunk->fNext = fChunks;
    chunk->fSize = chunkSize;
    fChunks = chunk;
    // The rest of the old chunk, less than a slot, is left unused.
    fNext = storage + kAlignment + (kAlignment - kHeaderSize);
    fEnd = storage + chunkSize;
    poison(storage + kAlignment, chunkSize - kAlignment);
    if (fNextChunkSize < kLargestChunk)
        fNextChunkSize *= 2;
}

void* ArenaMemoryManager::allocateLarge(const std::size_t size)
{
    if (size > static_cast<std::size_t>(-1) - kAlignment)
        throw std::bad_alloc();
    char* const storage = static_cast<char*>(fParent->allocate(size + kAlignment));
    void* const block = storage + kAlignment;
    headerOf(block) = kLargeBlock;
    ++fLive;
    return block;
}

void ArenaMemoryManager::deallocate(void* const p)
{
    if (!p)
        return;
    const std::uint32_t sizeClass = readHeader(p);
    if (sizeClass == kLargeBlock) {
        fParent->deallocate(static_cast<char*>(p) - kAlignment);
    } else {
        unpoison(p, sizeof(void*));
        *static_cast<void**>(p) = fFree[sizeClass];
        fFree[sizeClass] = p;
        poison(p, payloadBytes(sizeClass));
    }
    if (--fLive == 0 && fReleased)
        destroy();
}

void ArenaMemoryManager::release()
{
    fReleased = true;
    if (fLive == 0)
        destroy();
}

void ArenaMemoryManager::destroy()
{
    MemoryManager* const parent = fParent;
    for (Chunk* chunk = fChunks; chunk;) {
        Chunk* const next = chunk->fNext;
        unpoison(chunk, chunk->fSize);
        parent->deallocate(chunk);
        chunk = next;
    }
    this->~ArenaMemoryManager();
    parent->deallocate(this);
}

} // namespace tolvar
