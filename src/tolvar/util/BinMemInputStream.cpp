/*
 * Serves bytes from one memory block by advancing a position from zero to the block's size, so
 * reads never run past the end. The ownership option chosen at construction decides whether the
 * block is duplicated first and whether the destructor frees it.
 */
#include <tolvar/util/BinMemInputStream.hpp>

#include <tolvar/util/MemoryManager.hpp>

#include <cstring>

namespace tolvar {

BinMemInputStream::BinMemInputStream(const XMLByte* const initData, const unsigned int capacity,
    const BufOpts bufOpt, MemoryManager* const manager)
    : fData(initData)
    , fOwnership(bufOpt)
    , fSize(capacity)
    , fPosition(0)
    , fMemoryManager(manager)
{
    if (fOwnership == CopyBuffer) {
        XMLByte* const copy = static_cast<XMLByte*>(fMemoryManager->allocate(fSize));
        if (fSize)
            std::memcpy(copy, initData, fSize);
        fData = copy;
    }
}

BinMemInputStream::~BinMemInputStream()
{
    if (fOwnership == AdoptBuffer || fOwnership == CopyBuffer)
        fMemoryManager->deallocate(const_cast<XMLByte*>(fData));
}

unsigned int BinMemInputStream::readBytes(XMLByte* const toFill, const unsigned int maxToRead)
{
    const unsigned int available = fSize - fPosition;
    if (available == 0)
        return 0;
    // With 10 bytes left and 4 asked for, 4 are copied; with 3 left, 3 are.
    const unsigned int count = available < maxToRead ? available : maxToRead;
    std::memcpy(toFill, fData + fPosition, count);
    fPosition += count;
    return count;
}

} // namespace tolvar
