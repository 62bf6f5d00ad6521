// A fixed-size set of leaf positions: the first, last and follow sets of
// the content-model builder and the states of its automaton. Sets of up
// to 64 positions live in two words and allocate nothing; larger ones keep
// one bit per position in a byte array. A set is never resized.
#ifndef TOLVAR_VALIDATORS_COMMON_CMSTATESET_HPP
#define TOLVAR_VALIDATORS_COMMON_CMSTATESET_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

#include <cstdint>

namespace tolvar {

class MemoryManager;

class CMStateSet : public XMemory {
public:
    // Every bit clear.
    CMStateSet(const unsigned int bitCount, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    CMStateSet(const CMStateSet& toCopy);
    ~CMStateSet();

    // A bit at or past the bit count throws ArrayIndexOutOfBoundsException.
    bool getBit(const unsigned int bitToGet) const
    {
        if (bitToGet >= fBitCount)
            throwBitIndex();
        if (!fByteArray)
            return ((bitToGet < 32 ? fBits1 : fBits2) & (std::uint32_t(1) << (bitToGet & 31))) != 0;
        return (fByteArray[bitToGet >> 3] & (1u << (bitToGet & 7))) != 0;
    }

    void setBit(const unsigned int bitToSet)
    {
        if (bitToSet >= fBitCount)
            throwBitIndex();
        if (!fByteArray)
            (bitToSet < 32 ? fBits1 : fBits2) |= std::uint32_t(1) << (bitToSet & 31);
        else
            fByteArray[bitToSet >> 3] |= static_cast<std::uint8_t>(1u << (bitToSet & 7));
    }

    void zeroBits();
    bool isEmpty() const;

    // Both throw RuntimeException when the sets differ in size.
    CMStateSet& operator|=(const CMStateSet& setToOr);
    CMStateSet& operator=(const CMStateSet& srcSet);

    bool operator==(const CMStateSet& setToCompare) const;
    bool operator!=(const CMStateSet& setToCompare) const { return !(*this == setToCompare); }

    // The state table's hash before the modulus: bits2 * 31 + bits1 for a
    // small set, else h * 31 + byte over the bytes from the last.
    unsigned int hashCode() const;

    // The first position at or after from that is in the set, or the bit
    // count when there is none.
    unsigned int nextSetBit(unsigned int from) const;

    unsigned int getBitCount() const { return fBitCount; }

private:
    [[noreturn]] static void throwBitIndex();
    void requireSameSize(const CMStateSet& other) const;

    unsigned int fBitCount;
    unsigned int fByteCount;
    std::uint32_t fBits1;
    std::uint32_t fBits2;
    std::uint8_t* fByteArray;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
