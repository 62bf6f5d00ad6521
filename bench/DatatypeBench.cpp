// Datatype validation: a million values each of NMTOKEN (string,
// normalizedString, token and NMTOKEN made by newInstance, as the built-in
// registry makes them), anyURI, and a string restricted by the pattern
// "[A-Z]{3}-[0-9]{4}", beside libxml2's xmlSchemaValidatePredefinedType
// (NMTOKEN, anyURI) and xmlRegexpExec (the pattern) on the same texts, with
// the blocks each side allocates per value. Every value is valid, as in a
// document that passes; one more case refuses one value in ten, to show
// what a refusal (an exception with its message) costs.
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/AnyURIDatatypeValidator.hpp>
#include <tolvar/validators/datatype/StringDatatypeValidator.hpp>

#include "BenchSupport.hpp"

#include <benchmark/benchmark.h>

#if TOLVAR_BENCH_HAVE_LIBXML2
#include <libxml/xmlmemory.h>
#include <libxml/xmlregexp.h>
#include <libxml/xmlschemastypes.h>
#endif

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

using tolvar::DatatypeValidator;
using tolvar::XMLCh;
using tolvar::bench::units;

constexpr std::size_t kValueCount = 1000000;
const char* const kCodePattern = "[A-Z]{3}-[0-9]{4}";

// The library started with a counting manager for one benchmark.
struct CountedLibrary {
    CountedLibrary() { tolvar::XMLPlatformUtils::Initialize(tolvar::XMLUni::fgTolvarcDefaultLocale, 0, 0, &manager); }
    ~CountedLibrary() { tolvar::XMLPlatformUtils::Terminate(); }
    tolvar::bench::CountingManager manager;
};

enum Kind { kNmtoken, kAnyURI, kCode, kNmtokenSomeRefused };

std::string pick(std::mt19937& random, const char* const alphabet, const unsigned int count)
{
    const std::size_t size = std::strlen(alphabet);
    std::string out;
    for (unsigned int i = 0; i < count; ++i)
        out += alphabet[random() % size];
    return out;
}

const char* const kLower = "abcdefghijklmnopqrstuvwxyz";
const char* const kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* const kDigits = "0123456789";

std::string value(const Kind kind, std::mt19937& random)
{
    switch (kind) {
    case kNmtoken:
        return pick(random, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789.-_:", 3 + random() % 10);
    case kNmtokenSomeRefused:
        if (random() % 10 == 0)
            return pick(random, kLower, 2 + random() % 4) + " " + pick(random, kLower, 3);
        return value(kNmtoken, random);
    case kCode:
        return pick(random, kUpper, 3) + "-" + pick(random, kDigits, 4);
    default:
        switch (random() % 5) {
        case 0:
            return "http://www." + pick(random, kLower, 3 + random() % 8) + ".org/" + pick(random, kLower, 2 + random() % 6)
                + "/" + pick(random, kLower, 3 + random() % 6) + ".html";
        case 1:
            return "https://" + pick(random, kLower, 4) + ".example.com:8080/a/b?q=" + pick(random, kDigits, 3)
                + "#s" + pick(random, kDigits, 1);
        case 2:
            return "../" + pick(random, kLower, 3 + random() % 5) + "/" + pick(random, kLower, 4) + ".xsd";
        case 3:
            return "urn:isbn:" + pick(random, kDigits, 10);
        default:
            return pick(random, kLower, 4 + random() % 6) + ".xml#" + pick(random, kLower, 3);
        }
    }
}

// The values one after another, each zero-terminated, as a parser's
// buffers hold them: XMLCh for the library, UTF-8 for libxml2.
struct ValueSet {
    std::vector<XMLCh> units;
    std::vector<std::size_t> unitStarts;
    std::string utf8;
    std::vector<std::size_t> utf8Starts;
};

const ValueSet& valuesFor(const Kind kind)
{
    static ValueSet sets[4];
    ValueSet& set = sets[kind];
    if (!set.unitStarts.empty())
        return set;
    std::mt19937 random(2200 + kind);
    set.unitStarts.reserve(kValueCount);
    set.utf8Starts.reserve(kValueCount);
    for (std::size_t i = 0; i < kValueCount; ++i) {
        const std::string text = value(kind, random);
        set.unitStarts.push_back(set.units.size());
        set.units.insert(set.units.end(), text.begin(), text.end());
        set.units.push_back(0);
        set.utf8Starts.push_back(set.utf8.size());
        set.utf8 += text;
        set.utf8.push_back(0);
    }
    return set;
}

void report(benchmark::State& state, const std::size_t valid, const std::size_t allocations)
{
    const double values = static_cast<double>(state.iterations()) * kValueCount;
    state.SetItemsProcessed(static_cast<std::int64_t>(values));
    state.counters["valid"] = static_cast<double>(valid) / kValueCount;
    state.counters["allocs/value"] = static_cast<double>(allocations) / values;
}

void BM_DatatypeValues(benchmark::State& state, const Kind kind)
{
    CountedLibrary library;
    tolvar::MemoryManager* const manager = &library.manager;
    const auto facets = [manager](std::initializer_list<std::pair<const char*, const char*>> pairs) {
        auto* const table = new (manager) tolvar::RefHashTableOf<tolvar::KVStringPair>(3, true, manager);
        for (const auto& p : pairs) {
            auto* const pair = new (manager) tolvar::KVStringPair(units(p.first).data(), units(p.second).data(), manager);
            table->put(pair->getKey(), pair);
        }
        return table;
    };
    {
        std::vector<std::unique_ptr<DatatypeValidator>> chain;
        if (kind == kAnyURI) {
            chain.emplace_back(new (manager) tolvar::AnyURIDatatypeValidator(manager));
        } else if (kind == kCode) {
            chain.emplace_back(new (manager) tolvar::StringDatatypeValidator(manager));
            chain.emplace_back(chain.back()->newInstance(facets({ { "pattern", kCodePattern } }), 0, 0, manager));
        } else {
            chain.emplace_back(new (manager) tolvar::StringDatatypeValidator(manager));
            chain.emplace_back(chain.back()->newInstance(facets({ { "whiteSpace", "replace" } }), 0, 0, manager));
            chain.emplace_back(chain.back()->newInstance(facets({ { "whiteSpace", "collapse" } }), 0, 0, manager));
            chain.emplace_back(chain.back()->newInstance(
                facets({ { "pattern", "\\c+" }, { "whiteSpace", "collapse" } }), 0, 0, manager));
        }
        DatatypeValidator* const validator = chain.back().get();

        const ValueSet& set = valuesFor(kind);
        std::size_t valid = 0;
        // Warm: the pattern compiled, the message loader made.
        for (std::size_t i = 0; i < 100; ++i) {
            try {
                validator->validate(&set.units[set.unitStarts[i]]);
            } catch (const tolvar::XMLException&) {
            }
        }
        const std::size_t before = library.manager.allocations();
        for (auto _ : state) {
            valid = 0;
            for (const std::size_t start : set.unitStarts) {
                try {
                    validator->validate(&set.units[start]);
                    ++valid;
                } catch (const tolvar::XMLException&) {
                }
            }
            benchmark::DoNotOptimize(valid);
        }
        report(state, valid, library.manager.allocations() - before);
        // Deleted newest first, before the library stops.
        while (!chain.empty())
            chain.pop_back();
    }
}
BENCHMARK_CAPTURE(BM_DatatypeValues, NMTOKEN, kNmtoken)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatatypeValues, AnyURI, kAnyURI)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatatypeValues, Pattern, kCode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatatypeValues, NMTOKENOneInTenRefused, kNmtokenSomeRefused)->Unit(benchmark::kMillisecond);

