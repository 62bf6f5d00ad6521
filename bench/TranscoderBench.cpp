// UTF-8 decoding into XMLCh, side by side with glibc's iconv converting the
// same bytes to UTF-16LE. Both work in blocks the size a reader uses.
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLUTF8Transcoder.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <benchmark/benchmark.h>

#include "BenchSupport.hpp"

#include <iconv.h>

#include <random>
#include <string>
#include <vector>

namespace {

using tolvar::XMLCh;

// Times two UTF-8 decoders on three generated texts whose letters take one byte, one or two bytes,
// or three bytes. A shared generator builds each text on first use and keeps it, so both decoders
// of a pair read the very same bytes. Each benchmark walks its text block by block through one
// output buffer, which each block overwrites. Speed is reported in UTF-8 input bytes, so the two
// figures compare directly.
constexpr std::size_t kTextSize = 1 << 20;
constexpr unsigned int kBlockUnits = 16384;

enum class Text { ASCII, Latin1, CJK };

using tolvar::bench::appendUTF8;

// About 1 MB of element content: plain English words, words with every
// other letter accented, or CJK ideographs, with markup between them.
const std::string& sampleText(const Text kind)
{
    static std::string texts[3];
    std::string& text = texts[static_cast<int>(kind)];
    if (!text.empty())
        return text;
    // The fixed seed and the plain remainders give the same text on each run, and a generator per
    // call keeps a text independent of which kind was built first.
    std::mt19937 random(2024);
    while (text.size() < kTextSize) {
        text += "<p class=\"x\">";
        for (int word = 0; word < 12; ++word) {
            const unsigned int letters = 2 + random() % 7;
            for (unsigned int i = 0; i < letters; ++i) {
                switch (kind) {
                case Text::ASCII:
                    appendUTF8(text, U'a' + random() % 26);
                    break;
                case Text::Latin1:
                    // Each letter is accented with even odds: U+00C0 to U+00FF, two bytes each,
                    // else a to z.
                    appendUTF8(text, (random() & 1) ? U'\u00C0' + random() % 64 : U'a' + random() % 26);
                    break;
                case Text::CJK:
                    // U+4E00 to U+9DFF, three bytes each.
                    appendUTF8(text, U'\u4E00' + random() % 0x5000);
                    break;
                }
            }
            if (kind != Text::CJK)
                text += ' ';
        }
        text += "</p>\n";
    }
    // Cuts after the last newline at or before index kTextSize, so the text ends on a whole line
    // and no multi-byte character is split.
    text.resize(text.rfind('\n', kTextSize) + 1);
    return text;
}

struct Library {
    Library() { tolvar::XMLPlatformUtils::Initialize(); }
    ~Library() { tolvar::XMLPlatformUtils::Terminate(); }
};

void BM_UTF8DecodeTolvar(benchmark::State& state, const Text kind)
{
    static Library library;
    const std::string& text = sampleText(kind);
    tolvar::XMLUTF8Transcoder transcoder(tolvar::XMLUni::fgUTF8EncodingString, kBlockUnits);
    std::vector<XMLCh> units(kBlockUnits);
    std::vector<unsigned char> sizes(kBlockUnits);
    const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (auto _ : state) {
        std::size_t pos = 0;
        while (pos < text.size()) {
            unsigned int eaten = 0;
            const std::size_t left = text.size() - pos;
            // No character here takes over three bytes, so 16384 units use at most 49152 bytes:
            // the output limit ends a block before the 65536 offered bytes run out.
            transcoder.transcodeFrom(bytes + pos, static_cast<unsigned int>(left < 65536 ? left : 65536),
                units.data(), kBlockUnits, eaten, sizes.data());
            pos += eaten;
        }
        benchmark::DoNotOptimize(units.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_UTF8DecodeIconv(benchmark::State& state, const Text kind)
{
    const std::string& text = sampleText(kind);
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    std::vector<XMLCh> units(kBlockUnits);
    for (auto _ : state) {
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        while (inLeft) {
            char* out = reinterpret_cast<char*>(units.data());
            std::size_t outLeft = units.size() * sizeof(XMLCh);
            // E2BIG only means that the output is full; iconv has moved in and inLeft on, so the
            // next round continues there. The break for other errors leaves just the inner loop.
            if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) && errno != E2BIG) {
                state.SkipWithError("iconv failed");
                break;
            }
        }
        benchmark::DoNotOptimize(units.data());
        benchmark::ClobberMemory();
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(BM_UTF8DecodeTolvar, ascii, Text::ASCII);
BENCHMARK_CAPTURE(BM_UTF8DecodeIconv, ascii, Text::ASCII);
BENCHMARK_CAPTURE(BM_UTF8DecodeTolvar, latin1, Text::Latin1);
BENCHMARK_CAPTURE(BM_UTF8DecodeIconv, latin1, Text::Latin1);
BENCHMARK_CAPTURE(BM_UTF8DecodeTolvar, cjk, Text::CJK);
BENCHMARK_CAPTURE(BM_UTF8DecodeIconv, cjk, Text::CJK);

} // namespace
