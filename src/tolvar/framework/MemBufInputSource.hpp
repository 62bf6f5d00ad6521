// An entity held in memory. Each stream reads its own copy of the bytes,
// or reads them in place once copying is turned off.
#ifndef TOLVAR_FRAMEWORK_MEMBUFINPUTSOURCE_HPP
#define TOLVAR_FRAMEWORK_MEMBUFINPUTSOURCE_HPP

#include <tolvar/sax/InputSource.hpp>

namespace tolvar {

class MemBufInputSource : public InputSource {
public:
    // bufId becomes the system id. With adoptBuffer the source frees the
    // bytes (made by the global array new) when it is destroyed.
    MemBufInputSource(const XMLByte* const srcDocBytes, const unsigned int byteCount, const XMLCh* const bufId,
        const bool adoptBuffer = false, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    MemBufInputSource(const XMLByte* const srcDocBytes, const unsigned int byteCount, const char* const bufId,
        const bool adoptBuffer = false, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~MemBufInputSource() override;

    BinInputStream* makeStream() const override;

    // Off, streams read the source's bytes in place; they must then not
    // outlive it.
    void setCopyBufToStream(const bool newState) { copyBufToStream = newState; }

private:
    bool adoptBuffer;
    unsigned int byteCount;
    bool copyBufToStream;
    const XMLByte* srcBytes;
};

} // namespace tolvar

#endif
