/*
 * Encodes UTF-16 text as bytes by shifting, so the result does not depend on the host's byte
 * order. The UTF-8 and UCS-4 forms first join surrogate pairs through codePoints, while the UTF-16
 * forms write each unit as it stands. Nothing is rejected: a lone surrogate is encoded like any
 * other value.
 */
#include "support/EncodedBytes.hpp"

#include <cstdint>
#include <vector>

namespace tolvar::test {

namespace {

std::vector<std::uint32_t> codePoints(const std::u16string& text)
{
    std::vector<std::uint32_t> points;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t unit = text[i];
        // The bound is tested before the next unit is read; a high surrogate at the end, or
        // without a low one after it, goes through unchanged.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            points.push_back(unit);
        }
    }
    return points;
}

// Keeps the low eight bits only, so callers pass shifted values without masking them.
void put(std::string& out, const std::uint32_t byte)
{
    out.push_back(static_cast<char>(byte & 0xFF));
}

} // namespace

std::string utf8Bytes(const std::u16string& text, bool mark)
{
    std::string out = mark ? "\xEF\xBB\xBF" : "";
    for (const std::uint32_t cp : codePoints(text)) {
        if (cp < 0x80) {
            put(out, cp);
        } else if (cp < 0x800) {
            // U+00E9 gives C3 A9.
            put(out, 0xC0 | (cp >> 6));
            put(out, 0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // U+20AC gives E2 82 AC; a lone D800 also lands here and gives ED A0 80.
            put(out, 0xE0 | (cp >> 12));
            put(out, 0x80 | ((cp >> 6) & 0x3F));
            put(out, 0x80 | (cp & 0x3F));
        } else {
            // U+1F600 gives F0 9F 98 80.
            put(out, 0xF0 | (cp >> 18));
            put(out, 0x80 | ((cp >> 12) & 0x3F));
            put(out, 0x80 | ((cp >> 6) & 0x3F));
            put(out, 0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string utf16LEBytes(const std::u16string& text, bool mark)
{
    std::string out = mark ? std::string("\xFF\xFE", 2) : "";
    for (const char16_t unit : text) {
        put(out, unit);
        put(out, unit >> 8);
    }
    return out;
}

std::string utf16BEBytes(const std::u16string& text, bool mark)
{
    std::string out = mark ? std::string("\xFE\xFF", 2) : "";
    for (const char16_t unit : text) {
        put(out, unit >> 8);
        put(out, unit);
    }
    return out;
}

std::string ucs4LEBytes(const std::u16string& text, bool mark)
{
    // The length is needed: without it the string would end at the first zero byte and the mark
    // would lose half its bytes.
    std::string out = mark ? std::string("\xFF\xFE\0\0", 4) : "";
    for (const std::uint32_t cp : codePoints(text)) {
        put(out, cp);
        put(out, cp >> 8);
        put(out, cp >> 16);
        put(out, cp >> 24);
    }
    return out;
}

std::string ucs4BEBytes(const std::u16string& text, bool mark)
{
    // Without the length this mark would be empty, as it begins with a zero byte.
    std::string out = mark ? std::string("\0\0\xFE\xFF", 4) : "";
    for (const std::uint32_t cp : codePoints(text)) {
        put(out, cp >> 24);
        put(out, cp >> 16);
        put(out, cp >> 8);
        put(out, cp);
    }
    return out;
}

} // namespace tolvar::test
