// A byte stream over a buffer in memory, which the stream reads in place,
// copies, or adopts and frees, as the buffer option says.
#ifndef TOLVAR_UTIL_BINMEMINPUTSTREAM_HPP
#define TOLVAR_UTIL_BINMEMINPUTSTREAM_HPP

#include <tolvar/util/BinInputStream.hpp>
#include <tolvar/util/PlatformUtils.hpp>

namespace tolvar {

class MemoryManager;

class BinMemInputStream : public BinInputStream {
public:
    enum BufOpts {
        // Read in place; the manager frees the buffer with the stream, so
        // it must have come from that manager.
        AdoptBuffer = 0,
        // Read from a copy made in the manager.
        CopyBuffer = 1,
        // Read in place; the buffer stays the caller's and must outlive
        // the stream.
        BorrowBuffer = 2
    };

    BinMemInputStream(const XMLByte* const initData, const unsigned int capacity,
        const BufOpts bufOpt = CopyBuffer, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~BinMemInputStream() override;

    unsigned int curPos() const override { return fPosition; }
    unsigned int readBytes(XMLByte* const toFill, const unsigned int maxToRead) override;

private:
    const XMLByte* fData;
    BufOpts fOwnership;
    unsigned int fSize;
    unsigned int fPosition;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
