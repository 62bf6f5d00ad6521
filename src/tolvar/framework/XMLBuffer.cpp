/*
 * Keeps text in one block of fCapacity + 1 units, of which the first fLength are content. The
 * extra unit lets terminatedText write its zero even when the content fills the capacity; append
 * and set leave the text unterminated until then. Growth goes through regrow, which swaps in a
 * larger block, so pointers handed out earlier do not survive it.
 */
#include <tolvar/framework/XMLBuffer.hpp>

#include <tolvar/util/CollectionSupport.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstring>

namespace tolvar {

namespace {

// Storage for capacity characters and the terminator slot.
XMLCh* allocateStorage(MemoryManager* const manager, const std::size_t capacity)
{
    return detail::allocateArray<XMLCh>(manager, static_cast<std::size_t>(detail::narrowCount(capacity)) + 1);
}

} // namespace

XMLBuffer::XMLBuffer(const unsigned int capacity, MemoryManager* const manager)
    : fInUse(false)
    , fLength(0)
    , fCapacity(capacity)
    , fMemoryManager(manager)
    , fBuffer(allocateStorage(manager, capacity))
{
    fBuffer[0] = 0;
}

XMLBuffer::~XMLBuffer()
{
    fMemoryManager->deallocate(fBuffer);
}

std::size_t XMLBuffer::countOf(const XMLCh* const chars, const unsigned int count)
{
    if (!chars)
        return 0;
    return count ? count : XMLString::stringLen(chars);
}

void XMLBuffer::append(const XMLCh* const chars, const unsigned int count)
{
    const std::size_t actual = countOf(chars, count);
    if (!actual)
        return;
    const std::size_t needed = static_cast<std::size_t>(fLength) + actual;
    // The test is strict, so text that would exactly fill the capacity also regrows. At length
    // 1000 and capacity 1023, 22 units are copied in place, while 23 make needed 1023 and the new
    // capacity 2046.
    if (needed < fCapacity) {
        // A text from this buffer's own content lies before the end, so a
        // forward copy serves it too; short texts are not worth a block
        // move.
        XMLCh* const target = fBuffer + fLength;
        if (actual <= 16) {
            for (std::size_t index = 0; index < actual; ++index)
                target[index] = chars[index];
        } else {
            std::memmove(target, chars, actual * sizeof(XMLCh));
        }
    } else
        regrow(needed * 2, chars, actual);
    // Updated last because regrow uses the old length both as the amount to keep and as the offset
    // for the new text.
    fLength = static_cast<unsigned int>(needed);
}

void XMLBuffer::set(const XMLCh* const chars, const unsigned int count)
{
    // With the length at 0, append writes from the start and regrow keeps no old content; a null
    // text leaves the buffer empty.
    fLength = 0;
    append(chars, count);
}

void XMLBuffer::expand()
{
    regrow(detail::grownByHalf(fCapacity), 0, 0);
}

void XMLBuffer::insureCapacity(const unsigned int extra)
{
    const std::size_t needed = static_cast<std::size_t>(fLength) + extra;
    if (needed < fCapacity)
        return;
    regrow(needed * 2, 0, 0);
}

void XMLBuffer::regrow(const std::size_t newCapacity, const XMLCh* const chars, const std::size_t count)
{
    // Allocated before any field changes, so a throw here leaves the buffer as regrow found it.
    XMLCh* const newBuffer = allocateStorage(fMemoryManager, newCapacity);
    std::memcpy(newBuffer, fBuffer, fLength * sizeof(XMLCh));
    if (count)
        std::memcpy(newBuffer + fLength, chars, count * sizeof(XMLCh));
    fMemoryManager->deallocate(fBuffer);
    fBuffer = newBuffer;
    fCapacity = static_cast<unsigned int>(newCapacity);
}

} // namespace tolvar
