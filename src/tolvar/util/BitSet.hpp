// A set of bit positions held in 32-bit units that grows on demand. Offered
// to applications; the library itself does not use it.
#ifndef TOLVAR_UTIL_BITSET_HPP
#define TOLVAR_UTIL_BITSET_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

#include <cstddef>
#include <cstdint>

namespace tolvar {

class MemoryManager;

class BitSet : public XMemory {
public:
    BitSet(const unsigned int size, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    BitSet(const BitSet& toCopy);
    ~BitSet();

    unsigned int size() const { return fUnitLen * kBitsPerUnit; }

    bool get(const unsigned int index) const
    {
        const unsigned int unit = index / kBitsPerUnit;
        if (unit >= fUnitLen)
            return false;
        return (fBits[unit] & bitMask(index)) != 0;
    }

    // Both grow the set to hold the bit; an index too large for the size
    // to be counted in 32 bits throws ArrayIndexOutOfBoundsException.
    void set(const unsigned int index);
    void clear(const unsigned int index);

    void clearAll();
    bool allAreSet() const;
    bool allAreCleared() const;
    bool equals(const BitSet& other) const;

    // Combine this set's first units with the other's, growing this set
    // first when the other has more units.
    void andWith(const BitSet& other);
    void orWith(const BitSet& other);
    void xorWith(const BitSet& other);

    unsigned int hash(const unsigned int hashModulus) const;

    void ensureCapacity(const unsigned int bits);

private:
    BitSet& operator=(const BitSet&) = delete;

    typedef std::uint32_t Unit;

    static constexpr unsigned int kBitsPerUnit = 32;
    static constexpr unsigned int kGrowthUnits = 1;
    // The most units whose bit count still fits the 32-bit size().
    static constexpr std::size_t kMaxUnits = 0xFFFFFFFFu / kBitsPerUnit;

    static Unit bitMask(const unsigned int index) { return Unit(1) << (index % kBitsPerUnit); }

    void ensureUnits(const std::size_t neededUnits);

    MemoryManager* fMemoryManager;
    Unit* fBits;
    unsigned int fUnitLen;
};

} // namespace tolvar

#endif
