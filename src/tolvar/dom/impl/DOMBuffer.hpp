// The growable storage of a character-data node, in its document's arena.
// The text is not kept terminated while it changes: readers go through
// getRawBuffer, which writes the zero at fLength first (there is always room
// for it). Growth takes new arena storage and abandons the old.
#ifndef TOLVAR_DOM_IMPL_DOMBUFFER_HPP
#define TOLVAR_DOM_IMPL_DOMBUFFER_HPP

#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/util/TolvarDefs.hpp>

#include <climits>
#include <cstring>

namespace tolvar {

class DOMDocumentImpl;

class DOMBuffer {
public:
    // Room that a new buffer gives beyond its text.
    static constexpr unsigned int kSpareUnits = 15;

    // Empty, with room for capacity units.
    DOMBuffer(DOMDocumentImpl* doc, int capacity);
    // A copy of string with 15 units to spare.
    DOMBuffer(DOMDocumentImpl* doc, const XMLCh* string)
        : fBuffer(0)
        , fLength(0)
        , fCapacity(0)
        , fDocument(doc)
    {
        const unsigned int length = XMLString::stringLen(string);
        if (length > UINT_MAX - 1 - kSpareUnits)
            DOMDocumentImpl::outOfArenaMemory();
        fCapacity = length + kSpareUnits;
        fBuffer = static_cast<XMLCh*>(doc->allocate((static_cast<std::size_t>(fCapacity) + 1) * sizeof(XMLCh)));
        if (length)
            std::memcpy(fBuffer, string, length * sizeof(XMLCh));
        fBuffer[length] = 0;
        fLength = length;
    }
    // For the DOM parser: a copy of length units of chars, which need not
    // be terminated, in storage the text fills (the 8-byte rounding of the
    // arena gives what spare room there is).
    DOMBuffer(DOMDocumentImpl* doc, const XMLCh* chars, unsigned int length)
        : fBuffer(0)
        , fLength(0)
        , fCapacity(0)
        , fDocument(doc)
    {
        if (length > UINT_MAX - 8)
            DOMDocumentImpl::outOfArenaMemory();
        // The units and the terminator in whole 8-byte pieces.
        fCapacity = ((length + 4) & ~3u) - 1;
        fBuffer = static_cast<XMLCh*>(doc->allocate((static_cast<std::size_t>(fCapacity) + 1) * sizeof(XMLCh)));
        if (length)
            std::memcpy(fBuffer, chars, length * sizeof(XMLCh));
        fBuffer[length] = 0;
        fLength = length;
    }
    ~DOMBuffer();

    const XMLCh* getRawBuffer() const
    {
        fBuffer[fLength] = 0;
        return fBuffer;
    }
    unsigned int getLen() const { return fLength; }
    unsigned int getCapacity() const { return fCapacity; }

    // A count of 0 takes the whole of chars (none for null). chars may lie
    // in this buffer's own storage.
    void set(const XMLCh* chars, unsigned int count = 0);
    void append(const XMLCh* chars, unsigned int count = 0);
    // For the DOM parser, which appends the pieces of one text (runs
    // between references) while nothing else takes arena memory: count
    // units (not 0) of chars, the storage grown where it lies when it is
    // the arena's last piece, else as append grows it.
    void appendByParser(const XMLCh* chars, unsigned int count);

    // Keeps the first count units (count is at most the length).
    void chop(unsigned int count)
    {
        fBuffer[count] = 0;
        fLength = count;
    }
    void reset()
    {
        fLength = 0;
        fBuffer[0] = 0;
    }

    // Moves the text to storage for (length + extra) * 1.25 units.
    void expandCapacity(unsigned int extra);

    XMLCh* fBuffer;
    unsigned int fLength;
    unsigned int fCapacity;
    DOMDocumentImpl* fDocument;

private:
    DOMBuffer(const DOMBuffer&) = delete;
    DOMBuffer& operator=(const DOMBuffer&) = delete;
};

} // namespace tolvar

#endif
