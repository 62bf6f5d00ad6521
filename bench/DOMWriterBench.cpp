// Escaped output through the formatter into a memory target, in UTF-8 and
// UTF-16: the short pieces a serializer writes (names, attribute values,
// text with some "&" and "<" and an accented letter now and then), and one
// long text. libxml2's escaping output buffer writes the same pieces beside
// it. Counters: output MB/s and allocations per formatter call once warm.
#include <tolvar/framework/MemBufFormatTarget.hpp>
#include <tolvar/framework/XMLFormatter.hpp>

#include "BenchSupport.hpp"

#include <benchmark/benchmark.h>

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
#include <libxml/encoding.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#endif

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvar::MemBufFormatTarget;
using tolvar::XMLCh;
using tolvar::XMLFormatter;
using tolvar::bench::CountingManager;
using tolvar::bench::Library;

constexpr std::size_t kContentUnits = 1 << 20;

struct Piece {
    std::size_t offset;
    unsigned int length;
    XMLFormatter::EscapeFlags escapes;
};

// About a million units cut into pieces as a serializer hands them over:
// a tag's name, an attribute's name and value, a text child.
struct Content {
    std::vector<XMLCh> units;
    std::vector<Piece> pieces;
    std::string utf8;
    std::vector<std::size_t> utf8Ends;

    Content()
    {
        static const char* const names[] = { "item", "title", "author", "price", "description", "note", "entry",
            "section", "para", "link" };
        std::mt19937 random(27);
        while (units.size() < kContentUnits) {
            add(u"<", XMLFormatter::EscapeNone);
            add(names[random() % 10], XMLFormatter::EscapeNone);
            add(u" id=\"", XMLFormatter::EscapeNone);
            add(std::to_string(random() % 100000).c_str(), XMLFormatter::EscapeAttribute);
            add(u"\" class=\"", XMLFormatter::EscapeNone);
            add(random() % 4 ? u"plain value" : u"Tom & \"Jerry\"", XMLFormatter::EscapeAttribute);
            add(u"\">", XMLFormatter::EscapeNone);
            std::u16string text;
            const unsigned int words = 3 + random() % 6;
            for (unsigned int w = 0; w < words; ++w) {
                const unsigned int letters = 2 + random() % 7;
                for (unsigned int i = 0; i < letters; ++i)
                    text.push_back(random() % 40 ? static_cast<char16_t>(u'a' + random() % 26) : u'\u00E9');
                const unsigned int pick = random() % 16;
                text += pick == 0 ? u" & " : pick == 1 ? u" < " : u" ";
            }
            add(text.c_str(), XMLFormatter::EscapeCharData);
        }
    }

    template <class TChar>
    void add(const TChar* text, const XMLFormatter::EscapeFlags escapes)
    {
        const std::size_t offset = units.size();
        for (; *text; ++text)
            units.push_back(static_cast<XMLCh>(*text));
        pieces.push_back(Piece { offset, static_cast<unsigned int>(units.size() - offset), escapes });
        for (std::size_t i = offset; i < units.size(); ++i) {
            const XMLCh ch = units[i];
            if (ch < 0x80) {
                utf8.push_back(static_cast<char>(ch));
            } else {
                utf8.push_back(static_cast<char>(0xC0 | (ch >> 6)));
                utf8.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
            }
        }
        utf8Ends.push_back(utf8.size());
    }
};

const Content& content()
{
    static const Content instance;
    return instance;
}

void report(benchmark::State& state, const std::size_t outBytes, const double calls, const std::size_t allocations)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * outBytes));
    state.counters["allocs/call"] = static_cast<double>(allocations) / (calls * state.iterations());
}

// Runs `write` (which formats into the formatter given) once to warm up,
// then in the benchmark loop on an emptied target; calls: formatter calls
// that one `write` makes.
template <class TWrite>
void runFormatter(benchmark::State& state, const char16_t* encoding, const double calls, TWrite write)
{
    static Library library;
    CountingManager manager;
    MemBufFormatTarget target(1023, &manager);
    const std::vector<XMLCh> name(encoding, encoding + std::char_traits<char16_t>::length(encoding) + 1);
    const XMLCh version[] = { '1', '.', '0', 0 };
    XMLFormatter formatter(name.data(), version, &target, XMLFormatter::EscapeCharData, XMLFormatter::UnRepCharRef,
        &manager);
    write(formatter);
    const std::size_t warm = manager.allocations();
    for (auto _ : state) {
        target.reset();
        write(formatter);
        benchmark::DoNotOptimize(target.getRawBuffer());
    }
    report(state, target.getLength(), calls, manager.allocations() - warm);
}

void BM_FormatterPieces(benchmark::State& state, const char16_t* encoding)
{
    const Content& c = content();
    runFormatter(state, encoding, static_cast<double>(c.pieces.size()), [&](XMLFormatter& formatter) {
        for (const Piece& piece : c.pieces)
            formatter.formatBuf(c.units.data() + piece.offset, piece.length, piece.escapes);
    });
    state.counters["pieces"] = static_cast<double>(c.pieces.size());
}

void BM_FormatterLongText(benchmark::State& state, const char16_t* encoding)
{
    const Content& c = content();
    runFormatter(state, encoding, 1.0, [&](XMLFormatter& formatter) {
        formatter.formatBuf(c.units.data(), static_cast<unsigned int>(c.units.size()));
    });
}

BENCHMARK_CAPTURE(BM_FormatterPieces, utf8, u"UTF-8");
BENCHMARK_CAPTURE(BM_FormatterPieces, utf16, u"UTF-16LE");
BENCHMARK_CAPTURE(BM_FormatterLongText, utf8, u"UTF-8");
BENCHMARK_CAPTURE(BM_FormatterLongText, utf16, u"UTF-16LE");

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
// The same pieces as UTF-8 through an output buffer, escaped where ours are;
// libxml2 escapes attribute values and text alike.
void BM_Libxml2EscapePieces(benchmark::State& state, const char* encoding)
{
    const Content& c = content();
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    for (const std::size_t end : c.utf8Ends) {
        pieces.push_back(c.utf8.substr(begin, end - begin));
        begin = end;
    }
    xmlBufferPtr buffer = xmlBufferCreateSize(1023);
    std::size_t outBytes = 0;
    for (auto _ : state) {
        xmlBufferEmpty(buffer);
        xmlOutputBufferPtr out = xmlOutputBufferCreateBuffer(buffer, encoding ? xmlFindCharEncodingHandler(encoding) : 0);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const xmlChar* const text = reinterpret_cast<const xmlChar*>(pieces[i].c_str());
            if (c.pieces[i].escapes == XMLFormatter::EscapeNone)
                xmlOutputBufferWriteString(out, reinterpret_cast<const char*>(text));
            else
                xmlOutputBufferWriteEscape(out, text, 0);
        }
        xmlOutputBufferClose(out);
        outBytes = static_cast<std::size_t>(xmlBufferLength(buffer));
        benchmark::DoNotOptimize(xmlBufferContent(buffer));
    }
    xmlBufferFree(buffer);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * outBytes));
}

BENCHMARK_CAPTURE(BM_Libxml2EscapePieces, utf8, static_cast<const char*>(0));
BENCHMARK_CAPTURE(BM_Libxml2EscapePieces, utf16, "UTF-16LE");
#endif

} // namespace
