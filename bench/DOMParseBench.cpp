// Building a DOM tree from the corpus's 20 MB orders.xml in memory with
// TolvarDOMParser (namespaces on, not validating), beside libxml2's
// xmlReadMemory and pugixml's load_buffer on the same bytes (with
// parse_ws_pcdata, so that white space between elements is kept as text,
// as ours and libxml2's trees keep it); and orders-dtd.xml validated
// against its DTD beside xmlReadMemory with XML_PARSE_DTDVALID and
// XML_PARSE_DTDATTR (the DTD's defaults in the tree, as ours puts them).
// The document is released inside the timed loop.
//
// peak_bytes is the most memory a parse held at once, a parser made for it
// and the built tree included (the input bytes not): counted by a memory
// manager given to Initialize for ours, by xmlMemSetup for libxml2 and by
// set_memory_management_functions for pugixml, all three through malloc
// and its usable sizes, so that the figures compare.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/parsers/AbstractDOMParser.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <benchmark/benchmark.h>

#include "BenchCorpus.hpp"
#include "BenchSupport.hpp"

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
#include <libxml/parser.h>
#include <libxml/tree.h>
#endif
#if defined(TOLVAR_BENCH_HAVE_PUGIXML)
#include <pugixml.hpp>
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <string>

namespace {

using namespace tolvar;

// Bytes held through the counted allocators, and the most held since the
// last mark.
struct HeldBytes {
    std::size_t current = 0;
    std::size_t peak = 0;
};
HeldBytes gHeld;

void* countedMalloc(std::size_t size)
{
    void* const p = std::malloc(size);
    if (p) {
        gHeld.current += malloc_usable_size(p);
        if (gHeld.current > gHeld.peak)
            gHeld.peak = gHeld.current;
    }
    return p;
}

void countedFree(void* p)
{
    if (p)
        gHeld.current -= malloc_usable_size(p);
    std::free(p);
}

// Runs one measured parse and reports its peak.
template <class TParse>
void reportPeak(benchmark::State& state, TParse&& parse)
{
    gHeld.peak = gHeld.current;
    const std::size_t before = gHeld.current;
    parse();
    state.counters["peak_bytes"] = static_cast<double>(gHeld.peak - before);
}

class CountedManager : public MemoryManager {
public:
    void* allocate(std::size_t size) override
    {
        if (void* const p = countedMalloc(size))
            return p;
        throw std::bad_alloc();
    }
    void deallocate(void* p) override { countedFree(p); }
};

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
void* countedRealloc(void* p, std::size_t size)
{
    const std::size_t old = p ? malloc_usable_size(p) : 0;
    void* const q = std::realloc(p, size);
    if (q) {
        gHeld.current += malloc_usable_size(q) - old;
        if (gHeld.current > gHeld.peak)
            gHeld.peak = gHeld.current;
    }
    return q;
}

char* countedStrdup(const char* text)
{
    const std::size_t length = std::strlen(text) + 1;
    char* const copy = static_cast<char*>(countedMalloc(length));
    if (copy)
        std::memcpy(copy, text, length);
    return copy;
}
#endif

// Installed before main, ahead of any other user of the three libraries
// in this program, and stopped after the last.
struct CountedLibraries {
    CountedManager manager;
    CountedLibraries()
    {
        XMLPlatformUtils::Initialize(XMLUni::fgTolvarcDefaultLocale, 0, 0, &manager);
#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
        xmlMemSetup(countedFree, countedMalloc, countedRealloc, countedStrdup);
#endif
#if defined(TOLVAR_BENCH_HAVE_PUGIXML)
        pugi::set_memory_management_functions(countedMalloc, countedFree);
#endif
    }
    ~CountedLibraries() { XMLPlatformUtils::Terminate(); }
};
CountedLibraries gCountedLibraries;

const std::string& corpusFile(const char* name)
{
    static std::string orders, ordersDTD;
    std::string& slot = std::string(name) == "orders.xml" ? orders : ordersDTD;
    if (slot.empty() && !tolvar::bench::corpusDir().empty())
        slot = tolvar::bench::readFile(tolvar::bench::corpusDir() + "/" + name);
    return slot;
}

bool have(benchmark::State& state, const std::string& bytes)
{
    if (!bytes.empty())
        return true;
    state.SkipWithError("no corpus: set TOLVAR_BENCH_CORPUS to the folder of gen_corpus.py's output");
    return false;
}

void BM_DOMParseTolvar(benchmark::State& state, const char* name, const bool validate)
{
    const std::string& bytes = corpusFile(name);
    if (!have(state, bytes))
        return;
    // The bytes are read in place, as libxml2 reads them.
    MemBufInputSource source(
        reinterpret_cast<const XMLByte*>(bytes.data()), static_cast<unsigned int>(bytes.size()), name);
    source.setCopyBufToStream(false);
    const auto setUp = [validate](TolvarDOMParser& parser) {
        parser.setDoNamespaces(true);
        parser.setValidationScheme(validate ? AbstractDOMParser::Val_Always : AbstractDOMParser::Val_Never);
    };
    TolvarDOMParser parser;
    setUp(parser);
    for (auto _ : state) {
        parser.parse(source);
        benchmark::DoNotOptimize(parser.getDocument());
        parser.resetDocumentPool();
    }
    if (parser.getErrorCount())
        state.SkipWithError("the document has errors");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    reportPeak(state, [&] {
        TolvarDOMParser measured;
        setUp(measured);
        measured.parse(source);
    });
}
BENCHMARK_CAPTURE(BM_DOMParseTolvar, orders, "orders.xml", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DOMParseTolvar, ordersDTD, "orders-dtd.xml", true)->Unit(benchmark::kMillisecond);

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
void BM_DOMParseLibXML2ReadMemory(benchmark::State& state, const char* name, const int options)
{
    const std::string& bytes = corpusFile(name);
    if (!have(state, bytes))
        return;
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), name, 0, options);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    reportPeak(state, [&] {
        xmlFreeDoc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), name, 0, options));
    });
}
BENCHMARK_CAPTURE(BM_DOMParseLibXML2ReadMemory, orders, "orders.xml", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DOMParseLibXML2ReadMemory, ordersDTD, "orders-dtd.xml", XML_PARSE_DTDVALID | XML_PARSE_DTDATTR)
    ->Unit(benchmark::kMillisecond);
#endif

#if defined(TOLVAR_BENCH_HAVE_PUGIXML)
constexpr unsigned int kPugixmlOptions = pugi::parse_default | pugi::parse_ws_pcdata;

void BM_DOMParsePugixmlLoadBuffer(benchmark::State& state)
{
    const std::string& bytes = corpusFile("orders.xml");
    if (!have(state, bytes))
        return;
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size(), kPugixmlOptions));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    reportPeak(state, [&] {
        pugi::xml_document doc;
        doc.load_buffer(bytes.data(), bytes.size(), kPugixmlOptions);
    });
}
BENCHMARK(BM_DOMParsePugixmlLoadBuffer)->Unit(benchmark::kMillisecond);
#endif

} // namespace
