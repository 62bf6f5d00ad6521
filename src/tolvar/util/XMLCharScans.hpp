// Whole-string scans that XMLChar1_0 and XMLChar1_1 share: the same rules
// over either table.
#ifndef TOLVAR_UTIL_XMLCHARSCANS_HPP
#define TOLVAR_UTIL_XMLCHARSCANS_HPP

#include <tolvar/util/TolvarDefs.hpp>

namespace tolvar {
namespace detail {

inline bool allUnitsHave(const XMLByte* const table, const XMLByte flag, const XMLCh* const toCheck,
    const unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i) {
        if (!(table[toCheck[i]] & flag))
            return false;
    }
    return true;
}

inline bool anyUnitHas(const XMLByte* const table, const XMLByte flag, const XMLCh* const toCheck,
    const unsigned int count)
{
    for (unsigned int i = 0; i < count; ++i) {
        if (table[toCheck[i]] & flag)
            return true;
    }
    return false;
}

// prefix:local or local, each part an NCName by the given test. The colon
// is looked for within the count units only.
template <bool (*isNCName)(const XMLCh* const, const unsigned int)>
bool isQNameOf(const XMLCh* const toCheck, const unsigned int count)
{
    if (!count)
        return false;
    unsigned int colon = 0;
    while (colon < count && toCheck[colon] != ':')
        ++colon;
    if (colon == count)
        return isNCName(toCheck, count);
    if (colon == 0 || colon == count - 1)
        return false;
    return isNCName(toCheck, colon) && isNCName(toCheck + colon + 1, count - colon - 1);
}

} // namespace detail
} // namespace tolvar

#endif
