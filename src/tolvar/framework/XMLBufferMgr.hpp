// A pool of 32 buffers that a scanner's nested routines borrow for the
// length of one call and give back, so a scan allocates its buffers once.
#ifndef TOLVAR_FRAMEWORK_XMLBUFFERMGR_HPP
#define TOLVAR_FRAMEWORK_XMLBUFFERMGR_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class MemoryManager;
class XMLBuffer;

class XMLBufferMgr : public XMemory {
public:
    XMLBufferMgr(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~XMLBufferMgr();

    XMLBufferMgr(const XMLBufferMgr&) = delete;
    XMLBufferMgr& operator=(const XMLBufferMgr&) = delete;

    // The idle buffer in the lowest slot, emptied and marked in use; a
    // new one of capacity 1023 when no slot holds an idle buffer. All 32
    // lent out throws RuntimeException.
    XMLBuffer& bidOnBuffer();

    // Marks a buffer of this pool idle (its text stays); any other buffer
    // throws RuntimeException.
    void releaseBuffer(XMLBuffer& toRelease);

private:
    unsigned int fSlotCount;
    MemoryManager* fMemoryManager;
    XMLBuffer** fSlots;
};

} // namespace tolvar

#endif
