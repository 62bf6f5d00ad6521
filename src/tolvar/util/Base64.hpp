// Base64 text (the alphabet and padding of RFC 2045) to bytes and back. The
// decoders accept single white-space characters between the others, not
// runs of them. Results are new arrays owned by the caller: from the given
// manager, or from the global array new when the manager is null.
#ifndef TOLVAR_UTIL_BASE64_HPP
#define TOLVAR_UTIL_BASE64_HPP

#include <tolvar/util/TolvarDefs.hpp>

#include <cstddef>

namespace tolvar {

class MemoryManager;

class Base64 {
public:
    // Zero-terminated Base64 text in lines of 60 characters, each ended by
    // a line feed; null for null or empty input or a null outputLength.
    static XMLByte* encode(const XMLByte* const inputData, const unsigned int inputLength,
        unsigned int* outputLength, MemoryManager* const manager = 0);

    // The decoded bytes followed by a zero byte, or null when the text does
    // not decode.
    static XMLByte* decode(const XMLByte* const inputData, unsigned int* decodedLength,
        MemoryManager* const manager = 0);

    // One XMLCh per decoded byte and a terminator, or null. A unit above
    // 0xFF is never Base64 text.
    static XMLCh* decode(const XMLCh* const inputData, unsigned int* decodedLength,
        MemoryManager* const manager = 0);

    // The decoded length, or -1 when the text does not decode.
    static int getDataLength(const XMLCh* const inputData);

    static bool isData(const XMLByte& octet);

    static void init();

private:
    Base64() = delete;

    static XMLByte* decodeBytes(const XMLByte* const inputData, const std::size_t inputLength,
        std::size_t& decodedLength, MemoryManager* const manager);
    static void fillInverse();

    static const XMLByte base64Alphabet[];
    static const XMLByte base64Padding;
    static const unsigned int quadsPerLine;
    static XMLByte base64Inverse[256];
    static bool isInitialized;
};

} // namespace tolvar

#endif
