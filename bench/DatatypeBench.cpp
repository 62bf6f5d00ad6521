// Datatype validation: a million values each of int, decimal, double,
// dateTime, NMTOKEN, anyURI and a string restricted by the pattern
// "[A-Z]{3}-[0-9]{4}" (a user type), every validator taken from an expanded
// datatype factory, beside libxml2's xmlSchemaValidatePredefinedType (the
// built-in types) and xmlRegexpExec (the pattern) on the same texts, with
// the blocks each side allocates per value. Every value is valid, as in a
// document that passes; one more case refuses one value in ten, to show
// what a refusal (an exception with its message) costs. A last case times
// the first expansion of a process: building the built-in registry.
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/datatype/DatatypeValidatorFactory.hpp>

#include "BenchSupport.hpp"

#include <benchmark/benchmark.h>

#if TOLVAR_BENCH_HAVE_LIBXML2
#include <libxml/xmlmemory.h>
#include <libxml/xmlregexp.h>
#include <libxml/xmlschemastypes.h>
#endif

#include <cstdint>
#include <cstdio>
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

// Both sides walk this many values per iteration, and report divides by it, so changing it
// rescales the work but keeps the counters comparable.
constexpr std::size_t kValueCount = 1000000;
const char* const kCodePattern = "[A-Z]{3}-[0-9]{4}";

// The library started with a counting manager for one benchmark.
struct CountedLibrary {
    // The manager member is already constructed when this body runs, so the library can be handed
    // its address; the destructor body calls Terminate before the member is destroyed.
    CountedLibrary() { tolvar::XMLPlatformUtils::Initialize(tolvar::XMLUni::fgTolvarcDefaultLocale, 0, 0, &manager); }
    ~CountedLibrary() { tolvar::XMLPlatformUtils::Terminate(); }
    tolvar::bench::CountingManager manager;
};

// The order must match kTypeNames, and kKindCount sizes both that array and the cache in
// valuesFor. The enumerator's number also enters the random seed, so reordering changes the
// generated texts.
enum Kind { kNmtoken, kAnyURI, kCode, kNmtokenSomeRefused, kInt, kDecimal, kDouble, kDateTime, kKindCount };

// The built-in type of each kind (the pattern is a user type of string).
const char* const kTypeNames[kKindCount] = { "NMTOKEN", "anyURI", "string", "NMTOKEN", "int", "decimal", "double",
    "dateTime" };

// Draws count characters with replacement. The alphabet must not be empty, since its length is the
// divisor; a count of 0 gives an empty string.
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

