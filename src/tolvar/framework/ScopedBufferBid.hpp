// Borrows a buffer from a pool for the life of a scope and gives it back on
// every way out, an exception included.
#ifndef TOLVAR_FRAMEWORK_SCOPEDBUFFERBID_HPP
#define TOLVAR_FRAMEWORK_SCOPEDBUFFERBID_HPP

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLBufferMgr.hpp>

namespace tolvar {

class ScopedBufferBid {
public:
    explicit ScopedBufferBid(XMLBufferMgr* const pool)
        : fBuffer(pool->bidOnBuffer())
        , fPool(pool)
    {
    }
    ~ScopedBufferBid() { fPool->releaseBuffer(fBuffer); }

    ScopedBufferBid(const ScopedBufferBid&) = delete;
    ScopedBufferBid& operator=(const ScopedBufferBid&) = delete;

    XMLBuffer& buffer() { return fBuffer; }

private:
    XMLBuffer& fBuffer;
    XMLBufferMgr* const fPool;
};

} // namespace tolvar

#endif
