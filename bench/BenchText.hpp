// Helpers the benchmarks share to make their sample texts.
#ifndef TOLVAR_BENCH_BENCHTEXT_HPP
#define TOLVAR_BENCH_BENCHTEXT_HPP

#include <string>

namespace tolvar::bench {

// Appends the UTF-8 form of a character of the basic plane.
inline void appendUTF8(std::string& out, const char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace tolvar::bench

#endif