// Makes one text of the given kind, taking its choices from the caller's generator, so the same
// seed repeats the same sequence in one build.
std::string value(const Kind kind, std::mt19937& random)
{
    switch (kind) {
    case kNmtoken:
        // Lengths run from 3 to 12. An NMTOKEN has no special rule for its first character, so a
        // digit, dot or hyphen may lead.
        return pick(random, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789.-_:", 3 + random() % 10);
    case kNmtokenSomeRefused:
        // The space sits between two words, as in "abc xyz", so collapsing white space at the ends
        // could not turn the text into a valid NMTOKEN.
        if (random() % 10 == 0)
            return pick(random, kLower, 2 + random() % 4) + " " + pick(random, kLower, 3);
        return value(kNmtoken, random);
    case kCode:
        return pick(random, kUpper, 3) + "-" + pick(random, kDigits, 4);
    case kInt:
        // The shift of 0 to 30 bits varies the number of digits while staying within 32 bits:
        // 1000000000 shifted by 20 gives 953, and a shift of 30 leaves only -2 to 1.
        return std::to_string(static_cast<std::int32_t>(random()) >> (random() % 31));
    case kDecimal:
        return (random() % 4 == 0 ? "-" : "") + std::to_string(random() % 100000) + "."
            + pick(random, kDigits, 1 + random() % 6);
    case kDouble:
        switch (random() % 4) {
        case 0:
            // The draw is cast to int before 20 is taken away, because the unsigned result would
            // wrap below zero. A draw of 5 gives the exponent -15, and the range is -20 to 19.
            return std::to_string(random() % 1000) + "." + pick(random, kDigits, 1 + random() % 5) + "E"
                + std::to_string(static_cast<int>(random() % 40) - 20);
        case 1:
            return "-" + std::to_string(random() % 100000) + "." + pick(random, kDigits, 2);
        case 2:
            return std::to_string(random());
        default:
            return "0." + pick(random, kDigits, 1 + random() % 8);
        }
    case kDateTime: {
        char text[64];
        // Stopping at 28 keeps the date valid in any month, February included, without looking at
        // the month or the year.
        const unsigned int day = 1 + static_cast<unsigned int>(random() % 28);
        const char* const zones[] = { "", "Z", "+05:30", "-08:00" };
        const std::string fraction = random() % 2 ? "." + pick(random, kDigits, 1 + random() % 6) : "";
        // The generator's result type may be wider than unsigned int, while the %u conversions
        // below need exactly that type, hence the cast.
        const auto draw = [&random](const unsigned int count) { return static_cast<unsigned int>(random() % count); };
        // The longest result has 19 characters of date and time, 7 of fraction and 6 of zone, 32
        // in all, well inside the buffer. Hours stop at 23 and seconds at 59.
        std::snprintf(text, sizeof(text), "%04u-%02u-%02uT%02u:%02u:%02u%s%s", 1900 + draw(200), 1 + draw(12), day,
            draw(24), draw(60), draw(60), fraction.c_str(), zones[draw(4)]);
        return text;
    }
    // Serves kAnyURI with five shapes: absolute with a path, absolute with port, query and
    // fragment, relative path, URN, and relative with a fragment.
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
    // Offsets rather than pointers, because the buffer moves as it grows while the values are
    // appended.
    std::vector<std::size_t> unitStarts;
    std::string utf8;
    std::vector<std::size_t> utf8Starts;
};

// Builds a kind's values on the first call and keeps them for the process, so both libraries get
// the same texts. Callers fetch the set before their timed loop, which leaves the generation out
// of the timing.
const ValueSet& valuesFor(const Kind kind)
{
    static ValueSet sets[kKindCount];
    ValueSet& set = sets[kind];
    if (!set.unitStarts.empty())
        return set;
    std::mt19937 random(2200 + kind);
    set.unitStarts.reserve(kValueCount);
    set.utf8Starts.reserve(kValueCount);
    for (std::size_t i = 0; i < kValueCount; ++i) {
        const std::string text = value(kind, random);
        set.unitStarts.push_back(set.units.size());
        // Widening char by char is a correct conversion because value produces ASCII only; one
        // byte becomes one XMLCh.
        set.units.insert(set.units.end(), text.begin(), text.end());
        set.units.push_back(0);
        set.utf8Starts.push_back(set.utf8.size());
        set.utf8 += text;
        set.utf8.push_back(0);
    }
    return set;
}

// The two totals have different spans: valid comes from the last iteration alone, so it is divided
// by the set size, while allocations cover all iterations. With one value in ten refused, valid
// comes out near 0.9.
void report(benchmark::State& state, const std::size_t valid, const std::size_t allocations)
{
    const double values = static_cast<double>(state.iterations()) * kValueCount;
    state.SetItemsProcessed(static_cast<std::int64_t>(values));
    state.counters["valid"] = static_cast<double>(valid) / kValueCount;
    state.counters["allocs/value"] = static_cast<double>(allocations) / values;
}

void BM_DatatypeValues(benchmark::State& state, const Kind kind)
{
    // Declared outside the inner block so that the factory is destroyed before Terminate runs.
    CountedLibrary library;
    tolvar::MemoryManager* const manager = &library.manager;
    {
        tolvar::DatatypeValidatorFactory factory(manager);
        factory.expandRegistryToFullSchemaSet();
        // For kCode this finds string, which then serves as the base of the user type below.
        DatatypeValidator* validator = factory.getDatatypeValidator(units(kTypeNames[kind]).data());
        const std::vector<XMLCh> codeName = units("urn:bench,Code");
        if (kind == kCode) {
            auto* const facets = new (manager) tolvar::RefHashTableOf<tolvar::KVStringPair>(3, true, manager);
            auto* const pair
                = new (manager) tolvar::KVStringPair(units("pattern").data(), units(kCodePattern).data(), manager);
            // The key is the pair's own pointer; the temporary from units("pattern") ended with
            // the statement above.
            facets->put(const_cast<XMLCh*>(pair->getKey()), pair);
            validator = factory.createDatatypeValidator(codeName.data(), validator, facets, 0, false, 0, true);
        }

        const ValueSet& set = valuesFor(kind);
        std::size_t valid = 0;
        // Warm: the message loader made.
        for (std::size_t i = 0; i < 100; ++i) {
            try {
                validator->validate(&set.units[set.unitStarts[i]]);
            } catch (const tolvar::XMLException&) {
            }
        }
        // Read after the warm pass, so the difference taken at the end holds the timed loop's
        // allocations alone.
        const std::size_t before = library.manager.allocations();
        for (auto _ : state) {
            valid = 0;
            for (const std::size_t start : set.unitStarts) {
                try {
                    validator->validate(&set.units[start]);
                    // Reached only when validate returns without throwing; a refusal goes to the
                    // handler, and its throw and catch are part of the measured time.
                    ++valid;
                } catch (const tolvar::XMLException&) {
                }
            }
            benchmark::DoNotOptimize(valid);
        }
        report(state, valid, library.manager.allocations() - before);
    }
}
// The second argument is just a label for the benchmark's name, so keywords such as int can stand
// there; the third is the kind passed on.
BENCHMARK_CAPTURE(BM_DatatypeValues, int, kInt)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatatypeValues, decimal, kDecimal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatatypeValues, double, kDouble)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatatypeValues, dateTime, kDateTime)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatatypeValues, NMTOKEN, kNmtoken)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatatypeValues, AnyURI, kAnyURI)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatatypeValues, Pattern, kCode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatatypeValues, NMTOKENOneInTenRefused, kNmtokenSomeRefused)->Unit(benchmark::kMillisecond);

