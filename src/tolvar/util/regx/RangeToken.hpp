// A character class: a set of code points held as closed (first, last)
// pairs. TOK_RANGE matches the listed characters, TOK_NRANGE the others.
// Code points below 256 are answered from a bit map built on the first match;
// larger ones are searched in the pairs the map does not cover.
#ifndef TOLVAR_UTIL_REGX_RANGETOKEN_HPP
#define TOLVAR_UTIL_REGX_RANGETOKEN_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/regx/Token.hpp>

namespace tolvar {

class MemoryManager;

class RangeToken : public Token {
public:
    static constexpr unsigned int INITIALSIZE = 16;
    static constexpr unsigned int MAPSIZE = 256;

    RangeToken(const unsigned short tkType, MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~RangeToken() override;

    // Adds the range between the two values, in either order; the list stays
    // sorted.
    void addRange(const int rangeStart, const int rangeEnd) override;
    // Union with a class of the same type (else IllegalArgumentException
    // MergeRangesMismatchedType); overlapping pairs are not joined.
    void mergeRanges(const Token* const tok) override;
    void sortRanges() override;
    // Joins overlapping and touching pairs; the list must be sorted.
    void compactRanges() override;
    // Removes the characters of tok (for a TOK_NRANGE class, keeps only the
    // listed ones). Both classes end sorted and compacted.
    void subtractRanges(RangeToken* const tok) override;
    // Keeps the characters that tok lists, whatever its type.
    void intersectRanges(RangeToken* const tok) override;

    // A new TOK_RANGE class from tokFactory of the characters tok does not
    // list; tok is sorted and compacted in place.
    static RangeToken* complementRanges(RangeToken* const tok, TokenFactory* const tokFactory);

    // The copy of this class used for case-insensitive matching, made through
    // tokFactory on first request; it holds the same ranges.
    RangeToken* getCaseInsensitiveToken(TokenFactory* const tokFactory);

    bool match(const int ch);
    void createMap();
    // Grows the list to hold at least length more values.
    void expand(const unsigned int length);
    // Adopts rangeValues (count values, allocated from this class's manager).
    void setRangeValues(int* const rangeValues, const unsigned int count);

    // Readies a class that several threads will read: sorted, compacted, bit
    // map and case-insensitive copy built, so that matching it, merging it
    // into another class or taking its complement never writes to it.
    void prepareForSharing(TokenFactory* const tokFactory);

    // The pairs as stored: getElemCount values, two per pair.
    const int* getRangeValues() const { return fRanges; }
    unsigned int getElemCount() const { return fElemCount; }
    unsigned int getMaxCount() const { return fMaxCount; }
    unsigned int getNonMapIndex() const { return fNonMapIndex; }
    bool isSorted() const { return fSorted; }
    bool isCompacted() const { return fCompacted; }

private:
    // The capacity of a list that results from combining this class with
    // tok: room for both lists.
    unsigned int combinedCapacity(const RangeToken* const tok) const;
    int* allocateRanges(const unsigned int count);
    // Readies a subtraction or intersection walk: both lists sorted and
    // compacted, and the result list allocated with room for both.
    int* startWalk(RangeToken* const tok, unsigned int& newMax);
    void replaceRanges(int* const newRanges, const unsigned int newElemCount, const unsigned int newMaxCount);
    void setElemCount(const unsigned int newElemCount);
    // Puts the pair (first, last) where it belongs in the sorted list.
    void insertSortedPair(const int first, const int last);
    bool containsAbove(const int ch) const;
    // The linear search of a list whose pairs may overlap.
    bool containsInOverlapping(const int ch) const;

    bool fSorted;
    bool fCompacted;
    unsigned int fNonMapIndex;
    unsigned int fElemCount;
    unsigned int fMaxCount;
    int* fMap;
    int* fRanges;
    RangeToken* fCaseIToken;
    MemoryManager* fMemoryManager;
};

inline bool RangeToken::containsAbove(const int ch) const
{
    // The pairs the map does not cover (fNonMapIndex never passes the count).
    const unsigned int count = (fElemCount - fNonMapIndex) / 2;
    if (count > 1 && !fCompacted)
        return containsInOverlapping(ch);

    // Pairs ascend and lie apart: find the last one that starts at or below
    // ch without a branch per step, then test that one.
    const int* pair = fRanges + fNonMapIndex;
    unsigned int left = count;
    while (left > 1) {
        const unsigned int half = left / 2;
        pair = pair[2 * half] <= ch ? pair + 2 * half : pair;
        left -= half;
    }
    return (count != 0) & (pair[0] <= ch) & (ch <= pair[1]);
}

// Below 256 one bit of the map answers; the map is built on the first such
// question. Above, the pairs are searched.
inline bool RangeToken::match(const int ch)
{
    bool found;
    if (static_cast<unsigned int>(ch) < MAPSIZE) {
        if (!fMap)
            createMap();
        const unsigned int bits = static_cast<unsigned int>(fMap[ch >> 5]);
        found = (bits >> (ch & 0x1F)) & 1;
    } else {
        found = containsAbove(ch);
    }
    return found != (getTokenType() != TOK_RANGE);
}

} // namespace tolvar

#endif
