// Finds the first occurrence of a fixed string in a range of a text,
// optionally ignoring case: a right-to-left comparison with a bad-character
// shift table indexed by unit value modulo the table size (Horspool's
// variant of Boyer-Moore). Read-only once built, so threads may share it.
#ifndef TOLVAR_UTIL_REGX_BMPATTERN_HPP
#define TOLVAR_UTIL_REGX_BMPATTERN_HPP

#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMemory.hpp>

namespace tolvar {

class BMPattern : public XMemory {
public:
    // A table of 256 entries. The pattern is copied; null is the empty one.
    BMPattern(const XMLCh* const pattern, const bool ignoreCase,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    // A table size below 1 is taken as 1.
    BMPattern(const XMLCh* const pattern, const int tableSize, const bool ignoreCase,
        MemoryManager* const manager = XMLPlatformUtils::fgMemoryManager);
    ~BMPattern();

    // The offset of the first occurrence lying wholly within [start, limit),
    // or -1; an empty pattern gives start.
    int matches(const XMLCh* const content, int start, const int limit) const;

    BMPattern(const BMPattern&) = delete;
    BMPattern& operator=(const BMPattern&) = delete;

private:
    void initialize();
    void cleanUp();
    int shiftOf(const XMLCh unit) const;

    bool fIgnoreCase;
    int fTableSize;
    int* fShiftTable;
    XMLCh* fPattern;
    XMLCh* fUppercasePattern;
    int fLength;
    MemoryManager* fMemoryManager;
};

} // namespace tolvar

#endif