// The first expansion after Initialize builds the 40 built-in types.
void BM_DatatypeFirstExpansion(benchmark::State& state)
{
    // Each round starts and terminates the library so that the registry must be built again. The
    // timer runs only around the expansion: it is paused before the factory's destructor and
    // resumed at the end for the loop's own bookkeeping.
    for (auto _ : state) {
        state.PauseTiming();
        tolvar::XMLPlatformUtils::Initialize();
        {
            tolvar::DatatypeValidatorFactory factory;
            state.ResumeTiming();
            factory.expandRegistryToFullSchemaSet();
            state.PauseTiming();
        }
        tolvar::XMLPlatformUtils::Terminate();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DatatypeFirstExpansion)->Unit(benchmark::kMicrosecond);

#if TOLVAR_BENCH_HAVE_LIBXML2
// libxml2's allocator, counted while a benchmark runs.
std::size_t gLibXml2Allocations = 0;
// The allocator functions in force before counting, filled by CountedLibXml2 before the wrappers
// below are installed, since those call through them.
xmlFreeFunc gFree;
xmlMallocFunc gMalloc;
xmlReallocFunc gRealloc;
xmlStrdupFunc gStrdup;

void* countedMalloc(size_t size)
{
    ++gLibXml2Allocations;
    return gMalloc(size);
}
// Counts as one request, even if the block is resized where it stands.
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

// Swaps the counting wrappers in for its lifetime. Two must not overlap: the second would save the
// wrappers as the originals, and countedMalloc would then call itself.
struct CountedLibXml2 {
    CountedLibXml2()
    {
        xmlMemGet(&gFree, &gMalloc, &gRealloc, &gStrdup);
        // The free function stays as it was, because the wrappers hand out blocks from the
        // original allocator; blocks that outlive the restoring can still be freed.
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
    // A non-null regex later selects the matcher in the loop; the other kinds use the predefined
    // type found by name and namespace.
    if (kind == kCode) {
        regex = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(kCodePattern));
    } else {
        type = xmlSchemaGetPredefinedType(reinterpret_cast<const xmlChar*>(kTypeNames[kind]),
            reinterpret_cast<const xmlChar*>("http://www.w3.org/2001/XMLSchema"));
    }
    std::size_t valid = 0;
    // Taken after the type tables and the pattern are made, so their blocks are not charged to the
    // values.
    const std::size_t before = gLibXml2Allocations;
    for (auto _ : state) {
        valid = 0;
        for (const std::size_t start : set.utf8Starts) {
            // The calls signal success differently: xmlRegexpExec returns 1 for a match, the type
            // check 0 for a valid value. Each comparison adds 0 or 1, and a refusal costs no
            // exception here.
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
BENCHMARK_CAPTURE(BM_LibXml2DatatypeValues, int, kInt)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXml2DatatypeValues, decimal, kDecimal)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXml2DatatypeValues, double, kDouble)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXml2DatatypeValues, dateTime, kDateTime)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXml2DatatypeValues, NMTOKEN, kNmtoken)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXml2DatatypeValues, AnyURI, kAnyURI)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXml2DatatypeValues, Pattern, kCode)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXml2DatatypeValues, NMTOKENOneInTenRefused, kNmtokenSomeRefused)->Unit(benchmark::kMillisecond);
#else
void BM_LibXml2DatatypeValues(benchmark::State& state)
{
    // Registers under the same name, so a run without libxml2 shows an error entry instead of
    // silently lacking the comparison.
    state.SkipWithError("libxml2 was not found when the benchmarks were configured");
}
BENCHMARK(BM_LibXml2DatatypeValues);
#endif

} // namespace
