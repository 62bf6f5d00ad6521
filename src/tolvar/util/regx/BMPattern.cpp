/*
 * Builds a shift table from a copied pattern, then uses it to skip through a text. The constructor
 * copies the pattern and calls initialize, which fills the table and, when case is ignored, the
 * upper-case pattern. matches then only reads these members.
 */
#include <tolvar/util/regx/BMPattern.hpp>

#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/XMLString.hpp>

#include <climits>
#include <new>

namespace tolvar {

namespace {

const XMLCh kEmpty[] = { 0 };

// The unit as the case-insensitive comparison sees it.
XMLCh upperOf(const XMLCh unit)
{
    // upperCase works on a zero-terminated string, so the unit gets its own terminator.
    XMLCh one[2] = { unit, 0 };
    XMLString::upperCase(one);
    return one[0];
}

} // namespace

BMPattern::BMPattern(const XMLCh* const pattern, const bool ignoreCase, MemoryManager* const manager)
    : BMPattern(pattern, 256, ignoreCase, manager)
{
}

// The size is raised to at least 1 because units are reduced modulo it.
BMPattern::BMPattern(
    const XMLCh* const pattern, const int tableSize, const bool ignoreCase, MemoryManager* const manager)
    : fIgnoreCase(ignoreCase)
    , fTableSize(tableSize < 1 ? 1 : tableSize)
    , fShiftTable(0)
    , fPattern(0)
    , fUppercasePattern(0)
    , fLength(0)
    , fMemoryManager(manager)
{
    try {
        fPattern = XMLString::replicate(pattern ? pattern : kEmpty, fMemoryManager);
        const unsigned int length = XMLString::stringLen(fPattern);
        if (length > static_cast<unsigned int>(INT_MAX))
            throw std::bad_alloc();
        fLength = static_cast<int>(length);
        initialize();
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the buffers are
        // released here.
        cleanUp();
        throw;
    }
}

BMPattern::~BMPattern()
{
    cleanUp();
}

void BMPattern::cleanUp()
{
    fMemoryManager->deallocate(fPattern);
    fMemoryManager->deallocate(fUppercasePattern);
    fMemoryManager->deallocate(fShiftTable);
    fPattern = 0;
    fUppercasePattern = 0;
    fShiftTable = 0;
}

void BMPattern::initialize()
{
    const int n = fLength;
    fShiftTable = static_cast<int*>(fMemoryManager->allocate(static_cast<std::size_t>(fTableSize) * sizeof(int)));
    // A unit that is not in the pattern lets the window move by the whole pattern length.
    for (int i = 0; i < fTableSize; ++i)
        fShiftTable[i] = n;

    XMLCh* lowercase = 0;
    if (fIgnoreCase) {
        fUppercasePattern = XMLString::replicate(fPattern, fMemoryManager);
        XMLString::upperCase(fUppercasePattern);
        lowercase = XMLString::replicate(fPattern, fMemoryManager);
        XMLString::lowerCase(lowercase);
    }

    const unsigned int size = static_cast<unsigned int>(fTableSize);
    // Units that share an entry keep the smallest shift, so a collision can shorten a skip but
    // never jump over a match.
    const auto lower = [this, size](const XMLCh unit, const int shift) {
        int& entry = fShiftTable[unit % size];
        if (shift < entry)
            entry = shift;
    };
    for (int k = 0; k < n; ++k) {
        // The distance from this unit to the pattern's end. "abca" gives 'b' 2 and 'c' 1, while
        // 'a' gets 3 and then 0.
        const int shift = n - k - 1;
        lower(fPattern[k], shift);
        if (fIgnoreCase) {
            lower(fUppercasePattern[k], shift);
            lower(lowercase[k], shift);
        }
    }
    fMemoryManager->deallocate(lowercase);
}

int BMPattern::shiftOf(const XMLCh unit) const
{
    return fShiftTable[unit % static_cast<unsigned int>(fTableSize)];
}

int BMPattern::matches(const XMLCh* const content, int start, const int limit) const
{
    const int n = fLength;
    if (n == 0)
        return start;

    // Ignoring case, a unit equals a pattern unit when their upper-case
    // forms do; a unit of neither case form of any pattern unit (U+017F
    // LONG S against 's') can still be equal, so the shift is looked up by
    // the upper-case form, which the table holds for every pattern unit.
    long long index = static_cast<long long>(start) + n;
    // index is one past the window's end. Finding "abc" in "xxabc" from 0 with limit 5 starts at
    // 3, where 'a' mismatches 'c' at offset 2; its shift 2 plus 1 moves index to 5, and the next
    // window matches at 2.
    while (index <= limit) {
        const long long next = index + 1;
        int position = n;
        XMLCh unit;
        for (;;) {
            unit = content[--index];
            --position;
            bool equal = unit == fPattern[position];
            if (!equal && fIgnoreCase) {
                unit = upperOf(unit);
                equal = unit == fUppercasePattern[position];
            }
            if (!equal)
                break;
            if (position == 0)
                return static_cast<int>(index);
        }
        index += shiftOf(unit) + 1;
        // After a partial match the shift can point backwards, so the window's end must advance by
        // at least one. For "aab" on "xbb", the mismatch at offset 1 gives 2, which is raised to
        // 4.
        if (index < next)
            index = next;
    }
    return -1;
}

} // namespace tolvar
