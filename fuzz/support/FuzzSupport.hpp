// What every fuzz target needs: the library started once for the run, a
// check that stops the run with a message when a property fails, and the
// conversions between fuzz bytes and XMLCh text.
#ifndef TOLVAR_FUZZ_SUPPORT_FUZZSUPPORT_HPP
#define TOLVAR_FUZZ_SUPPORT_FUZZSUPPORT_HPP

#include <tolvar/util/TolvarDefs.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvar::fuzz {

// Starts the library the first time it is called; the run ends with it
// started.
void startLibrary();

// Prints what failed and aborts, so libFuzzer keeps the input.
[[noreturn]] void fail(const char* what, const std::string& detail = std::string());

inline void check(const bool holds, const char* what, const std::string& detail = std::string())
{
    if (!holds)
        fail(what, detail);
}

// A zero-terminated XMLCh string.
typedef std::vector<XMLCh> Text;

// One unit per byte: every byte value a unit of its own.
Text widen(const std::uint8_t* data, std::size_t size);

// The bytes as up to count lines of one unit per byte, split at line feeds
// (the last line keeps any further ones); with pad, count lines always.
std::vector<Text> lines(const std::uint8_t* data, std::size_t size, std::size_t count, bool pad);

// The units of a zero-terminated string, null as empty.
std::u16string units(const XMLCh* text);

// Whether a surrogate stands without its partner.
bool hasLoneSurrogate(const std::u16string& text);

// ASCII of a text for messages; other units as \uXXXX.
std::string show(const XMLCh* text);
std::string show(const std::u16string& text);

} // namespace tolvar::fuzz

#endif
