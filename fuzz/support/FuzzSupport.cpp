/*
 * Starts the library, ends a run whose property failed, and converts between fuzz bytes and XMLCh
 * text. widen and lines turn bytes into zero-terminated buffers for the library; units and show go
 * the other way, to counted strings and to the printable ASCII that callers hand to fail as its
 * detail.
 */
#include "support/FuzzSupport.hpp"

#include <tolvar/util/PlatformUtils.hpp>

#include <cstdio>
#include <cstdlib>

namespace tolvar::fuzz {

void startLibrary()
{
    // The initializer of a local static runs once, so later calls find the library started.
    static const bool started = [] {
        XMLPlatformUtils::Initialize();
        return true;
    }();
    (void)started;
}

void fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

Text widen(const std::uint8_t* data, std::size_t size)
{
    Text text(data, data + size);
    text.push_back(0);
    return text;
}

std::vector<Text> lines(const std::uint8_t* data, std::size_t size, std::size_t count, bool pad)
{
    std::vector<Text> out(1);
    for (std::size_t i = 0; i < size; ++i) {
        // When count lines exist, a line feed is kept as text: "a\nb\nc" with count 2 gives "a"
        // and "b\nc".
        if (data[i] == '\n' && out.size() < count) {
            out.emplace_back();
            continue;
        }
        out.back().push_back(data[i]);
    }
    while (pad && out.size() < count)
        out.emplace_back();
    for (Text& line : out)
        line.push_back(0);
    return out;
}

std::u16string units(const XMLCh* text)
{
    std::u16string out;
    for (; text && *text; ++text)
        out.push_back(static_cast<char16_t>(*text));
    return out;
}

std::string show(const std::u16string& text)
{
    std::string out;
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F) {
            out.push_back(static_cast<char>(unit));
        } else {
            // Holds a backslash, u, four hex digits and the terminator: seven of the eight bytes.
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\u%04X", static_cast<unsigned>(unit));
            out += buf;
        }
    }
    return out;
}

std::string show(const XMLCh* text)
{
    return text ? show(units(text)) : std::string("(null)");
}

bool hasLoneSurrogate(const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // A high unit with a low one after it is skipped as a pair; any other surrogate is alone,
        // so DC00 D800 fails at once.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (u >= 0xD800 && u <= 0xDFFF)
            return true;
    }
    return false;
}

} // namespace tolvar::fuzz
