#include <tolvar/dom/impl/DOMNodeIDMap.hpp>

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>

#include <cstdint>

namespace tolvar {

namespace {

constexpr unsigned long kIdMapPrimes[] = { 997, 9973, 99991, 999983, 0 };
constexpr unsigned int kLargestPrime = 3;

// The fill limit is the single-precision 0.8 of the size, truncated:
// 797, 7978, 79992 and 799986.
constexpr double kFillRatio = 0.8f;

DOMAttr* const kRemovedMark = reinterpret_cast<DOMAttr*>(~static_cast<std::uintptr_t>(0));

bool holdsAttr(const DOMAttr* slot)
{
    return slot && slot != kRemovedMark;
}

[[noreturn]] void overflow()
{
    ThrowXML(RuntimeException, XMLExcepts::NodeIDMapOverflowsExceedsLargestAvailableSize);
}

// Whether the element sits in its document's tree.
bool inDocumentTree(const DOMElement* element)
{
    const DOMNode* node = element;
    while (const DOMNode* const parent = node->getParentNode())
        node = parent;
    return node->getNodeType() == DOMNode::DOCUMENT_NODE;
}

} // namespace

DOMNodeIDMap::DOMNodeIDMap(unsigned long initialSize, DOMDocument* doc)
    : fSlots(0)
    , fPrimeIndex(0)
    , fTableSize(0)
    , fLiveCount(0)
    , fMarkCount(0)
    , fEntryLimit(0)
    , fDocument(static_cast<DOMDocumentImpl*>(doc))
{
    while (kIdMapPrimes[fPrimeIndex] < initialSize) {
        if (kIdMapPrimes[fPrimeIndex] == 0)
            overflow();
        ++fPrimeIndex;
    }
    fTableSize = kIdMapPrimes[fPrimeIndex];
    fEntryLimit = static_cast<unsigned long>(static_cast<double>(fTableSize) * kFillRatio);
    fSlots = static_cast<DOMAttr**>(fDocument->allocate(fTableSize * sizeof(DOMAttr*)));
    for (unsigned long i = 0; i < fTableSize; ++i)
        fSlots[i] = 0;
}

DOMNodeIDMap::~DOMNodeIDMap()
{
    // The slot arrays belong to the document's arena.
}

unsigned long DOMNodeIDMap::probeStep(const XMLCh* value) const
{
    // Below the modulus, so the step is 1 .. size - 1 and, the size being
    // prime, the sequence visits every slot.
    return XMLString::hash(value, static_cast<unsigned int>(fTableSize - 1)) + 1;
}

void DOMNodeIDMap::reserve()
{
    if (fLiveCount + fMarkCount < fEntryLimit)
        return;
    const bool largest = fPrimeIndex == kLargestPrime;
    if (fLiveCount >= fEntryLimit) {
        if (largest)
            overflow();
        growTable(fPrimeIndex + 1);
    } else if (largest || fMarkCount >= fLiveCount) {
        growTable(fPrimeIndex);
    } else {
        growTable(fPrimeIndex + 1);
    }
}

void DOMNodeIDMap::growTable(unsigned int primeIndex)
{
    const unsigned long newSize = kIdMapPrimes[primeIndex];
    if (newSize == 0)
        overflow();
    // The new table comes first, so a failing arena leaves this one as it
    // was; the old one stays in the arena.
    DOMAttr** const newSlots = static_cast<DOMAttr**>(fDocument->allocate(newSize * sizeof(DOMAttr*)));
    for (unsigned long i = 0; i < newSize; ++i)
        newSlots[i] = 0;

    DOMAttr** const oldSlots = fSlots;
    const unsigned long oldSize = fTableSize;
    fSlots = newSlots;
    fPrimeIndex = primeIndex;
    fTableSize = newSize;
    fEntryLimit = static_cast<unsigned long>(static_cast<double>(fTableSize) * kFillRatio);
    fLiveCount = 0;
    fMarkCount = 0;
    for (unsigned long i = 0; i < oldSize; ++i) {
        if (holdsAttr(oldSlots[i]))
            place(oldSlots[i]);
    }
}

void DOMNodeIDMap::place(DOMAttr* attr)
{
    const unsigned long step = probeStep(attr->getValue());
    unsigned long index = step;
    while (holdsAttr(fSlots[index])) {
        index += step;
        if (index >= fTableSize)
            index -= fTableSize;
    }
    if (fSlots[index] == kRemovedMark)
        --fMarkCount;
    fSlots[index] = attr;
    ++fLiveCount;
}

void DOMNodeIDMap::add(DOMAttr* attr)
{
    reserve();
    place(attr);
}

void DOMNodeIDMap::remove(DOMAttr* attr)
{
    const unsigned long step = probeStep(attr->getValue());
    unsigned long index = step;
    while (fSlots[index]) {
        if (fSlots[index] == attr) {
            fSlots[index] = kRemovedMark;
            --fLiveCount;
            ++fMarkCount;
            return;
        }
        index += step;
        if (index >= fTableSize)
            index -= fTableSize;
    }
    // Not under its value: its children were edited directly. The slot
    // must not outlive the attribute, whose memory may be reused.
    for (unsigned long i = 0; i < fTableSize; ++i) {
        if (fSlots[i] == attr) {
            fSlots[i] = kRemovedMark;
            --fLiveCount;
            ++fMarkCount;
            return;
        }
    }
}

DOMAttr* DOMNodeIDMap::find(const XMLCh* id) const
{
    const unsigned long step = probeStep(id);
    unsigned long index = step;
    while (DOMAttr* const slot = fSlots[index]) {
        if (slot != kRemovedMark && XMLString::equals(slot->getValue(), id))
            return slot;
        index += step;
        if (index >= fTableSize)
            index -= fTableSize;
    }
    return 0;
}

DOMElement* DOMNodeIDMap::findElement(const XMLCh* id) const
{
    // Clones of an ID attribute share its value; one in the tree wins.
    DOMElement* firstOwner = 0;
    const unsigned long step = probeStep(id);
    unsigned long index = step;
    while (DOMAttr* const slot = fSlots[index]) {
        if (slot != kRemovedMark && XMLString::equals(slot->getValue(), id)) {
            if (DOMElement* const owner = slot->getOwnerElement()) {
                if (inDocumentTree(owner))
                    return owner;
                if (!firstOwner)
                    firstOwner = owner;
            }
        }
        index += step;
        if (index >= fTableSize)
            index -= fTableSize;
    }
    return firstOwner;
}

} // namespace tolvar
