// The formatter over arbitrary UTF-16 text in every mode and in encodings
// it writes itself (UTF-8, UTF-16) and through transcoders (UCS-4, byte
// encodings). It throws nothing but code 90, and that exactly when the text
// has a lone surrogate or, under "fail", a character the encoding lacks;
// the UTF-8 and UTF-16 output decodes to what the UCS-4 output decodes to;
// escaped output holds no "<" and only references after "&"; with
// references on, only a lone surrogate fails. Input: one
// byte of settings (escape list, unrepresentable mode, version, encoding),
// one of repetitions, then the text as UTF-16LE.
#include <tolvar/framework/MemBufFormatTarget.hpp>
#include <tolvar/framework/XMLFormatter.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/TranscodingException.hpp>
#include <tolvar/util/XMLTransService.hpp>
#include <tolvar/util/XMLTranscoder.hpp>

#include "support/FuzzSupport.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

struct Encoding {
    const char* name;
    bool unicode;
};

const Encoding kEncodings[] = {
    { "UTF-8", true },
    { "UTF-16LE", true },
    { "UTF-16BE", true },
    { "UCS-4LE", true },
    { "US-ASCII", false },
    { "ISO-8859-1", false },
    { "windows-1252", false },
    { "IBM037", false },
};

struct Outcome {
    bool threw = false;
    std::u16string text;
};

std::u16string decode(const char* const encoding, const MemBufFormatTarget& target)
{
    XMLTransService::Codes result;
    std::unique_ptr<XMLTranscoder> transcoder(XMLPlatformUtils::fgTransService->makeNewTranscoderFor(encoding,
        result, 16384, XMLPlatformUtils::fgMemoryManager));
    check(transcoder != nullptr, "the encoding makes a transcoder", encoding);
    const XMLByte* bytes = target.getRawBuffer();
    std::size_t left = target.getLength();
    std::vector<XMLCh> units(16384);
    std::vector<unsigned char> sizes(16384);
    std::u16string out;
    while (left) {
        unsigned int eaten = 0;
        const unsigned int count = transcoder->transcodeFrom(bytes, static_cast<unsigned int>(left), units.data(),
            16384, eaten, sizes.data());
        check(count > 0 && eaten > 0, "the output decodes", encoding);
        out.append(units.begin(), units.begin() + count);
        bytes += eaten;
        left -= eaten;
    }
    return out;
}

Outcome format(const Encoding& encoding, const std::u16string& text, const XMLFormatter::EscapeFlags escapes,
    const XMLFormatter::UnRepFlags unrep, const bool version11)
{
    Outcome outcome;
    MemBufFormatTarget target;
    XMLFormatter formatter(encoding.name, version11 ? "1.1" : "1.0", &target, escapes, unrep);
    try {
        formatter.formatBuf(reinterpret_cast<const XMLCh*>(text.data()), static_cast<unsigned int>(text.size()));
    } catch (const TranscodingException& e) {
        check(e.getCode() == XMLExcepts::UnicodeChar0xNotRepresentableEncoding, "a failure is code 90",
            show(e.getMessage()));
        outcome.threw = true;
        return outcome;
    }
    outcome.text = decode(encoding.name, target);
    return outcome;
}

// Every "&" begins an entity or a hexadecimal reference; no "<" is left.
bool isEscaped(const std::u16string& out)
{
    static const std::u16string entities[] = { u"&amp;", u"&lt;", u"&gt;", u"&quot;", u"&apos;" };
    if (out.find(u'<') != std::u16string::npos)
        return false;
    for (std::size_t at = out.find(u'&'); at != std::u16string::npos; at = out.find(u'&', at + 1)) {
        bool known = false;
        for (const std::u16string& entity : entities)
            known = known || out.compare(at, entity.size(), entity) == 0;
        if (known)
            continue;
        if (out.compare(at, 3, u"&#x") != 0)
            return false;
        std::size_t end = at + 3;
        while (end < out.size() && ((out[end] >= u'0' && out[end] <= u'9') || (out[end] >= u'A' && out[end] <= u'F')))
            ++end;
        if (end == at + 3 || end == out.size() || out[end] != u';')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    startLibrary();
    const unsigned int settings = data[0];
    const XMLFormatter::EscapeFlags escapes = static_cast<XMLFormatter::EscapeFlags>(settings & 3);
    const XMLFormatter::UnRepFlags unrep = static_cast<XMLFormatter::UnRepFlags>(((settings >> 2) & 3) % 3);
    const bool version11 = (settings >> 4) & 1;
    const Encoding& encoding = kEncodings[settings >> 5];
    // Repetitions take the text past one transcoder call.
    const unsigned int repeat = 1 + data[1] % 32;
    std::u16string piece;
    for (std::size_t i = 2; i + 1 < size; i += 2)
        piece.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    std::u16string text;
    for (unsigned int i = 0; i < repeat; ++i)
        text += piece;

    // The details are made only for a failure: the texts can be long.
    const Outcome outcome = format(encoding, text, escapes, unrep, version11);
    const bool lone = hasLoneSurrogate(text);
    if (lone && !(unrep == XMLFormatter::UnRepReplace && !encoding.unicode) && !outcome.threw)
        fail("a lone surrogate is refused", show(text));
    if (unrep == XMLFormatter::UnRepCharRef && outcome.threw != lone)
        fail("references leave only lone surrogates to refuse", show(text));
    if (encoding.unicode) {
        const Outcome reference = format(kEncodings[3], text, escapes, unrep, version11);
        if (outcome.threw != lone || reference.threw != lone)
            fail("the Unicode forms refuse only lone surrogates", show(text));
        if (outcome.text != reference.text)
            fail("the Unicode forms write the same text", show(text) + "\n" + show(outcome.text));
    }
    if (!outcome.threw && escapes != XMLFormatter::EscapeNone && !isEscaped(outcome.text))
        fail("escaped output holds only references after an ampersand and no less-than sign", show(outcome.text));
    return 0;
}
