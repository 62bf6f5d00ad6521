// A format target that collects the bytes in a growing memory buffer for
// the caller to read afterwards.
#ifndef TOLVAR_FRAMEWORK_MEMBUFFORMATTARGET_HPP
#define TOLVAR_FRAMEWORK_MEMBUFFORMATTARGET_HPP

#include <tolvar/framework/XMLFormatTarget.hpp>
#include <tolvar/util/PlatformUtils.hpp>

namespace tolvar {

class MemoryManager;

class MemBufFormatTarget : public XMLFormatTarget {
public:
    MemBufFormatTarget(const unsigned int initCapacity = 1023,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~MemBufFormatTarget() override;

    void writeChars(const XMLByte* const toWrite, const unsigned int count,
        XMLFormatter* const formatter) override;

    // The content followed by four zero bytes. Valid until the next write,
    // reset or the target's end.
    const XMLByte* getRawBuffer() const;
    unsigned int getLength() const { return fBufferedCount; }

    // Empties the content; the capacity stays.
    void reset();

private:
    void insureCapacity(const unsigned int extraNeeded);

    MemoryManager* fMemoryManager;
    XMLByte* fBuffer;
    unsigned int fBufferedCount;
    unsigned int fBufferCapacity;
};

} // namespace tolvar

#endif
