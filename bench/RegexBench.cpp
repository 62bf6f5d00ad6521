// Character classes of the regular expressions: RangeToken::match over a
// million pseudo-random code points beside libxml2's Unicode class tests on
// the same points, the first build of each category of named classes, and
// parsing the XML Schema patterns of the validation benchmarks.
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/regx/ParserForXMLSchema.hpp>
#include <tolvar/util/regx/RangeToken.hpp>
#include <tolvar/util/regx/RangeTokenMap.hpp>
#include <tolvar/util/regx/RegularExpression.hpp>
#include <tolvar/util/regx/TokenFactory.hpp>

#include <benchmark/benchmark.h>

#if TOLVAR_BENCH_HAVE_LIBXML2
#include <libxml/xmlunicode.h>
#endif

#include <random>
#include <string>
#include <vector>

namespace {

using tolvar::XMLCh;

constexpr std::size_t kPointCount = 1000000;

struct Library {
    Library() { tolvar::XMLPlatformUtils::Initialize(); }
    ~Library() { tolvar::XMLPlatformUtils::Terminate(); }
};

std::vector<XMLCh> units(const char* const ascii)
{
    std::vector<XMLCh> out(ascii, ascii + std::char_traits<char>::length(ascii));
    out.push_back(0);
    return out;
}

// Nineteen in twenty points lie in the BMP, a third of those in the CJK
// ideographs and the rest spread over the whole plane; the others are
// supplementary.
const std::vector<int>& codePoints()
{
    static std::vector<int> points;
    if (!points.empty())
        return points;
    std::mt19937 random(7);
    points.reserve(kPointCount);
    for (std::size_t i = 0; i < kPointCount; ++i) {
        const unsigned int pick = random() % 20;
        if (pick == 0)
            points.push_back(static_cast<int>(0x10000 + random() % 0x100000));
        else if (pick < 7)
            points.push_back(static_cast<int>(0x4E00 + random() % 0x5200));
        else
            points.push_back(static_cast<int>(random() % 0x10000));
    }
    return points;
}

void BM_RangeTokenMatch(benchmark::State& state, const char* const keyword)
{
    Library library;
    tolvar::TokenFactory factory;
    tolvar::RangeToken* const tok = factory.getRange(units(keyword).data());
    const std::vector<int>& points = codePoints();
    for (auto _ : state) {
        std::size_t hits = 0;
        for (const int ch : points)
            hits += tok->match(ch);
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
}
BENCHMARK_CAPTURE(BM_RangeTokenMatch, L, "L");
BENCHMARK_CAPTURE(BM_RangeTokenMatch, Nd, "Nd");
BENCHMARK_CAPTURE(BM_RangeTokenMatch, NameChar, "xml:isNameChar");
BENCHMARK_CAPTURE(BM_RangeTokenMatch, CJKUnifiedIdeographs, "IsCJKUnifiedIdeographs");

#if TOLVAR_BENCH_HAVE_LIBXML2
void BM_LibXml2ClassTest(benchmark::State& state, int (*test)(int))
{
    const std::vector<int>& points = codePoints();
    for (auto _ : state) {
        std::size_t hits = 0;
        for (const int ch : points)
            hits += test(ch) != 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
}
BENCHMARK_CAPTURE(BM_LibXml2ClassTest, L, xmlUCSIsCatL);
BENCHMARK_CAPTURE(BM_LibXml2ClassTest, Nd, xmlUCSIsCatNd);
BENCHMARK_CAPTURE(BM_LibXml2ClassTest, CJKUnifiedIdeographs, xmlUCSIsCJKUnifiedIdeographs);
#endif

// The first request for a keyword builds its whole category; the registry
// is torn down and set up again, untimed, before each one.
void BM_FirstGetRange(benchmark::State& state, const char* const keyword)
{
    Library library;
    const std::vector<XMLCh> name = units(keyword);
    for (auto _ : state) {
        state.PauseTiming();
        tolvar::RangeTokenMap::reinitInstance();
        tolvar::TokenFactory factory;
        factory.initializeRegistry();
        state.ResumeTiming();
        benchmark::DoNotOptimize(factory.getRange(name.data()));
    }
    tolvar::RangeTokenMap::reinitInstance();
}
BENCHMARK_CAPTURE(BM_FirstGetRange, Unicode, "Lu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstGetRange, Block, "IsGreek")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstGetRange, XML, "xml:isNameChar")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstGetRange, ASCII, "ascii:isDigit")->Unit(benchmark::kMillisecond);

std::string wordAlternation()
{
    std::mt19937 random(11);
    std::string pattern;
    for (int i = 0; i < 200; ++i) {
        if (i)
            pattern += '|';
        const unsigned int letters = 4 + random() % 7;
        for (unsigned int k = 0; k < letters; ++k)
            pattern += static_cast<char>('a' + random() % 26);
    }
    return pattern;
}

// One parse, with the factory that owns its tree, as each expression makes.
void BM_SchemaPatternParse(benchmark::State& state, const std::string& pattern)
{
    Library library;
    const std::vector<XMLCh> text = units(pattern.c_str());
    // The registry is built before the loop, as a running program has it.
    tolvar::TokenFactory warm;
    warm.getRange(units("Nd").data());
    for (auto _ : state) {
        tolvar::TokenFactory factory;
        tolvar::ParserForXMLSchema parser;
        parser.setTokenFactory(&factory);
        benchmark::DoNotOptimize(parser.parse(text.data(), tolvar::RegularExpression::XMLSCHEMA_MODE));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_SchemaPatternParse, Code, std::string("[A-Z]{2}[0-9]{4}"));
BENCHMARK_CAPTURE(BM_SchemaPatternParse, Number, std::string("\\d{3}-\\d{2}-\\d{4}"));
BENCHMARK_CAPTURE(BM_SchemaPatternParse, Domain, std::string("([a-z]+\\.)+[a-z]{2,}"));
BENCHMARK_CAPTURE(BM_SchemaPatternParse, Words200, wordAlternation());

} // namespace
