// Counting over a 65,536-byte character-class table: how many units carry a
// flag, and how many runs of consecutive units a rule picks out.
#ifndef TOLVAR_TESTS_SUPPORT_CHARTABLECOUNTS_HPP
#define TOLVAR_TESTS_SUPPORT_CHARTABLECOUNTS_HPP

#include <tolvar/util/TolvarDefs.hpp>

#include <cstddef>

namespace tolvar::test {

struct FlagCount {
    XMLByte flag;
    std::size_t units;
};

inline std::size_t unitsWith(const XMLByte* const table, const XMLByte flag)
{
    std::size_t n = 0;
    for (std::size_t u = 0; u < 0x10000; ++u) {
        if (table[u] & flag)
            ++n;
    }
    return n;
}

template <class TRule>
std::size_t rangesWhere(TRule rule)
{
    std::size_t n = 0;
    bool inside = false;
    for (std::size_t u = 0; u < 0x10000; ++u) {
        const bool now = rule(static_cast<XMLCh>(u));
        if (now && !inside)
            ++n;
        inside = now;
    }
    return n;
}

} // namespace tolvar::test

#endif
