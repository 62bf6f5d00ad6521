// Helpers the benchmark programs share: the library started for the run,
// and XMLCh copies of ASCII text.
#ifndef TOLVAR_BENCH_BENCHSUPPORT_HPP
#define TOLVAR_BENCH_BENCHSUPPORT_HPP

#include <tolvar/util/PlatformUtils.hpp>

#include <string>
#include <vector>

namespace tolvar::bench {

// A function-local static of this type starts the library on first use and
// stops it at exit.
struct Library {
    Library() { XMLPlatformUtils::Initialize(); }
    ~Library() { XMLPlatformUtils::Terminate(); }
};

// A zero-terminated XMLCh copy of ASCII text.
inline std::vector<XMLCh> units(const std::string& text)
{
    std::vector<XMLCh> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

} // namespace tolvar::bench

#endif
