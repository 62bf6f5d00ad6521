// Converts between one encoding's bytes and XMLCh text. Decoding reports,
// for every unit written, how many source bytes it came from, and never
// consumes part of a source character.
#ifndef TOLVAR_UTIL_XMLTRANSCODER_HPP
#define TOLVAR_UTIL_XMLTRANSCODER_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TolvarDefs.hpp>
#include <tolvar/util/XMemory.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tolvar {

class MemoryManager;

class XMLTranscoder : public XMemory {
public:
    // What encoding does with a character the target cannot hold.
    enum UnRepOpts {
        ThrowUnrepresentable = 0,
        ReplaceUnrepresentable = 1
    };

    virtual ~XMLTranscoder();

    // Decodes whole characters of srcData into toFill; charSizes gets one
    // byte per unit written. Returns the units written.
    virtual unsigned int transcodeFrom(const XMLByte* const srcData, const unsigned int srcCount,
        XMLCh* const toFill, const unsigned int maxChars, unsigned int& bytesEaten,
        unsigned char* const charSizes) = 0;

    // Encodes srcData into toFill. Returns the bytes written.
    virtual unsigned int transcodeTo(const XMLCh* const srcData, const unsigned int srcCount,
        XMLByte* const toFill, const unsigned int maxBytes, unsigned int& charsEaten,
        const UnRepOpts options) = 0;

    virtual bool canTranscodeTo(const unsigned int toCheck) const = 0;

    unsigned int getBlockSize() const { return fBlockSize; }
    const XMLCh* getEncodingName() const { return fEncodingName; }
    MemoryManager* getMemoryManager() const { return fMemoryManager; }

protected:
    // Units already written in a decoding call beyond which a character
    // that fails is left for the next call, so the caller gets the good
    // text before the error.
    static constexpr unsigned int kDeferErrorAfter = 32;

    XMLTranscoder(const XMLCh* const encodingName, const unsigned int blockSize,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);

    void checkBlockSize(const unsigned int toCheck);

    // Throws TranscodingException for a character that this encoding cannot
    // hold, naming the value in hexadecimal and the encoding; the throw site
    // is the caller's.
    [[noreturn]] void throwUnrepresentable(const char* const srcFile, const unsigned int srcLine,
        const unsigned int value) const;

    // Encodes one byte per unit. toByte(unit) gives the unit's byte, or a
    // value above 0xFF when the encoding has none: that unit then throws
    // (reported at srcFile, srcLine) or becomes the replacement byte.
    template <class TToByte>
    unsigned int encodeByteWise(const XMLCh* const srcData, const unsigned int srcCount, XMLByte* const toFill,
        const unsigned int maxBytes, unsigned int& charsEaten, const UnRepOpts options,
        const XMLByte replacement, TToByte toByte, const char* const srcFile, const unsigned int srcLine) const
    {
        const unsigned int count = srcCount < maxBytes ? srcCount : maxBytes;
        for (unsigned int i = 0; i < count; ++i) {
            const unsigned int byte = toByte(srcData[i]);
            if (byte <= 0xFF) {
                toFill[i] = static_cast<XMLByte>(byte);
                continue;
            }
            if (options == ThrowUnrepresentable)
                throwUnrepresentable(srcFile, srcLine, srcData[i]);
            toFill[i] = replacement;
        }
        charsEaten = count;
        return count;
    }

    // Writes a value from U+10000 to U+10FFFF as a surrogate pair; the
    // first unit carries the source size, the second 0.
    static void writeSurrogatePair(const unsigned int value, XMLCh* const out, unsigned char* const sizes,
        const unsigned int srcSize)
    {
        out[0] = static_cast<XMLCh>(0xD800 + ((value - 0x10000) >> 10));
        out[1] = static_cast<XMLCh>(0xDC00 + ((value - 0x10000) & 0x3FF));
        sizes[0] = static_cast<unsigned char>(srcSize);
        sizes[1] = 0;
    }

    // Widens the leading bytes below 0x80 of src (at most count) into out,
    // with a size of 1 each; returns how many it took. Eight bytes at a time
    // while a whole word is ASCII.
    static std::size_t widenASCIIRun(const XMLByte* const src, const std::size_t count, XMLCh* const out,
        unsigned char* const sizes)
    {
        const std::uint64_t highBits = 0x8080808080808080ull;
        std::size_t i = 0;
        while (count - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, src + i, sizeof(word));
            if (word & highBits)
                break;
            for (std::size_t k = 0; k < 8; ++k)
                out[i + k] = src[i + k];
            std::memset(sizes + i, 1, 8);
            i += 8;
        }
        while (i < count && src[i] < 0x80) {
            out[i] = src[i];
            sizes[i] = 1;
            ++i;
        }
        return i;
    }

private:
    XMLTranscoder(const XMLTranscoder&) = delete;
    XMLTranscoder& operator=(const XMLTranscoder&) = delete;

    unsigned int fBlockSize;
    XMLCh* fEncodingName;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
