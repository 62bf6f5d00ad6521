// Building a DOM tree from the corpus's 20 MB orders.xml in memory with
// TolvarDOMParser (namespaces on, not validating), beside libxml2's
// xmlReadMemory and pugixml's load_buffer on the same bytes; and
// orders-dtd.xml validated against its DTD beside xmlReadMemory with
// XML_PARSE_DTDVALID. The document is released inside the timed loop.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/parsers/AbstractDOMParser.hpp>
#include <tolvar/parsers/TolvarDOMParser.hpp>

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
#include <string>

namespace {

using namespace tolvar;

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
    static tolvar::bench::Library library;
    const std::string& bytes = corpusFile(name);
    if (!have(state, bytes))
        return;
    TolvarDOMParser parser;
    parser.setDoNamespaces(true);
    parser.setValidationScheme(validate ? AbstractDOMParser::Val_Always : AbstractDOMParser::Val_Never);
    for (auto _ : state) {
        MemBufInputSource source(
            reinterpret_cast<const XMLByte*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "orders.xml");
        parser.parse(source);
        benchmark::DoNotOptimize(parser.getDocument());
        parser.resetDocumentPool();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK_CAPTURE(BM_DOMParseTolvar, orders, "orders.xml", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DOMParseTolvar, ordersDTD, "orders-dtd.xml", true)->Unit(benchmark::kMillisecond);

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
void BM_DOMParseLibXML2(benchmark::State& state, const char* name, const int options)
{
    const std::string& bytes = corpusFile(name);
    if (!have(state, bytes))
        return;
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "orders.xml", 0, options);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK_CAPTURE(BM_DOMParseLibXML2, orders, "orders.xml", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DOMParseLibXML2, ordersDTD, "orders-dtd.xml", XML_PARSE_DTDVALID)
    ->Unit(benchmark::kMillisecond);
#endif

#if defined(TOLVAR_BENCH_HAVE_PUGIXML)
void BM_DOMParsePugixml(benchmark::State& state)
{
    const std::string& bytes = corpusFile("orders.xml");
    if (!have(state, bytes))
        return;
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DOMParsePugixml)->Unit(benchmark::kMillisecond);
#endif

} // namespace
