// The positions of the groups of one match: group 0 is the whole match, -1
// marks a group that took no part. Filled by RegularExpression.
#ifndef TOLVAR_UTIL_REGX_MATCH_HPP
#define TOLVAR_UTIL_REGX_MATCH_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class Match : public XMemory {
public:
    explicit Match(MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    Match(const Match& toCopy);
    Match& operator=(const Match& toAssign);
    virtual ~Match();

    // n groups, every position -1; the arrays are kept when large enough.
    void setNoGroups(const int n);
    int getNoGroups() const;

    // No arrays yet: RuntimeException ResultNotSet; a group outside
    // [0, getNoGroups()): ArrayIndexOutOfBoundsException.
    int getStartPos(int index) const;
    int getEndPos(int index) const;
    void setStartPos(const int index, const int value);
    void setEndPos(const int index, const int value);

private:
    void checkIndex(const int index, const int* const positions) const;
    void release();

    int fNoGroups;
    int fPositionsSize;
    int* fStartPositions;
    int* fEndPositions;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
