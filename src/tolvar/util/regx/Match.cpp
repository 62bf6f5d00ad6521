/*
 * Stores group start and end offsets in two parallel arrays borrowed from a memory manager.
 * setNoGroups must come first: it sizes the arrays and clears them, and until then the position
 * methods throw. fNoGroups is the number of groups in use and fPositionsSize the capacity, which
 * may be larger.
 */
#include <tolvar/util/regx/Match.hpp>

#include <tolvar/util/ArrayIndexOutOfBoundsException.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/RuntimeException.hpp>

#include <cstddef>

namespace tolvar {

Match::Match(MemoryManager* const manager)
    : fNoGroups(0)
    , fPositionsSize(0)
    , fStartPositions(0)
    , fEndPositions(0)
    , fMemoryManager(manager)
{
}

Match::Match(const Match& toCopy)
    : XMemory(toCopy)
    , fNoGroups(0)
    , fPositionsSize(0)
    , fStartPositions(0)
    , fEndPositions(0)
    , fMemoryManager(toCopy.fMemoryManager)
{
    *this = toCopy;
}

Match& Match::operator=(const Match& toAssign)
{
    // Without this test, release would free the very arrays to be copied.
    if (this == &toAssign)
        return *this;
    // The old arrays go back to the manager that lent them.
    release();
    // With no groups counted, setNoGroups has to allocate, now from the source's manager.
    fNoGroups = 0;
    fMemoryManager = toAssign.fMemoryManager;
    if (toAssign.fNoGroups > 0) {
        setNoGroups(toAssign.fNoGroups);
        for (int i = 0; i < fNoGroups; ++i) {
            fStartPositions[i] = toAssign.fStartPositions[i];
            fEndPositions[i] = toAssign.fEndPositions[i];
        }
    }
    return *this;
}

Match::~Match()
{
    release();
}

void Match::release()
{
    fMemoryManager->deallocate(fStartPositions);
    fMemoryManager->deallocate(fEndPositions);
    fStartPositions = 0;
    fEndPositions = 0;
    fPositionsSize = 0;
}

void Match::setNoGroups(const int n)
{
    // Going from 5 groups to 3 keeps the arrays and a capacity of 5; going on to 6 replaces them.
    if (fNoGroups <= 0 || fPositionsSize < n) {
        release();
        const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
        // The extra byte keeps the request above zero when there are no groups.
        int* const starts = static_cast<int*>(fMemoryManager->allocate(count * sizeof(int) + 1));
        int* ends = 0;
        try {
            ends = static_cast<int*>(fMemoryManager->allocate(count * sizeof(int) + 1));
        } catch (...) {
            // The members are set only once both arrays exist, so a failed second request must
            // give back the first here.
            fMemoryManager->deallocate(starts);
            throw;
        }
        fStartPositions = starts;
        fEndPositions = ends;
        fPositionsSize = n;
    }
    fNoGroups = n;
    // Clears the whole capacity, so no old offsets remain beyond the groups in use.
    for (int i = 0; i < fPositionsSize; ++i) {
        fStartPositions[i] = -1;
        fEndPositions[i] = -1;
    }
}

int Match::getNoGroups() const
{
    if (fNoGroups < 0)
        ThrowXML(RuntimeException, XMLExcepts::ResultNotSet);
    return fNoGroups;
}

void Match::checkIndex(const int index, const int* const positions) const
{
    if (!positions)
        ThrowXML(RuntimeException, XMLExcepts::ResultNotSet);
    // Checked against the groups in use, not the capacity: with 3 groups in arrays of 5, index 3
    // throws.
    if (index < 0 || index >= fNoGroups)
        ThrowXML(ArrayIndexOutOfBoundsException, XMLExcepts::IndexBeyondArrayBounds);
}

int Match::getStartPos(int index) const
{
    checkIndex(index, fStartPositions);
    return fStartPositions[index];
}

int Match::getEndPos(int index) const
{
    checkIndex(index, fEndPositions);
    return fEndPositions[index];
}

void Match::setStartPos(const int index, const int value)
{
    checkIndex(index, fStartPositions);
    fStartPositions[index] = value;
}

void Match::setEndPos(const int index, const int value)
{
    checkIndex(index, fEndPositions);
    fEndPositions[index] = value;
}

} // namespace tolvar
