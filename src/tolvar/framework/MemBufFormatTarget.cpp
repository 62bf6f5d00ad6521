/*
 * Appends formatted bytes to one growing buffer and zeroes the space behind them only when the
 * content is read.
 */
#include <tolvar/framework/MemBufFormatTarget.hpp>

#include <tolvar/framework/FormatBufferSupport.hpp>

#include <cstring>

namespace tolvar {

MemBufFormatTarget::MemBufFormatTarget(const unsigned int initCapacity, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fBuffer(detail::allocateFormatBuffer(initCapacity, manager))
    , fBufferedCount(0)
    , fBufferCapacity(initCapacity)
{
    fBuffer[0] = 0;
}

MemBufFormatTarget::~MemBufFormatTarget()
{
    fMemoryManager->deallocate(fBuffer);
}

inline void MemBufFormatTarget::insureCapacity(const unsigned int extraNeeded)
{
    detail::growFormatBuffer(fBuffer, fBufferCapacity, fBufferedCount, extraNeeded, fMemoryManager);
}

void MemBufFormatTarget::writeChars(const XMLByte* const toWrite, const unsigned int count, XMLFormatter* const)
{
    if (!count)
        return;
    // Must come before the copy, since growth may replace fBuffer. With 10 bytes held and 5
    // arriving, the copy starts at offset 10 and the count becomes 15.
    insureCapacity(count);
    std::memcpy(fBuffer + fBufferedCount, toWrite, count);
    fBufferedCount += count;
}

const XMLByte* MemBufFormatTarget::getRawBuffer() const
{
    // Writes leave no terminator, so each read adds it. Even a full buffer therefore needs
    // kFormatBufferSpare bytes behind its content.
    std::memset(fBuffer + fBufferedCount, 0, detail::kFormatBufferSpare);
    return fBuffer;
}

void MemBufFormatTarget::reset()
{
    fBufferedCount = 0;
    std::memset(fBuffer, 0, detail::kFormatBufferSpare);
}

} // namespace tolvar
