// Text helpers of the regular-expression engine: a code point above U+FFFF
// as a UTF-16 string, and a pattern stripped of the white space and comments
// that option "x" allows.
#ifndef TOLVAR_UTIL_REGX_REGXUTIL_HPP
#define TOLVAR_UTIL_REGX_REGXUTIL_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {

class MemoryManager;

class RegxUtil {
public:
    // A new string of the surrogate pair of ch (U+10000 to U+10FFFF) and a
    // terminator, from manager; the caller frees it there.
    static XMLCh* decomposeToSurrogates(int ch, MemoryManager* const manager);

    // A new copy of the expression without white space (TAB, LF, FF, CR,
    // SPACE) and '#' comments up to the next LF or CR; an escaped white-space
    // unit or '#' stays as the unit alone. From manager, or from the global
    // array allocator when manager is null; null for null.
    static XMLCh* stripExtendedComment(const XMLCh* const expression, MemoryManager* const manager = 0);

private:
    RegxUtil() = delete;
};

} // namespace tolvar

#endif
