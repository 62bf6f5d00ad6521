/*
 * Keeps bits in an array of 32-bit units, where bit n is bit n % 32 of unit n / 32. Changing a bit
 * or combining sets first passes through ensureUnits, the one place where an existing array is
 * replaced. New units start at zero, so growth never alters which bits read as set. Length is
 * counted in whole units, and comparison and hashing work on that length as well as on the bits.
 */
#include <tolvar/util/BitSet.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/MemoryManager.hpp>

#include <cstring>

namespace tolvar {

BitSet::BitSet(const unsigned int size, MemoryManager* const manager)
    : fMemoryManager(manager)
    , fBits(0)
    , fUnitLen(0)
{
    // The array is null and the length zero before this call, so growth has nothing to copy; a
    // size of 0 allocates nothing.
    ensureCapacity(size);
}

BitSet::BitSet(const BitSet& toCopy)
    : XMemory(toCopy)
    , fMemoryManager(toCopy.fMemoryManager)
    , fBits(0)
    , fUnitLen(0)
{
    if (toCopy.fUnitLen) {
        fBits = static_cast<Unit*>(fMemoryManager->allocate(toCopy.fUnitLen * sizeof(Unit)));
        std::memcpy(fBits, toCopy.fBits, toCopy.fUnitLen * sizeof(Unit));
        fUnitLen = toCopy.fUnitLen;
    }
}

BitSet::~BitSet()
{
    fMemoryManager->deallocate(fBits);
}

void BitSet::set(const unsigned int index)
{
    ensureUnits(static_cast<std::size_t>(index / kBitsPerUnit) + 1);
    fBits[index / kBitsPerUnit] |= bitMask(index);
}

void BitSet::clear(const unsigned int index)
{
    ensureUnits(static_cast<std::size_t>(index / kBitsPerUnit) + 1);
    fBits[index / kBitsPerUnit] &= ~bitMask(index);
}

void BitSet::clearAll()
{
    for (unsigned int i = 0; i < fUnitLen; ++i)
        fBits[i] = 0;
}

// A set with no units answers true here and in allAreCleared, and the unused bits of the last unit
// count too: size 33 needs all 64 bits set.
bool BitSet::allAreSet() const
{
    for (unsigned int i = 0; i < fUnitLen; ++i) {
        if (fBits[i] != ~Unit(0))
            return false;
    }
    return true;
}

bool BitSet::allAreCleared() const
{
    for (unsigned int i = 0; i < fUnitLen; ++i) {
        if (fBits[i] != 0)
            return false;
    }
    return true;
}

bool BitSet::equals(const BitSet& other) const
{
    if (this == &other)
        return true;
    // Sets holding the same bits but different numbers of units are unequal.
    if (fUnitLen != other.fUnitLen)
        return false;
    for (unsigned int i = 0; i < fUnitLen; ++i) {
        if (fBits[i] != other.fBits[i])
            return false;
    }
    return true;
}

void BitSet::andWith(const BitSet& other)
{
    ensureUnits(other.fUnitLen);
    for (unsigned int i = 0; i < other.fUnitLen; ++i)
        fBits[i] &= other.fBits[i];
}

void BitSet::orWith(const BitSet& other)
{
    ensureUnits(other.fUnitLen);
    for (unsigned int i = 0; i < other.fUnitLen; ++i)
        fBits[i] |= other.fBits[i];
}

void BitSet::xorWith(const BitSet& other)
{
    ensureUnits(other.fUnitLen);
    for (unsigned int i = 0; i < other.fUnitLen; ++i)
        fBits[i] ^= other.fBits[i];
}

// Each unit contributes its bytes from the least significant up, whatever
// the machine's byte order, so the value is the same on every platform.
unsigned int BitSet::hash(const unsigned int hashModulus) const
{
    // A lone unit holding 3 takes h through 3, 6, 12 and 24, so a modulus of 10 gives 4. The
    // modulus must not be zero. Zero units still shift h, so growing a set can change its hash.
    std::uint32_t h = 0;
    for (unsigned int i = 0; i < fUnitLen; ++i) {
        const Unit unit = fBits[i];
        for (unsigned int byte = 0; byte < sizeof(Unit); ++byte)
            h = (h << 1) ^ ((unit >> (byte * 8)) & 0xFF);
    }
    return h % hashModulus;
}

void BitSet::ensureCapacity(const unsigned int bits)
{
    // Rounds up to whole units: 33 bits need (33 + 31) / 32 = 2.
    ensureUnits((static_cast<std::size_t>(bits) + kBitsPerUnit - 1) / kBitsPerUnit);
}

void BitSet::ensureUnits(const std::size_t neededUnits)
{
    if (neededUnits <= fUnitLen)
        return;
    // Tested before anything is allocated, so a refused index leaves the set unchanged. The last
    // index accepted is 4294967263.
    if (neededUnits > kMaxUnits)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::BitIndexBeyondSetSize);

    // Setting bit 70 in a one-unit set needs 3 units: one step of growth gives 2, which is then
    // raised to 3.
    std::size_t newLen = static_cast<std::size_t>(fUnitLen) + kGrowthUnits;
    if (newLen < neededUnits)
        newLen = neededUnits;

    Unit* newBits = static_cast<Unit*>(fMemoryManager->allocate(newLen * sizeof(Unit)));
    if (fUnitLen)
        std::memcpy(newBits, fBits, fUnitLen * sizeof(Unit));
    for (std::size_t i = fUnitLen; i < newLen; ++i)
        newBits[i] = 0;
    // The old array is released only once its units are copied, so an allocation that throws
    // leaves the set as it was.
    fMemoryManager->deallocate(fBits);
    fBits = newBits;
    fUnitLen = static_cast<unsigned int>(newLen);
}

} // namespace tolvar
