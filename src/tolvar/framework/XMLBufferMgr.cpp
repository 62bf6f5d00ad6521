/*
 * Lends out text buffers from a fixed table of slots that fills from the lowest index as demand
 * rises. A buffer stays in its slot once made, and its in-use flag alone tells whether it is lent,
 * so releasing one frees no memory. The manager owns the buffers and deletes them with itself,
 * which ends the life of any reference still held.
 */
#include <tolvar/framework/XMLBufferMgr.hpp>

#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/RuntimeException.hpp>

namespace tolvar {

XMLBufferMgr::XMLBufferMgr(MemoryManager* const manager)
    : fSlotCount(32)
    , fMemoryManager(manager)
    , fSlots(detail::allocateZeroed<XMLBuffer*>(manager, 32))
{
}

XMLBufferMgr::~XMLBufferMgr()
{
    for (unsigned int index = 0; index < fSlotCount; ++index)
        delete fSlots[index];
    fMemoryManager->deallocate(fSlots);
}

XMLBuffer& XMLBufferMgr::bidOnBuffer()
{
    for (unsigned int index = 0; index < fSlotCount; ++index) {
        XMLBuffer* buffer = fSlots[index];
        if (!buffer) {
            buffer = new (fMemoryManager) XMLBuffer(1023, fMemoryManager);
            fSlots[index] = buffer;
        } else if (buffer->inUse()) {
            continue;
        } else {
            buffer->clear();
        }
        buffer->setInUse(true);
        return *buffer;
    }
    // Reached only when every slot holds a buffer in use.
    ThrowXML(RuntimeException, XMLExcepts::BufferManagerCannotProvideAnyMore);
}

void XMLBufferMgr::releaseBuffer(XMLBuffer& toRelease)
{
    for (unsigned int index = 0; index < fSlotCount; ++index) {
        // Matched by address, so a buffer with equal text from elsewhere is not accepted.
        if (fSlots[index] == &toRelease) {
            toRelease.setInUse(false);
            return;
        }
    }
    ThrowXML(RuntimeException, XMLExcepts::PassedBufferNotFoundManagersPool);
}

} // namespace tolvar