#if TOLVAR_BENCH_HAVE_LIBXML2
// libxml2's allocator, counted while a benchmark runs.
std::size_t gLibXml2Allocations = 0;
xmlFreeFunc gFree;
xmlMallocFunc gMalloc;
xmlReallocFunc gRealloc;
xmlStrdupFunc gStrdup;

void* countedMalloc(size_t size)
{
    ++gLibXml2Allocations;
    return gMalloc(size);
}
void* countedRealloc(void* p, size_t size)
{
    ++gLibXml2Allocations;
    return gRealloc(p, size);
}
char* countedStrdup(const char* text)
{
    ++gLibXml2Allocations;
    return gStrdup(text);
}

struct CountedLibXml2 {
    CountedLibXml2()
    {
        xmlMemGet(&gFree, &gMalloc, &gRealloc, &gStrdup);
        xmlMemSetup(gFree, countedMalloc, countedRealloc, countedStrdup);
        xmlSchemaInitTypes();
    }
    ~CountedLibXml2() { xmlMemSetup(gFree, gMalloc, gRealloc, gStrdup); }
};

void BM_LibXml2DatatypeValues(benchmark::State& state, const Kind kind)
{
    CountedLibXml2 counted;
    const ValueSet& set = valuesFor(kind);
    xmlSchemaTypePtr type = 0;
    xmlRegexpPtr regex = 0;
    if (kind == kCode) {
        regex = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(kCodePattern));
    } else {
        const char* const name = kind == kAnyURI ? "anyURI" : "NMTOKEN";
        type = xmlSchemaGetPredefinedType(reinterpret_cast<const xmlChar*>(name),
            reinterpret_cast<const xmlChar*>("http://www.w3.org/2001/XMLSchema"));
    }
    std::size_t valid = 0;
    const std::size_t before = gLibXml2Allocations;
    for (auto _ : state) {
        valid = 0;
        for (const std::size_t start : set.utf8Starts) {
            const xmlChar* const value = reinterpret_cast<const xmlChar*>(&set.utf8[start]);
            if (regex)
                valid += xmlRegexpExec(regex, value) == 1;
            else
                valid += xmlSchemaValidatePredefinedType(type, value, 0) == 0;
        }
        benchmark::DoNotOptimize(valid);
    }
    report(state, valid, gLibXml2Allocations - before);
    if (regex)
        xmlRegFreeRegexp(regex);
}
BENCHMARK_CAPTURE(BM_LibXml2DatatypeValues, NMTOKEN, kNmtoken)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXml2DatatypeValues, AnyURI, kAnyURI)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXml2DatatypeValues, Pattern, kCode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXml2DatatypeValues, NMTOKENOneInTenRefused, kNmtokenSomeRefused)->Unit(benchmark::kMillisecond);
#else
void BM_LibXml2DatatypeValues(benchmark::State& state)
{
    state.SkipWithError("libxml2 was not found when the benchmarks were configured");
}
BENCHMARK(BM_LibXml2DatatypeValues);
#endif

} // namespace
