// Growth of the byte buffers of the buffered format targets. A buffer
// always has 4 spare bytes behind its capacity for a terminator.
#ifndef TOLVAR_FRAMEWORK_FORMATBUFFERSUPPORT_HPP
#define TOLVAR_FRAMEWORK_FORMATBUFFERSUPPORT_HPP

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/TolvarDefs.hpp>

#include <climits>
#include <cstddef>
#include <cstring>
#include <new>

namespace tolvar::detail {

constexpr std::size_t kFormatBufferSpare = 4;
// The largest capacity whose spare bytes an unsigned int still counts.
constexpr std::size_t kMaxFormatBufferCapacity = UINT_MAX - kFormatBufferSpare;

inline XMLByte* allocateFormatBuffer(const std::size_t capacity, MemoryManager* const manager)
{
    return static_cast<XMLByte*>(manager->allocate(capacity + kFormatBufferSpare));
}

// Makes room for `extra` bytes behind the `count` held: unless their sum
// stays below the capacity, the buffer is replaced by one of twice the sum
// (at most the largest capacity) that holds the same content. A sum that
// no capacity can hold is refused as an allocation failure, and the buffer
// is then left as it was. Returns whether the buffer was replaced.
inline bool growFormatBuffer(XMLByte*& buffer, unsigned int& capacity, const unsigned int count,
    const unsigned int extra, MemoryManager* const manager)
{
    const std::size_t needed = static_cast<std::size_t>(count) + extra;
    if (needed < capacity)
        return false;
    if (needed > kMaxFormatBufferCapacity)
        throw std::bad_alloc();
    const std::size_t doubled = 2 * needed;
    const std::size_t newCapacity = doubled < kMaxFormatBufferCapacity ? doubled : kMaxFormatBufferCapacity;
    XMLByte* const newBuffer = allocateFormatBuffer(newCapacity, manager);
    std::memcpy(newBuffer, buffer, count);
    manager->deallocate(buffer);
    buffer = newBuffer;
    capacity = static_cast<unsigned int>(newCapacity);
    return true;
}

} // namespace tolvar::detail

#endif
