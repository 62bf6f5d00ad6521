// The white space a number's text may have around it: space, tab, line
// feed and carriage return, whatever the locale calls white space.
#ifndef TOLVAR_UTIL_NUMBERSPACE_HPP
#define TOLVAR_UTIL_NUMBERSPACE_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar::detail {

inline bool isNumberSpace(const XMLCh c)
{
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
}

// Moves begin forward and end back over the white space at either side.
inline void trimNumberSpace(const XMLCh*& begin, const XMLCh*& end)
{
    while (begin < end && isNumberSpace(*begin))
        ++begin;
    while (end > begin && isNumberSpace(end[-1]))
        --end;
}

} // namespace tolvar::detail

#endif
