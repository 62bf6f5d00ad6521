/*
 * Copies text unit by unit between XMLCh, char16_t and char strings; an XStr keeps the ending zero
 * inside its vector, which is why its length is one less than the vector's size.
 */
#include "support/TestStrings.hpp"

#include <cstdio>

namespace tolvar::test {

std::u16string u16(const XMLCh* text)
{
    std::u16string out;
    if (text) {
        for (; *text; ++text)
            out.push_back(static_cast<char16_t>(*text));
    }
    return out;
}

XStr::XStr(const char16_t* text)
{
    for (; *text; ++text)
        fUnits.push_back(static_cast<XMLCh>(*text));
    fUnits.push_back(0);
}

XStr::XStr(const char* ascii)
{
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9, where a signed char would
    // be extended to 0xFFE9.
    for (; *ascii; ++ascii)
        fUnits.push_back(static_cast<unsigned char>(*ascii));
    fUnits.push_back(0);
}

std::string narrow(const XMLCh* text)
{
    std::string out;
    if (!text)
        return "(null)";
    for (; *text; ++text) {
        if (*text >= 0x20 && *text < 0x7F) {
            out.push_back(static_cast<char>(*text));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\u%04X", static_cast<unsigned>(*text));
            out += buf;
        }
    }
    return out;
}

} // namespace tolvar::test
