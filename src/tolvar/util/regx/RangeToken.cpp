/*
 * Keeps a set of code points as a flat list of values, two for each range: its first and last,
 * both included. Ranges may overlap until sortRanges orders them and compactRanges, which relies
 * on that order, joins them. Subtraction, intersection and complement walk lists in that form and
 * build a new one; merging needs them sorted only. The flags fSorted and fCompacted record which
 * steps can be skipped, so code that changes the list must keep them true. prepareForSharing does
 * this work ahead, and adds a bitmap for low code points, before a class is shared.
 */
#include <tolvar/util/regx/RangeToken.hpp>

#include <tolvar/util/IllegalArgumentException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>

#include <climits>
#include <cstring>
#include <new>

namespace tolvar {

namespace {

// Pair i of a list sorts before pair j: it starts lower, or starts equal
// and ends lower.
inline bool pairBefore(const int* const ranges, const unsigned int i, const unsigned int j)
{
    // Here i and j are indexes of values, so they must be even; sortPairs doubles its pair numbers
    // before calling.
    return ranges[i] < ranges[j] || (ranges[i] == ranges[j] && ranges[i + 1] < ranges[j + 1]);
}

inline void swapPairs(int* const ranges, const unsigned int i, const unsigned int j)
{
    const int first = ranges[i];
    const int last = ranges[i + 1];
    ranges[i] = ranges[j];
    ranges[i + 1] = ranges[j + 1];
    ranges[j] = first;
    ranges[j + 1] = last;
}

// Heap sort over the pairs (value index 2 * pair), so that a long list of
// classes written out of order costs n log n.
void sortPairs(int* const ranges, const unsigned int pairCount)
{
    // Moves a pair down until neither child sorts after it, which keeps the pair that sorts last
    // at the root. Only the first count pairs belong to the heap.
    const auto siftDown = [ranges](unsigned int root, const unsigned int count) {
        for (;;) {
            unsigned int child = 2 * root + 1;
            if (child >= count)
                return;
            if (child + 1 < count && pairBefore(ranges, 2 * child, 2 * (child + 1)))
                ++child;
            if (!pairBefore(ranges, 2 * root, 2 * child))
                return;
            swapPairs(ranges, 2 * root, 2 * child);
            root = child;
        }
    };
    for (unsigned int start = pairCount / 2; start-- > 0;)
        siftDown(start, pairCount);
    // The root swaps with the last pair of the heap, which then shrinks by one, so the sorted part
    // grows from the back. The decrement inside the test keeps the unsigned counter from wrapping
    // and ends the loop when one pair is left.
    for (unsigned int end = pairCount; end-- > 1;) {
        swapPairs(ranges, 0, 2 * end);
        siftDown(0, end);
    }
}

bool pairsInOrder(const int* const ranges, const unsigned int elemCount)
{
    for (unsigned int i = 2; i < elemCount; i += 2) {
        if (pairBefore(ranges, i, i - 2))
            return false;
    }
    return true;
}

// A list length past what the counts can hold.
unsigned int checkedCount(const unsigned long long count)
{
    // The limit keeps the size in bytes within an unsigned int, so the multiplication in
    // allocateRanges cannot wrap even where size_t has 32 bits.
    if (count > UINT_MAX / sizeof(int))
        throw std::bad_alloc();
    return static_cast<unsigned int>(count);
}

} // namespace

// The capacity is set although no list exists yet; the first addRange allocates that many values.
RangeToken::RangeToken(const unsigned short tkType, MemoryManager* const manager)
    : Token(tkType)
    , fSorted(false)
    , fCompacted(false)
    , fNonMapIndex(0)
    , fElemCount(0)
    , fMaxCount(INITIALSIZE)
    , fMap(0)
    , fRanges(0)
    , fCaseIToken(0)
    , fMemoryManager(manager)
{
}

// The case-insensitive token is not deleted here: it was made by a TokenFactory, and after
// prepareForSharing it can be this very object.
RangeToken::~RangeToken()
{
    fMemoryManager->deallocate(fMap);
    fMemoryManager->deallocate(fRanges);
}

int* RangeToken::allocateRanges(const unsigned int count)
{
    return static_cast<int*>(fMemoryManager->allocate(static_cast<std::size_t>(count) * sizeof(int)));
}

// Takes over newRanges, which must come from this token's memory manager. The old list is released
// first, so callers must have finished reading it. The two flags stay as they are, and callers
// whose new list breaks them must reset them.
void RangeToken::replaceRanges(
    int* const newRanges, const unsigned int newElemCount, const unsigned int newMaxCount)
{
    fMemoryManager->deallocate(fRanges);
    fRanges = newRanges;
    setElemCount(newElemCount);
    fMaxCount = newMaxCount;
}

void RangeToken::setElemCount(const unsigned int newElemCount)
{
    fElemCount = newElemCount;
    // A map built before the list shrank must not send the search past it.
    if (fNonMapIndex > fElemCount)
        fNonMapIndex = fElemCount;
}

// Gives room for the values of both lists together, which is enough for a merge, a subtraction or
// an intersection. Even a subtraction that splits ranges adds at most one pair for each pair
// subtracted.
unsigned int RangeToken::combinedCapacity(const RangeToken* const tok) const
{
    const unsigned long long both = static_cast<unsigned long long>(fElemCount) + tok->fElemCount;
    if (both < fMaxCount)
        return fMaxCount;
    return checkedCount(static_cast<unsigned long long>(fMaxCount) + tok->fMaxCount);
}

// Accepts the bounds in either order: 9 and 5 are stored as 5-9. The cached case-insensitive token
// is dropped because it no longer matches the list. Overlaps are left for compactRanges.
void RangeToken::addRange(const int rangeStart, const int rangeEnd)
{
    fCaseIToken = 0;
    const int first = rangeStart < rangeEnd ? rangeStart : rangeEnd;
    const int last = rangeStart < rangeEnd ? rangeEnd : rangeStart;

    // A list emptied by a subtraction or an intersection counts as none.
    if (!fRanges || fElemCount == 0) {
        if (!fRanges || fMaxCount < 2) {
            const unsigned int capacity = fMaxCount < 2 ? INITIALSIZE : fMaxCount;
            replaceRanges(allocateRanges(capacity), 0, capacity);
        }
        fRanges[0] = first;
        fRanges[1] = last;
        fElemCount = 2;
        fSorted = true;
        fCompacted = false;
        return;
    }

    const int lastValue = fRanges[fElemCount - 1];
    fCompacted = false;
    // A range that begins right after the last value extends the last pair: 5-9 plus 10-12 becomes
    // 5-12. The wider type keeps the + 1 from overflowing at the largest int.
    if (static_cast<long long>(first) == static_cast<long long>(lastValue) + 1) {
        fRanges[fElemCount - 1] = last;
        return;
    }

    if (fElemCount + 2 >= fMaxCount)
        expand(2);

    // A pair starting above the last value can simply be appended, since the order still holds. A
    // pair starting lower has to be inserted in place, and a list not known to be sorted is sorted
    // as a whole after the append.
    if (lastValue >= first && fSorted) {
        insertSortedPair(first, last);
        return;
    }
    fRanges[fElemCount++] = first;
    fRanges[fElemCount++] = last;
    if (!fSorted)
        sortRanges();
}

// Needs a sorted list with room for two more values, which addRange has made sure of. Adding 5-7
// to 1-2, 5-6, 9-9 gives lo = 2, so 9-9 moves up and 5-7 takes its place. A pair equal to the new
// one stays in front of it.
void RangeToken::insertSortedPair(const int first, const int last)
{
    // The first pair that the new one sorts before.
    unsigned int lo = 0;
    unsigned int hi = fElemCount / 2;
    while (lo < hi) {
        const unsigned int mid = lo + (hi - lo) / 2;
        const int midFirst = fRanges[2 * mid];
        const int midLast = fRanges[2 * mid + 1];
        if (midFirst < first || (midFirst == first && midLast <= last))
            lo = mid + 1;
        else
            hi = mid;
    }
    // Source and destination overlap, so memcpy would not do.
    std::memmove(fRanges + 2 * lo + 2, fRanges + 2 * lo, (fElemCount - 2 * lo) * sizeof(int));
    fRanges[2 * lo] = first;
    fRanges[2 * lo + 1] = last;
    fElemCount += 2;
    fSorted = true;
}

// Makes room for length more values, or a quarter more than are in use if that is greater. With
// 100 values, expand(2) allocates 125; with 4 values it allocates 6, since a quarter more would
// give just 5.
void RangeToken::expand(const unsigned int length)
{
    const unsigned long long needed = static_cast<unsigned long long>(fElemCount) + length;
    const unsigned long long grown = static_cast<unsigned long long>(fElemCount) * 5 / 4;
    const unsigned int newMax = checkedCount(needed > grown ? needed : grown);

    int* const newList = allocateRanges(newMax);
    if (fElemCount)
        std::memcpy(newList, fRanges, fElemCount * sizeof(int));
    replaceRanges(newList, fElemCount, newMax);
}

void RangeToken::sortRanges()
{
    if (fSorted || !fRanges)
        return;
    // A linear check first spares lists already in order the cost of the heap sort.
    if (!pairsInOrder(fRanges, fElemCount))
        sortPairs(fRanges, fElemCount / 2);
    fSorted = true;
}

// Needs a sorted list. Joins ranges that overlap or touch: 1-3, 4-6, 5-5, 9-9 becomes 1-6, 9-9. It
// works in place because target never passes base, so no pair is overwritten before it is read.
void RangeToken::compactRanges()
{
    if (fCompacted || !fRanges || fElemCount <= 2)
        return;

    unsigned int target = 0;
    for (unsigned int base = 0; base < fElemCount;) {
        const int first = fRanges[base];
        int last = fRanges[base + 1];
        base += 2;
        while (
            base < fElemCount && static_cast<long long>(fRanges[base]) <= static_cast<long long>(last) + 1) {
            if (fRanges[base + 1] > last)
                last = fRanges[base + 1];
            base += 2;
        }
        fRanges[target++] = first;
        fRanges[target++] = last;
    }
    setElemCount(target);
    fCompacted = true;
}

// Both tokens must have the same type, because in a TOK_NRANGE token the list names what the class
// leaves out. A null argument fails the cast and throws as well. The lists are merged by order
// without joining: 1-5, 10-12 with 3-4, 10-11 gives 1-5, 3-4, 10-11, 10-12.
void RangeToken::mergeRanges(const Token* const tok)
{
    const RangeToken* const other = dynamic_cast<const RangeToken*>(tok);
    if (!other || tok->getTokenType() != getTokenType())
        ThrowXML(IllegalArgumentException, XMLExcepts::MergeRangesMismatchedType);

    if (!other->fRanges)
        return;

    fCaseIToken = 0;
    sortRanges();
    // The argument is read only once it is sorted; a shared class already is.
    const_cast<RangeToken*>(other)->sortRanges();

    if (!fRanges) {
        int* const copy = allocateRanges(other->fMaxCount);
        std::memcpy(copy, other->fRanges, other->fElemCount * sizeof(int));
        replaceRanges(copy, other->fElemCount, other->fMaxCount);
        // A copy of a sorted list is sorted, and as compacted as the original.
        fSorted = true;
        fCompacted = other->fCompacted;
        return;
    }

    const unsigned int newMax = combinedCapacity(other);
    int* const result = allocateRanges(newMax);
    unsigned int i = 0;
    unsigned int j = 0;
    unsigned int k = 0;
    while (i < fElemCount || j < other->fElemCount) {
        const bool takeOther = i >= fElemCount
            || (j < other->fElemCount
                && (other->fRanges[j] < fRanges[i]
                    || (other->fRanges[j] == fRanges[i] && other->fRanges[j + 1] < fRanges[i + 1])));
        if (takeOther) {
            result[k++] = other->fRanges[j++];
            result[k++] = other->fRanges[j++];
        } else {
            result[k++] = fRanges[i++];
            result[k++] = fRanges[i++];
        }
    }
    replaceRanges(result, k, newMax);
    // The result is sorted, but ranges from the two lists may overlap.
    fCompacted = false;
}

// Brings both lists into the sorted, compacted form that the walks depend on, so the argument may
// be changed too. The caller owns the returned buffer until it gives it to replaceRanges.
int* RangeToken::startWalk(RangeToken* const tok, unsigned int& newMax)
{
    fCaseIToken = 0;
    sortRanges();
    compactRanges();
    tok->sortRanges();
    tok->compactRanges();
    newMax = combinedCapacity(tok);
    return allocateRanges(newMax);
}

void RangeToken::subtractRanges(RangeToken* const tok)
{
    if (!fRanges || !tok->fRanges)
        return;
    // Taking away everything outside a list is the same as keeping what lies in it.
    if (tok->getTokenType() == TOK_NRANGE) {
        intersectRanges(tok);
        return;
    }

    unsigned int newMax;
    int* const result = startWalk(tok, newMax);
    unsigned int newCount = 0;
    unsigned int src = 0;
    unsigned int sub = 0;
    // Each step compares one range of either list and drops the one that ends first. For 1-10
    // minus 3-4, 8-12, the first step writes 1-2 and cuts the source to 5-10, and the second
    // writes 5-7. Cutting fRanges in place does no harm because the list is replaced at the end.
    while (src < fElemCount && sub < tok->fElemCount) {
        const int srcBegin = fRanges[src];
        const int srcEnd = fRanges[src + 1];
        const int subBegin = tok->fRanges[sub];
        const int subEnd = tok->fRanges[sub + 1];

        if (srcEnd < subBegin) {
            result[newCount++] = srcBegin;
            result[newCount++] = srcEnd;
            src += 2;
        } else if (subEnd < srcBegin) {
            sub += 2;
        } else if (subBegin <= srcBegin && srcEnd <= subEnd) {
            src += 2;
        } else if (subBegin <= srcBegin) {
            fRanges[src] = subEnd + 1;
            sub += 2;
        } else if (srcEnd <= subEnd) {
            result[newCount++] = srcBegin;
            result[newCount++] = subBegin - 1;
            src += 2;
        } else {
            result[newCount++] = srcBegin;
            result[newCount++] = subBegin - 1;
            fRanges[src] = subEnd + 1;
            sub += 2;
        }
    }
    // Once nothing is left to subtract, the remaining ranges pass unchanged, including the rest of
    // one that was cut.
    while (src < fElemCount)
        result[newCount++] = fRanges[src++];

    replaceRanges(result, newCount, newMax);
}

void RangeToken::intersectRanges(RangeToken* const tok)
{
    if (!fRanges)
        return;
    // Nothing is common with a class that lists nothing.
    if (!tok->fRanges) {
        fCaseIToken = 0;
        setElemCount(0);
        return;
    }

    unsigned int newMax;
    int* const result = startWalk(tok, newMax);
    unsigned int newCount = 0;
    unsigned int src = 0;
    unsigned int tgt = 0;
    // For 1-10 and 3-4, 8-12, the first step writes 3-4 and cuts the source to 5-10, and the
    // second writes 8-10. Unlike in subtractRanges nothing is copied after the loop, since a range
    // without a counterpart is not common to both.
    while (src < fElemCount && tgt < tok->fElemCount) {
        const int srcBegin = fRanges[src];
        const int srcEnd = fRanges[src + 1];
        const int tgtBegin = tok->fRanges[tgt];
        const int tgtEnd = tok->fRanges[tgt + 1];

        if (srcEnd < tgtBegin) {
            src += 2;
        } else if (tgtEnd < srcBegin) {
            tgt += 2;
            if (tgt >= tok->fElemCount)
                src += 2;
        } else if (tgtBegin <= srcBegin && srcEnd <= tgtEnd) {
            result[newCount++] = srcBegin;
            result[newCount++] = srcEnd;
            src += 2;
        } else if (tgtBegin <= srcBegin) {
            result[newCount++] = srcBegin;
            result[newCount++] = tgtEnd;
            tgt += 2;
            if (tgt < tok->fElemCount)
                fRanges[src] = tgtEnd + 1;
            else
                src += 2;
        } else if (srcEnd <= tgtEnd) {
            result[newCount++] = tgtBegin;
            result[newCount++] = srcEnd;
            src += 2;
        } else {
            result[newCount++] = tgtBegin;
            result[newCount++] = tgtEnd;
            tgt += 2;
            if (tgt < tok->fElemCount)
                fRanges[src] = tgtEnd + 1;
            else
                src += 2;
        }
    }

    replaceRanges(result, newCount, newMax);
}

// Returns a new TOK_RANGE token holding the gaps of the list from 0 to UTF16_MAX: 5-9, 20-30 gives
// 0-4, 10-19 and 31 to UTF16_MAX. The argument's type does not alter the result, but its list may
// be sorted and compacted.
RangeToken* RangeToken::complementRanges(RangeToken* const tok, TokenFactory* const tokFactory)
{
    if (tok->getTokenType() != TOK_RANGE && tok->getTokenType() != TOK_NRANGE)
        ThrowXML(IllegalArgumentException, XMLExcepts::ComplementRangesArgumentMustRangeToken);

    // Without compaction, touching ranges such as 1-3, 4-6 would give a gap from 4 to 3, which
    // addRange would turn round and store as 3-4.
    tok->sortRanges();
    tok->compactRanges();

    RangeToken* const result = tokFactory->createRange(false);
    if (!tok->fRanges || tok->fElemCount == 0) {
        result->addRange(0, UTF16_MAX);
    } else {
        const int* const ranges = tok->fRanges;
        const unsigned int count = tok->fElemCount;
        // The gaps take at most count + 2 values; two more keep addRange from growing the list
        // again at the last one.
        result->expand(count + 4);
        if (ranges[0] > 0)
            result->addRange(0, ranges[0] - 1);
        for (unsigned int i = 1; i + 1 < count; i += 2)
            result->addRange(ranges[i] + 1, ranges[i + 1] - 1);
        if (ranges[count - 1] < UTF16_MAX)
            result->addRange(ranges[count - 1] + 1, UTF16_MAX);
    }
    // At least one listed code point lies between any two gaps, so there is nothing to join.
    result->fCompacted = true;
    return result;
}

// Creates the token on first use, with the same type and ranges as this one, and caches it until
// the list changes through addRange or a set operation. Without a factory it returns what is
// cached, which may be null.
RangeToken* RangeToken::getCaseInsensitiveToken(TokenFactory* const tokFactory)
{
    if (!fCaseIToken && tokFactory) {
        RangeToken* const copy = tokFactory->createRange(getTokenType() == TOK_NRANGE);
        copy->mergeRanges(this);
        fCaseIToken = copy;
    }
    return fCaseIToken;
}

// Needs a sorted list, because the loop stops at the first range that reaches MAPSIZE. That
// range's index goes to fNonMapIndex, so one that straddles the limit is both in the map and in
// the part searched by list. MAPSIZE must be a multiple of 32 for the words to cover it.
void RangeToken::createMap()
{
    const unsigned int words = MAPSIZE / 32;
    int* const map = static_cast<int*>(fMemoryManager->allocate(words * sizeof(int)));
    std::memset(map, 0, words * sizeof(int));

    fNonMapIndex = fElemCount;
    for (unsigned int i = 0; i < fElemCount; i += 2) {
        const int first = fRanges[i];
        const int last = fRanges[i + 1];
        if (first >= static_cast<int>(MAPSIZE)) {
            fNonMapIndex = i;
            break;
        }
        const int stop = last < static_cast<int>(MAPSIZE) ? last : static_cast<int>(MAPSIZE) - 1;
        // Code point 65 sets bit 1 of word 2. The shift is done unsigned because bit 31 is the
        // sign bit of an int.
        for (int ch = first < 0 ? 0 : first; ch <= stop; ++ch)
            map[ch >> 5] = static_cast<int>(static_cast<unsigned int>(map[ch >> 5]) | (1u << (ch & 0x1F)));
        if (last >= static_cast<int>(MAPSIZE)) {
            fNonMapIndex = i;
            break;
        }
    }
    fMemoryManager->deallocate(fMap);
    fMap = map;
}

// Tests the ranges one by one, since a search by start could miss a match among overlapping ones:
// in 1-10, 2-3, the last range starting below 5 is 2-3, yet 1-10 holds it.
bool RangeToken::containsInOverlapping(const int ch) const
{
    for (unsigned int i = fNonMapIndex; i < fElemCount; i += 2) {
        if (fRanges[i] <= ch && ch <= fRanges[i + 1])
            return true;
    }
    return false;
}

// Takes ownership of the array, which must come from this token's memory manager and hold count
// values, an even number. The old map goes with the old list, and index 0 makes the search cover
// the whole new one.
void RangeToken::setRangeValues(int* const rangeValues, const unsigned int count)
{
    fMemoryManager->deallocate(fMap);
    fMap = 0;
    fMemoryManager->deallocate(fRanges);
    fRanges = rangeValues;
    fElemCount = count;
    fMaxCount = count;
    fNonMapIndex = 0;
    fSorted = false;
    fCompacted = false;
}

// The order matters: compaction needs sorted ranges, and the map stores an index that a later
// compaction would shift.
void RangeToken::prepareForSharing(TokenFactory* const tokFactory)
{
    sortRanges();
    compactRanges();
    createMap();
    RangeToken* const copy = getCaseInsensitiveToken(tokFactory);
    if (copy) {
        copy->createMap();
        // Pointing the copy at itself makes getCaseInsensitiveToken return it directly, so a
        // shared copy is not changed by that call.
        copy->fCaseIToken = copy;
    }
}

} // namespace tolvar
