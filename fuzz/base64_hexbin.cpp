// Base64 and HexBin over arbitrary text, against a decoder written from
// their rules here: the same verdict and bytes for the byte and the XMLCh
// forms, decode(encode(x)) = x, and canonical text (without its white
// space) coming back from encode(decode(text)). The input is the text,
// one byte per unit; its first byte also picks a unit above 0xFF to put
// in the XMLCh form now and then.
#include <tolvar/util/Base64.hpp>
#include <tolvar/util/HexBin.hpp>

#include "support/FuzzSupport.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

typedef std::vector<std::uint8_t> Bytes;

int sixBits(const std::uint8_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isSpace(const std::uint8_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20;
}

// The decoding rules: single white space between characters dropped, two
// in a row refused; groups of four; padding only at the end, with the
// bits it leaves over zero.
std::optional<Bytes> modelDecode(const Bytes& text)
{
    Bytes packed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isSpace(text[i])) {
            packed.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && isSpace(text[i + 1]))
            return std::nullopt;
    }
    if (packed.empty() || packed.size() % 4)
        return std::nullopt;
    Bytes out;
    for (std::size_t g = 0; g < packed.size(); g += 4) {
        const bool last = g + 4 == packed.size();
        const int a = sixBits(packed[g]);
        const int b = sixBits(packed[g + 1]);
        const int c = sixBits(packed[g + 2]);
        const int d = sixBits(packed[g + 3]);
        if (a < 0 || b < 0)
            return std::nullopt;
        if (c >= 0 && d >= 0) {
            out.push_back(static_cast<std::uint8_t>(a << 2 | b >> 4));
            out.push_back(static_cast<std::uint8_t>((b & 0xF) << 4 | c >> 2));
            out.push_back(static_cast<std::uint8_t>((c & 0x3) << 6 | d));
            continue;
        }
        if (!last)
            return std::nullopt;
        if (packed[g + 2] == '=' && packed[g + 3] == '=') {
            if (b & 0xF)
                return std::nullopt;
            out.push_back(static_cast<std::uint8_t>(a << 2 | b >> 4));
        } else if (c >= 0 && packed[g + 3] == '=') {
            if (c & 0x3)
                return std::nullopt;
            out.push_back(static_cast<std::uint8_t>(a << 2 | b >> 4));
            out.push_back(static_cast<std::uint8_t>((b & 0xF) << 4 | c >> 2));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

Bytes withoutSpace(const Bytes& text)
{
    Bytes out;
    for (const std::uint8_t c : text)
        if (!isSpace(c))
            out.push_back(c);
    return out;
}

std::optional<Bytes> libraryDecode(const Bytes& text)
{
    Bytes terminated(text);
    terminated.push_back(0);
    unsigned int length = 0;
    XMLByte* const decoded = Base64::decode(terminated.data(), &length);
    if (!decoded)
        return std::nullopt;
    check(decoded[length] == 0, "decoded bytes end in a zero");
    Bytes out(decoded, decoded + length);
    delete[] decoded;
    return out;
}

Bytes encode(const Bytes& data)
{
    unsigned int length = 0;
    XMLByte* const text = Base64::encode(data.data(), static_cast<unsigned int>(data.size()), &length);
    check(text != 0, "bytes encode");
    const Bytes out(text, text + length);
    check(text[length] == 0, "encoded text ends in a zero");
    delete[] text;
    return out;
}

void checkEncoding(const Bytes& data)
{
    if (data.empty())
        return;
    const Bytes text = encode(data);
    // Lines of 60 characters, each ended by a line feed.
    check(!text.empty() && text.back() == '\n', "encoded text ends in a line feed");
    std::size_t column = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t c = text[i];
        if (c == '\n') {
            check(column == 60 || (i + 1 == text.size() && column > 0 && column <= 60),
                "encoded lines hold 60 characters");
            column = 0;
        } else {
            check(sixBits(c) >= 0 || c == '=', "encoded text uses the alphabet");
            ++column;
        }
    }
    const std::optional<Bytes> back = libraryDecode(text);
    check(back && *back == data, "decoding undoes encoding");
}

void checkHexBin(const Text& text)
{
    std::size_t length = text.size() - 1;
    bool hex = length > 0 && length % 2 == 0;
    for (std::size_t i = 0; i < length; ++i) {
        const XMLCh c = text[i];
        const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        check(HexBin::isHex(text[i]) == digit, "HexBin::isHex");
        hex = hex && digit;
    }
    check(HexBin::isArrayByteHex(text.data()) == hex, "HexBin::isArrayByteHex");
    check(HexBin::getDataLength(text.data()) == (hex ? static_cast<int>(length / 2) : -1), "HexBin::getDataLength");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    // The zero byte ends a text; the rest is the text.
    std::size_t end = 0;
    while (end < size && data[end])
        ++end;
    const Bytes text(data, data + end);

    const std::optional<Bytes> expected = modelDecode(text);
    const std::optional<Bytes> decoded = libraryDecode(text);
    check(expected.has_value() == decoded.has_value(), "Base64 verdict matches the rules",
        std::string(text.begin(), text.end()));
    if (decoded) {
        check(*decoded == *expected, "Base64 bytes match the rules");
        // Canonical text: encoding the bytes gives the same characters.
        check(withoutSpace(encode(*decoded)) == withoutSpace(text) || decoded->empty(),
            "Base64 text is canonical");
    }

    // The XMLCh form sees the same verdict; a unit above 0xFF never decodes.
    Text units = widen(text.data(), text.size());
    const bool wide = size > end + 1 && data[end + 1] % 7 == 0 && !text.empty();
    if (wide)
        units[data[end + 1] % text.size()] |= 0x100;
    unsigned int length = 0;
    XMLCh* const unitsDecoded = Base64::decode(units.data(), &length);
    check((unitsDecoded != 0) == (decoded.has_value() && !wide), "Base64 XMLCh verdict");
    if (unitsDecoded) {
        check(length == decoded->size(), "Base64 XMLCh length");
        for (unsigned int i = 0; i < length; ++i)
            check(unitsDecoded[i] == (*decoded)[i], "Base64 XMLCh units");
        delete[] unitsDecoded;
    }
    check(Base64::getDataLength(units.data()) == (decoded && !wide ? static_cast<int>(decoded->size()) : -1),
        "Base64::getDataLength");

    checkEncoding(Bytes(data, data + size));
    checkHexBin(widen(text.data(), text.size()));
    return 0;
}
