/*
 * Manages the slots of a node array whose memory comes from a document's arena. The vector keeps
 * no document pointer: init takes the first slots from the document it is given, and grow reaches
 * the arena through the node in slot 0.
 */
#include <tolvar/dom/impl/DOMNodeVector.hpp>

#include <tolvar/dom/impl/DOMDocumentImpl.hpp>

#include <climits>
#include <cstring>

namespace tolvar {

namespace {

constexpr unsigned long kDefaultSlots = 10;
constexpr unsigned long kLeastGrowth = 50;

DOMNode** takeSlots(DOMDocument* doc, const std::size_t count)
{
    return static_cast<DOMNode**>(static_cast<DOMDocumentImpl*>(doc)->allocate(count * sizeof(DOMNode*)));
}

} // namespace

DOMNodeVector::DOMNodeVector(DOMDocument* doc)
    : fData(0)
    , fCapacity(0)
    , fSize(0)
{
    init(doc, kDefaultSlots);
}

DOMNodeVector::DOMNodeVector(DOMDocument* doc, unsigned long size)
    : fData(0)
    , fCapacity(0)
    , fSize(0)
{
    init(doc, size);
}

DOMNodeVector::~DOMNodeVector()
{
}

void DOMNodeVector::init(DOMDocument* doc, unsigned long size)
{
    // A vector always has a slot, so that growth finds a node in slot 0.
    if (size == 0)
        size = 1;
    // The capacity is kept as an unsigned int, which can be narrower than the size asked for.
    if (size > UINT_MAX)
        DOMDocumentImpl::outOfArenaMemory();
    // Slots past the size are never read.
    fData = takeSlots(doc, size);
    fCapacity = static_cast<unsigned int>(size);
    fSize = 0;
}

void DOMNodeVector::grow()
{
    // Grows by half, but by at least 50 slots: 10, 60, 110, then 165.
    const std::size_t growth = fCapacity / 2 < kLeastGrowth ? kLeastGrowth : fCapacity / 2;
    const std::size_t capacity = static_cast<std::size_t>(fCapacity) + growth;
    if (capacity > UINT_MAX)
        DOMDocumentImpl::outOfArenaMemory();
    // Growth happens only when the array is full, and there is at least one slot, so slot 0 is
    // filled; its node must not be null.
    DOMNode** const data = takeSlots(fData[0]->getOwnerDocument(), capacity);
    std::memcpy(data, fData, static_cast<std::size_t>(fCapacity) * sizeof(DOMNode*));
    fData = data;
    fCapacity = static_cast<unsigned int>(capacity);
}

void DOMNodeVector::openSlot(unsigned long index)
{
    // Needs a spare slot past the end, which checkSpace has secured; the caller raises fSize.
    std::memmove(fData + index + 1, fData + index, (fSize - index) * sizeof(DOMNode*));
}

void DOMNodeVector::removeElementAt(unsigned long index)
{
    std::memmove(fData + index, fData + index + 1, (fSize - index - 1) * sizeof(DOMNode*));
    --fSize;
}

} // namespace tolvar
