// A growable XMLCh text buffer: the scanners collect names, values and
// character data in these. One character at a time it grows by half; a
// block that does not fit grows it to twice the length needed.
#ifndef TOLVAR_FRAMEWORK_XMLBUFFER_HPP
#define TOLVAR_FRAMEWORK_XMLBUFFER_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

#include <cstddef>

namespace tolvar {

class MemoryManager;

class XMLBuffer : public XMemory {
public:
    // Storage for capacity characters and a terminator.
    XMLBuffer(const unsigned int capacity = 1023, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~XMLBuffer();

    XMLBuffer(const XMLBuffer&) = delete;
    XMLBuffer& operator=(const XMLBuffer&) = delete;

    void append(const XMLCh toAppend)
    {
        if (fLength == fCapacity)
            expand();
        fBuffer[fLength++] = toAppend;
    }

    // A count of 0 takes the text up to its terminator; a null text adds
    // nothing. The text may lie in this buffer's own storage.
    void append(const XMLCh* const chars, const unsigned int count = 0);

    // Replaces the content, with the same counting rule as append.
    void set(const XMLCh* const chars, const unsigned int count = 0);

    void clear()
    {
        fLength = 0;
        fBuffer[0] = 0;
    }

    // The content, terminated; valid until the buffer next changes.
    const XMLCh* terminatedText()
    {
        fBuffer[fLength] = 0;
        return fBuffer;
    }

    unsigned int length() const { return fLength; }
    bool empty() const { return fLength == 0; }
    bool inUse() const { return fInUse; }
    void setInUse(const bool state) { fInUse = state; }

    // Capacity grows by half (at least by one character).
    void expand();

    // Makes room for extra more characters: when length + extra reaches
    // the capacity, the capacity becomes twice that sum.
    void insureCapacity(const unsigned int extra);

private:
    // Moves the first fLength characters into storage for newCapacity
    // characters, copying count characters of chars behind them first when
    // given (chars may point into the old storage, which goes last).
    void regrow(const std::size_t newCapacity, const XMLCh* const chars, const std::size_t count);
    static std::size_t countOf(const XMLCh* const chars, const unsigned int count);

    bool fInUse;
    unsigned int fLength;
    unsigned int fCapacity;
    MemoryManager* fMemoryManager;
    XMLCh* fBuffer;
};

} // namespace tolvar

#endif
