/*
 * Stores and grows the text of a character-data node in arena memory. Each allocation holds one
 * unit more than fCapacity, which leaves room for the terminator even when the text fills the
 * capacity. Growth normally goes through expandCapacity, which moves the text; appendByParser
 * first tries to extend the storage in place.
 */
#include <tolvar/dom/impl/DOMBuffer.hpp>

#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/util/XMLString.hpp>

#include <climits>
#include <cstring>

namespace tolvar {

namespace {

XMLCh* takeStorage(DOMDocumentImpl* doc, const std::size_t capacity)
{
    return static_cast<XMLCh*>(doc->allocate((capacity + 1) * sizeof(XMLCh)));
}

} // namespace

DOMBuffer::DOMBuffer(DOMDocumentImpl* doc, int capacity)
    : fBuffer(0)
    , fLength(0)
    , fCapacity(capacity < 0 ? 0 : static_cast<unsigned int>(capacity))
    , fDocument(doc)
{
    fBuffer = takeStorage(fDocument, fCapacity);
    fBuffer[0] = 0;
}

// Nothing to free: the storage belongs to the document's arena.
DOMBuffer::~DOMBuffer()
{
}

void DOMBuffer::set(const XMLCh* chars, unsigned int count)
{
    if (!count)
        count = XMLString::stringLen(chars);
    // Cleared before growing, so that expandCapacity sizes the new storage by count alone and
    // copies none of the old text.
    fLength = 0;
    if (count >= fCapacity)
        expandCapacity(count);
    // chars may lie in the storage just left behind, or in this one.
    if (count)
        std::memmove(fBuffer, chars, static_cast<std::size_t>(count) * sizeof(XMLCh));
    fLength = count;
}

void DOMBuffer::append(const XMLCh* chars, unsigned int count)
{
    if (!count)
        count = XMLString::stringLen(chars);
    if (static_cast<std::size_t>(fLength) + count >= fCapacity)
        expandCapacity(count);
    if (count)
        std::memmove(fBuffer + fLength, chars, static_cast<std::size_t>(count) * sizeof(XMLCh));
    fLength += count;
}

void DOMBuffer::appendByParser(const XMLCh* chars, unsigned int count)
{
    const std::size_t needed = static_cast<std::size_t>(fLength) + count;
    // For 10 units in all, the capacity becomes (14 rounded down to 12) - 1 = 11, so 12 units with
    // the terminator.
    if (needed >= fCapacity) {
        // Room for the units and the terminator, in whole 8-byte pieces.
        const std::size_t capacity = ((needed + 4) & ~static_cast<std::size_t>(3)) - 1;
        if (capacity < UINT_MAX
            && fDocument->extendLastPiece(fBuffer, (static_cast<std::size_t>(fCapacity) + 1) * sizeof(XMLCh),
                (capacity + 1) * sizeof(XMLCh)))
            fCapacity = static_cast<unsigned int>(capacity);
        else
            expandCapacity(count);
    }
    // Unlike in append, chars must not overlap the space written here, as memcpy does not allow
    // it.
    std::memcpy(fBuffer + fLength, chars, static_cast<std::size_t>(count) * sizeof(XMLCh));
    fLength += count;
}

void DOMBuffer::expandCapacity(unsigned int extra)
{
    // (length + extra) * 1.25 with the fraction dropped; the capacity and
    // the terminator after it must fit the 32-bit fields.
    const std::size_t needed = static_cast<std::size_t>(fLength) + extra;
    // 10 units give 12, but 3 give just 3, since the quarter is dropped below 4.
    const std::size_t capacity = needed + needed / 4;
    if (capacity >= UINT_MAX)
        DOMDocumentImpl::outOfArenaMemory();
    XMLCh* const storage = takeStorage(fDocument, capacity);
    if (fLength)
        std::memcpy(storage, fBuffer, static_cast<std::size_t>(fLength) * sizeof(XMLCh));
    // The old storage is left as it is, so set and append can still read chars that point into it.
    fBuffer = storage;
    fCapacity = static_cast<unsigned int>(capacity);
}

} // namespace tolvar
