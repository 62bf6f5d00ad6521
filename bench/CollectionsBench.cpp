// Lookup cost of the string-keyed hash table and of the string pool over
// typical XML names (10 to 10,000 distinct), and what a lookup allocates.
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/RefHashTableOf.hpp>
#include <tolvar/util/StringPool.hpp>

#include "BenchSupport.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace {

using tolvar::XMLCh;

using tolvar::bench::CountingManager;

// Names as documents and schemas carry them: common local parts, with and
// without a prefix, numbered once the plain ones run out.
std::vector<std::u16string> xmlNames(std::size_t count)
{
    static const char* const prefixes[] = {"", "xs:", "xsl:", "soap:", "ns1:", "xlink:", "html:", "ds:"};
    static const char* const locals[] = {"element", "complexType", "sequence", "attribute", "name", "type", "item",
        "value", "href", "id", "title", "orderLine", "simpleContent", "extension", "base", "choice", "annotation",
        "documentation", "para", "section", "table", "row", "cell", "body", "Envelope", "Header", "lang", "schemaLocation"};
    const std::size_t prefixCount = sizeof(prefixes) / sizeof(prefixes[0]);
    const std::size_t localCount = sizeof(locals) / sizeof(locals[0]);

    std::vector<std::u16string> names;
    for (std::size_t i = 0; names.size() < count; ++i) {
        std::string name = std::string(prefixes[(i / localCount) % prefixCount]) + locals[i % localCount];
        if (i >= localCount * prefixCount)
            name += std::to_string(i / (localCount * prefixCount));
        names.emplace_back(name.begin(), name.end());
    }
    return names;
}

// Zero-terminated copies in one buffer, as a scanner's names come: never
// the pointers the table was filled with.
struct NameBuffer {
    explicit NameBuffer(const std::vector<std::u16string>& names)
    {
        std::vector<std::size_t> offsets;
        for (const std::u16string& name : names) {
            offsets.push_back(units.size());
            units.insert(units.end(), name.begin(), name.end());
            units.push_back(0);
        }
        for (std::size_t offset : offsets)
            starts.push_back(&units[offset]);
    }

    std::vector<XMLCh> units;
    std::vector<XMLCh*> starts;
};

// Initialize and Terminate around one benchmark run.
struct Library {
    Library() { tolvar::XMLPlatformUtils::Initialize(); }
    ~Library() { tolvar::XMLPlatformUtils::Terminate(); }
};

struct Value : public tolvar::XMemory {
    explicit Value(std::size_t n)
        : fIndex(n)
    {
    }
    std::size_t fIndex;
};

void reportAllocations(benchmark::State& state, const CountingManager& manager, std::size_t before)
{
    const double operations = static_cast<double>(state.iterations());
    state.counters["allocs/op"] = static_cast<double>(manager.allocations() - before) / operations;
    state.SetItemsProcessed(state.iterations());
}

void BM_RefHashTableGet(benchmark::State& state)
{
    Library library;
    CountingManager manager;
    const std::vector<std::u16string> names = xmlNames(static_cast<std::size_t>(state.range(0)));
    NameBuffer stored(names);
    NameBuffer probes(names);

    // 109 buckets, as the scanners make their tables; it doubles as it fills.
    tolvar::RefHashTableOf<Value> table(109, true, &manager);
    for (std::size_t i = 0; i < names.size(); ++i)
        table.put(stored.starts[i], new (&manager) Value(i));

    const std::size_t before = manager.allocations();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.get(probes.starts[next]));
        if (++next == probes.starts.size())
            next = 0;
    }
    reportAllocations(state, manager, before);
}
BENCHMARK(BM_RefHashTableGet)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

void BM_RefHashTableMiss(benchmark::State& state)
{
    Library library;
    CountingManager manager;
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::u16string> names = xmlNames(count * 2);
    NameBuffer buffer(names);

    tolvar::RefHashTableOf<Value> table(109, true, &manager);
    for (std::size_t i = 0; i < count; ++i)
        table.put(buffer.starts[i], new (&manager) Value(i));

    const std::size_t before = manager.allocations();
    std::size_t next = count;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.containsKey(buffer.starts[next]));
        if (++next == buffer.starts.size())
            next = count;
    }
    reportAllocations(state, manager, before);
}
BENCHMARK(BM_RefHashTableMiss)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// addOrFind of names already in the pool: the steady state of a parse.
void BM_StringPoolFind(benchmark::State& state)
{
    Library library;
    CountingManager manager;
    const std::vector<std::u16string> names = xmlNames(static_cast<std::size_t>(state.range(0)));
    NameBuffer probes(names);

    tolvar::XMLStringPool pool(109, &manager);
    for (XMLCh* name : probes.starts)
        pool.addOrFind(name);

    const std::size_t before = manager.allocations();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pool.addOrFind(probes.starts[next]));
        if (++next == probes.starts.size())
            next = 0;
    }
    reportAllocations(state, manager, before);
}
BENCHMARK(BM_StringPoolFind)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// A fresh pool filled with every name, then asked for each again: what a
// parse pays per distinct name and per repeat.
void BM_StringPoolFill(benchmark::State& state)
{
    Library library;
    CountingManager manager;
    const std::vector<std::u16string> names = xmlNames(static_cast<std::size_t>(state.range(0)));
    NameBuffer probes(names);

    for (auto _ : state) {
        tolvar::XMLStringPool pool(109, &manager);
        for (XMLCh* name : probes.starts)
            benchmark::DoNotOptimize(pool.addOrFind(name));
        for (XMLCh* name : probes.starts)
            benchmark::DoNotOptimize(pool.addOrFind(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(names.size()) * 2);
}
BENCHMARK(BM_StringPoolFill)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

} // namespace
