/*
 * Reads and edits the data a node keeps in a buffer of its document. An edit first checks that the
 * node is writable and, where it takes an offset, that the offset lies in the data. Insertion and
 * deletion then build the new text in a work buffer, store it in fDataBuf and tell the document's
 * ranges last. A split runs in two calls, checkSplit and finishSplit, between which the caller
 * makes the new node from the tail.
 */
#include <tolvar/dom/impl/DOMCharacterDataImpl.hpp>

#include <tolvar/dom/DOMException.hpp>
#include <tolvar/dom/impl/DOMBuffer.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/dom/impl/DOMRangeNotices.hpp>
#include <tolvar/dom/impl/DOMWorkBuffer.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLString.hpp>

#include <climits>
#include <cstring>
#include <new>

namespace tolvar {

namespace {

// A count of zero skips memcpy, which requires valid pointers even when it copies nothing.
void copyUnits(XMLCh* target, const XMLCh* source, const std::size_t count)
{
    if (count)
        std::memcpy(target, source, count * sizeof(XMLCh));
}

} // namespace

// The copy gets a DOMBuffer of its own from the same document, filled with the other's current
// data.
DOMCharacterDataImpl::DOMCharacterDataImpl(const DOMCharacterDataImpl& other)
    : DOMCharacterDataImpl(other.fDocument, other.getData())
{
}

// Destruction does not hand the buffer back; releaseBuffer must be called for that.
DOMCharacterDataImpl::~DOMCharacterDataImpl()
{
}

const XMLCh* DOMCharacterDataImpl::getNodeValue() const
{
    return fDataBuf->getRawBuffer();
}

unsigned long DOMCharacterDataImpl::getLength() const
{
    return fDataBuf->getLen();
}

void DOMCharacterDataImpl::checkWritable(const DOMNode* node) const
{
    if (castToNodeImpl(node)->isReadOnly())
        throw DOMException(DOMException::NO_MODIFICATION_ALLOWED_ERR, 0);
}

// An offset equal to the length passes: it names the place behind the last unit, where an
// insertion appends.
void DOMCharacterDataImpl::checkOffset(unsigned long offset) const
{
    if (offset > fDataBuf->getLen())
        throw DOMException(DOMException::INDEX_SIZE_ERR, 0);
}

void DOMCharacterDataImpl::setNodeValue(DOMNode* node, const XMLCh* value)
{
    checkWritable(node);
    fDataBuf->set(value);
    tellRanges(fDocument, [&](DOMRangeImpl* range) { range->receiveReplacedText(node); });
}

// No range is told, since the units already there keep their offsets.
void DOMCharacterDataImpl::appendData(DOMNode* node, const XMLCh* arg)
{
    checkWritable(node);
    fDataBuf->append(arg);
}

void DOMCharacterDataImpl::insertData(DOMNode* node, unsigned long offset, const XMLCh* arg)
{
    checkWritable(node);
    checkOffset(offset);
    const std::size_t length = fDataBuf->getLen();
    const std::size_t argLength = XMLString::stringLen(arg);
    const std::size_t newLength = length + argLength;
    // The buffer takes its length as an unsigned int, so a longer result is refused before the
    // cast below could cut it.
    if (newLength >= UINT_MAX)
        DOMDocumentImpl::outOfArenaMemory();

    DOMWorkBuffer work(newLength);
    XMLCh* const text = work.get();
    const XMLCh* const data = fDataBuf->getRawBuffer();
    copyUnits(text, data, offset);
    // The old data stays untouched until set, so arg may point into it.
    copyUnits(text + offset, arg, argLength);
    copyUnits(text + offset + argLength, data + offset, length - offset);
    text[newLength] = 0;
    fDataBuf->set(text, static_cast<unsigned int>(newLength));

    tellRanges(fDocument, [&](DOMRangeImpl* range) { range->updateRangeForInsertedText(node, offset, argLength); });
}

void DOMCharacterDataImpl::deleteData(DOMNode* node, unsigned long offset, unsigned long count)
{
    checkWritable(node);
    checkOffset(offset);
    const unsigned long length = fDataBuf->getLen();
    // A count that reaches past the end deletes to the end.
    if (count > length)
        count = length;
    // With length 5, offset 3 and count 10, count is first cut to 5, which keeps this sum small,
    // and then to 2; the new length is 3.
    if (offset + count >= length)
        count = length - offset;
    const std::size_t newLength = length - count;

    DOMWorkBuffer work(newLength);
    XMLCh* const text = work.get();
    const XMLCh* const data = fDataBuf->getRawBuffer();
    copyUnits(text, data, offset);
    copyUnits(text + offset, data + offset + count, length - offset - count);
    text[newLength] = 0;
    fDataBuf->set(text, static_cast<unsigned int>(newLength));

    tellRanges(fDocument, [&](DOMRangeImpl* range) { range->updateRangeForDeletedText(node, offset, count); });
}

// Ranges hear of a deletion and then of an insertion. Replacing 3 units at offset 2 of "abcdef" by
// "XY" gives "abf", then "abXYf"; the offset stays valid because the units before it are kept.
void DOMCharacterDataImpl::replaceData(DOMNode* node, unsigned long offset, unsigned long count, const XMLCh* arg)
{
    checkWritable(node);
    deleteData(node, offset, count);
    insertData(node, offset, arg);
}

const XMLCh* DOMCharacterDataImpl::substringData(const DOMNode*, unsigned long offset, unsigned long count) const
{
    checkOffset(offset);
    const unsigned long length = fDataBuf->getLen();
    // checkOffset has run, so the subtraction cannot wrap below zero.
    if (count > length - offset)
        count = length - offset;

    DOMWorkBuffer work(length);
    XMLCh* const text = work.get();
    copyUnits(text, fDataBuf->getRawBuffer() + offset, count);
    text[count] = 0;
    return fDocument->getPooledString(text);
}

void DOMCharacterDataImpl::checkSplit(const DOMNode* node, unsigned long offset) const
{
    checkWritable(node);
    checkOffset(offset);
}

// newNode must already hold the tail, because chop drops it here. A node without a parent leaves
// newNode unlinked.
void DOMCharacterDataImpl::finishSplit(DOMNode* node, DOMNode* newNode, unsigned long offset)
{
    if (DOMNode* const parent = node->getParentNode())
        parent->insertBefore(newNode, node->getNextSibling());
    // The ranges hear of the split, not of this truncation.
    fDataBuf->chop(static_cast<unsigned int>(offset));
    tellRanges(fDocument, [&](DOMRangeImpl* range) { range->updateSplitInfo(node, newNode, offset); });
}

// fDataBuf keeps its old value, so no data operation may follow.
void DOMCharacterDataImpl::releaseBuffer()
{
    fDocument->releaseBuffer(fDataBuf);
}

} // namespace tolvar
