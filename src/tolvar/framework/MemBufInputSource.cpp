/*
 * Hands out memory streams over one block of bytes, which the source keeps by pointer and does not
 * copy itself.
 */
#include <tolvar/framework/MemBufInputSource.hpp>

#include <tolvar/util/BinMemInputStream.hpp>

namespace tolvar {

MemBufInputSource::MemBufInputSource(const XMLByte* const srcDocBytes, const unsigned int count,
    const XMLCh* const bufId, const bool adopt, MemoryManager* const manager)
    : InputSource(bufId, manager)
    , adoptBuffer(adopt)
    , byteCount(count)
    , copyBufToStream(true)
    , srcBytes(srcDocBytes)
{
}

MemBufInputSource::MemBufInputSource(const XMLByte* const srcDocBytes, const unsigned int count,
    const char* const bufId, const bool adopt, MemoryManager* const manager)
    : InputSource(bufId, manager)
    , adoptBuffer(adopt)
    , byteCount(count)
    , copyBufToStream(true)
    , srcBytes(srcDocBytes)
{
}

MemBufInputSource::~MemBufInputSource()
{
    // Without adoption the bytes stay the caller's and must remain valid while this source can
    // still make streams.
    if (adoptBuffer)
        delete[] srcBytes;
}

BinInputStream* MemBufInputSource::makeStream() const
{
    // The flag is read on each call, so changing it affects only streams made afterwards.
    return new (getMemoryManager()) BinMemInputStream(srcBytes, byteCount,
        copyBufToStream ? BinMemInputStream::CopyBuffer : BinMemInputStream::BorrowBuffer, getMemoryManager());
}

} // namespace tolvar
