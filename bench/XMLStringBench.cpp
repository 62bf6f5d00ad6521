// The white-space walks of XMLString over attribute-sized and list-sized
// values: trimming, number reading, splitting into tokens and collapsing.
#include <tolvar/util/RefArrayVectorOf.hpp>
#include <tolvar/util/XMLString.hpp>

#include "BenchSupport.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvar::XMLCh;
using tolvar::XMLString;

using tolvar::bench::Library;
using tolvar::bench::units;

// About 4 KB of NMTOKENS-like words of 2 to 12 letters, separated by runs
// of one to three white-space characters.
const std::string& tokenList()
{
    static std::string text;
    // Built on the first call only; the benchmarks that use it share one text.
    if (!text.empty())
        return text;
    std::mt19937 random(19);
    const char spaces[] = { ' ', '\t', '\n', '\r' };
    // The size is tested before each word, so the text ends with a whole word and its white space,
    // at most 4095 + 12 + 3 = 4110 characters.
    while (text.size() < 4096) {
        const unsigned int letters = 2 + random() % 11;
        for (unsigned int i = 0; i < letters; ++i)
            text.push_back(static_cast<char>('a' + random() % 26));
        const unsigned int run = 1 + random() % 3;
        for (unsigned int i = 0; i < run; ++i)
            text.push_back(spaces[random() % 4]);
    }
    return text;
}

// Attribute-sized values with white space around them, as schema values
// and port numbers come.
void BM_XMLStringTrim(benchmark::State& state)
{
    static Library library;
    const std::vector<XMLCh> sources[] = { units("   http://www.example.com/ns   "), units("\t\n  42\n\t"),
        units("  preserve "), units("unqualified"), units(" \r\n  xs:string  \r\n ") };
    std::vector<XMLCh> work[5];
    std::size_t bytes = 0;
    for (const std::vector<XMLCh>& source : sources)
        bytes += source.size() * sizeof(XMLCh);
    for (auto _ : state) {
        for (std::size_t i = 0; i < 5; ++i) {
            // trim changes its argument in place, so each round needs a fresh copy, and the
            // copying is timed with it. After the first round the vectors have the room they need
            // and the copy allocates nothing.
            work[i] = sources[i];
            XMLString::trim(work[i].data());
            benchmark::DoNotOptimize(work[i].data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_XMLStringParseInt(benchmark::State& state)
{
    static Library library;
    const std::vector<XMLCh> texts[] = { units("  4711 "), units("-2147483648"), units("\t+65535\n"), units("0") };
    // Adding the results up keeps the calls from being optimized away. One round adds 4711 -
    // 2147483648 + 65535 + 0 = -2147413402, so the sum relies on a 64-bit long.
    long sum = 0;
    for (auto _ : state) {
        for (const std::vector<XMLCh>& text : texts)
            sum += XMLString::parseInt(text.data());
    }
    benchmark::DoNotOptimize(sum);
    // The 4 is the number of texts above and has to change with them.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 4));
}

void BM_XMLStringTokenize(benchmark::State& state)
{
    static Library library;
    const std::vector<XMLCh> source = units(tokenList());
    for (auto _ : state) {
        // The caller owns the returned vector. The unique_ptr frees it at the end of each round,
        // so the time covers building and releasing the tokens.
        std::unique_ptr<tolvar::RefArrayVectorOf<XMLCh>> tokens(XMLString::tokenizeString(source.data()));
        benchmark::DoNotOptimize(tokens->size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size() * sizeof(XMLCh)));
}

void BM_XMLStringCollapseWS(benchmark::State& state)
{
    static Library library;
    const std::vector<XMLCh> source = units(tokenList());
    std::vector<XMLCh> work(source);
    for (auto _ : state) {
        // collapseWS works in place; without this copy, later rounds would run over text that is
        // already collapsed. The copy is part of the measured time.
        work = source;
        XMLString::collapseWS(work.data());
        benchmark::DoNotOptimize(work.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size() * sizeof(XMLCh)));
}

void BM_XMLStringIsAllWhiteSpace(benchmark::State& state)
{
    static Library library;
    // White space to the very end, 4098 characters, so no early character can settle the answer
    // and the whole text has to be walked.
    const std::vector<XMLCh> source = units(std::string(4096, ' ') + "\t\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(XMLString::isAllWhiteSpace(source.data()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size() * sizeof(XMLCh)));
}

BENCHMARK(BM_XMLStringTrim);
BENCHMARK(BM_XMLStringParseInt);
BENCHMARK(BM_XMLStringTokenize);
BENCHMARK(BM_XMLStringCollapseWS);
BENCHMARK(BM_XMLStringIsAllWhiteSpace);

} // namespace
