// The benchmark corpus of gen_corpus.py, shared by the benchmarks that read
// its documents: the folder TOLVAR_BENCH_CORPUS names, else one generated
// once per run (default seed 20261221) into a scratch folder.
#ifndef TOLVAR_BENCH_BENCHCORPUS_HPP
#define TOLVAR_BENCH_BENCHCORPUS_HPP

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace tolvar::bench {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The corpus folder: TOLVAR_BENCH_CORPUS, or a scratch folder the generator
// filled; empty when there is neither.
inline const std::string& corpusDir()
{
    static const std::string dir = [] {
        if (const char* given = std::getenv("TOLVAR_BENCH_CORPUS"))
            return std::string(given);
#if defined(TOLVAR_BENCH_GEN_CORPUS)
        char scratch[] = "/tmp/tolvar-corpus-XXXXXX";
        if (!mkdtemp(scratch))
            return std::string();
        const std::string command = std::string("python3 ") + TOLVAR_BENCH_GEN_CORPUS + " " + scratch
            + " --seed 20261221 > /dev/null";
        if (std::system(command.c_str()) != 0)
            return std::string();
        return std::string(scratch);
#else
        return std::string();
#endif
    }();
    return dir;
}

// The corpus's orders.xml, read once (empty without a corpus).
inline const std::string& ordersDocument()
{
    static const std::string doc = corpusDir().empty() ? std::string() : readFile(corpusDir() + "/orders.xml");
    return doc;
}

inline bool haveOrders(benchmark::State& state)
{
    if (!ordersDocument().empty())
        return true;
    state.SkipWithError("no corpus: set TOLVAR_BENCH_CORPUS to the folder of gen_corpus.py's output");
    return false;
}

// Bytes of orders.xml per second, and the events of a parse.
inline void finishOrders(benchmark::State& state, const std::uint64_t events)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ordersDocument().size()));
    state.counters["events"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}

} // namespace tolvar::bench

#endif
