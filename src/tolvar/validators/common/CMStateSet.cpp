#include <tolvar/validators/common/CMStateSet.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/RuntimeException.hpp>

#include <cstring>

namespace tolvar {

namespace {

const unsigned int kWordBits = 64;

} // namespace

CMStateSet::CMStateSet(const unsigned int bitCount, MemoryManager* const manager)
    : fBitCount(bitCount)
    , fByteCount(0)
    , fBits1(0)
    , fBits2(0)
    , fByteArray(0)
    , fMemoryManager(manager)
{
    if (fBitCount > kWordBits) {
        fByteCount = fBitCount / 8 + (fBitCount % 8 ? 1 : 0);
        fByteArray = static_cast<std::uint8_t*>(fMemoryManager->allocate(fByteCount));
        std::memset(fByteArray, 0, fByteCount);
    }
}

CMStateSet::CMStateSet(const CMStateSet& toCopy)
    : XMemory(toCopy)
    , fBitCount(toCopy.fBitCount)
    , fByteCount(toCopy.fByteCount)
    , fBits1(toCopy.fBits1)
    , fBits2(toCopy.fBits2)
    , fByteArray(0)
    , fMemoryManager(toCopy.fMemoryManager)
{
    if (toCopy.fByteArray) {
        fByteArray = static_cast<std::uint8_t*>(fMemoryManager->allocate(fByteCount));
        std::memcpy(fByteArray, toCopy.fByteArray, fByteCount);
    }
}

CMStateSet::~CMStateSet()
{
    fMemoryManager->deallocate(fByteArray);
}

void CMStateSet::throwBitIndex()
{
    ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::BitIndexBeyondSetSize);
}

void CMStateSet::requireSameSize(const CMStateSet& other) const
{
    if (fBitCount != other.fBitCount)
        ThrowXML(RuntimeException, XMLExcepts::BitSetsNotSameSize);
}

void CMStateSet::zeroBits()
{
    fBits1 = 0;
    fBits2 = 0;
    if (fByteArray)
        std::memset(fByteArray, 0, fByteCount);
}

bool CMStateSet::isEmpty() const
{
    if (!fByteArray)
        return fBits1 == 0 && fBits2 == 0;
    for (unsigned int index = 0; index < fByteCount; ++index) {
        if (fByteArray[index])
            return false;
    }
    return true;
}

CMStateSet& CMStateSet::operator|=(const CMStateSet& setToOr)
{
    // Sets of other sizes would be read past their end.
    requireSameSize(setToOr);
    if (!fByteArray) {
        fBits1 |= setToOr.fBits1;
        fBits2 |= setToOr.fBits2;
        return *this;
    }
    std::uint8_t* const target = fByteArray;
    const std::uint8_t* const source = setToOr.fByteArray;
    for (unsigned int index = 0; index < fByteCount; ++index)
        target[index] |= source[index];
    return *this;
}

CMStateSet& CMStateSet::operator=(const CMStateSet& srcSet)
{
    if (this == &srcSet)
        return *this;
    requireSameSize(srcSet);
    if (!fByteArray) {
        fBits1 = srcSet.fBits1;
        fBits2 = srcSet.fBits2;
    } else {
        std::memcpy(fByteArray, srcSet.fByteArray, fByteCount);
    }
    return *this;
}

bool CMStateSet::operator==(const CMStateSet& setToCompare) const
{
    if (fBitCount != setToCompare.fBitCount)
        return false;
    if (!fByteArray)
        return fBits1 == setToCompare.fBits1 && fBits2 == setToCompare.fBits2;
    return std::memcmp(fByteArray, setToCompare.fByteArray, fByteCount) == 0;
}

unsigned int CMStateSet::hashCode() const
{
    if (!fByteArray)
        return fBits2 * 31u + fBits1;
    unsigned int hash = 0;
    for (unsigned int index = fByteCount; index-- > 0;)
        hash = hash * 31u + fByteArray[index];
    return hash;
}

unsigned int CMStateSet::nextSetBit(unsigned int from) const
{
    if (from >= fBitCount)
        return fBitCount;
    if (!fByteArray) {
        const std::uint64_t bits = (static_cast<std::uint64_t>(fBits2) << 32 | fBits1) >> from;
        return bits ? from + static_cast<unsigned int>(__builtin_ctzll(bits)) : fBitCount;
    }
    unsigned int index = from >> 3;
    unsigned int bits = fByteArray[index] >> (from & 7);
    if (bits)
        return from + static_cast<unsigned int>(__builtin_ctz(bits));
    // Skip the empty bytes eight at a time.
    for (++index; index < fByteCount; ++index) {
        if (index + 8 <= fByteCount) {
            std::uint64_t chunk;
            std::memcpy(&chunk, fByteArray + index, 8);
            if (!chunk) {
                index += 7;
                continue;
            }
        }
        if (fByteArray[index])
            return index * 8 + static_cast<unsigned int>(__builtin_ctz(fByteArray[index]));
    }
    return fBitCount;
}

} // namespace tolvar
