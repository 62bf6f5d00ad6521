// The SAX2 reader with namespaces over the corpus's 20 MB orders.xml in
// memory, with a ContentHandler that only counts, through the
// well-formedness scanner and through the default scanner, beside
// libxml2's xmlSAXUserParseMemory with SAX2 callbacks (startElementNs) on
// the same bytes. Counters: events per parse, and allocs_late, the allocations the
// reader's manager saw in the second half of the document, once every tag
// shape was seen (0 when element and attribute events allocate nothing).
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <benchmark/benchmark.h>

#include "BenchContent.hpp"
#include "BenchCorpus.hpp"
#include "BenchSupport.hpp"

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
#include "LibXML2Counting.hpp"
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#endif

#include <cstdint>
#include <string>

namespace {

using namespace tolvar;
using tolvar::bench::haveOrders;
using tolvar::bench::CountingManager;

void BM_TolvarSAX2(benchmark::State& state, const XMLCh* const scannerName)
{
    static tolvar::bench::Library library;
    if (!haveOrders(state))
        return;
    const std::string& bytes = tolvar::bench::ordersDocument();

    CountingManager manager;
    tolvar::bench::CountingContent content([&manager] { return manager.allocations(); });
    SAX2XMLReaderImpl reader(&manager);
    reader.setContentHandler(&content);
    if (scannerName)
        reader.setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(scannerName));

    // A first parse counts the elements, so that the later ones know where
    // the second half starts.
    // The bytes are read in place, as libxml2 reads them.
    MemBufInputSource source(
        reinterpret_cast<const XMLByte*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "orders.xml");
    source.setCopyBufToStream(false);
    reader.parse(source);
    content.fMarkAt = content.fElements / 2;

    std::uint64_t events = 0;
    for (auto _ : state) {
        content.fEvents = 0;
        reader.parse(source);
        events += content.fEvents;
    }
    if (reader.getErrorCount())
        state.SkipWithError("the document has errors");
    tolvar::bench::finishOrders(state, events);
    state.counters["allocs_late"] = static_cast<double>(content.fLateAllocations);
}

BENCHMARK_CAPTURE(BM_TolvarSAX2, OrdersWFXMLScanner, XMLUni::fgWFXMLScanner)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TolvarSAX2, OrdersDefaultScanner, static_cast<const XMLCh*>(0))->Unit(benchmark::kMillisecond);

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)

using tolvar::bench::LibXMLCounts;

void BM_LibXML2SAX2UserParseMemory(benchmark::State& state)
{
    if (!haveOrders(state))
        return;
    const std::string& bytes = tolvar::bench::ordersDocument();

    xmlSAXHandler sax = tolvar::bench::countingSAX2Handler();

    std::uint64_t events = 0;
    for (auto _ : state) {
        LibXMLCounts counts;
        if (xmlSAXUserParseMemory(&sax, &counts, bytes.data(), static_cast<int>(bytes.size())) != 0)
            state.SkipWithError("libxml2 found errors");
        events += counts.events;
    }
    tolvar::bench::finishOrders(state, events);
}

BENCHMARK(BM_LibXML2SAX2UserParseMemory)->Unit(benchmark::kMillisecond);

#else

void BM_LibXML2SAX2UserParseMemory(benchmark::State& state)
{
    state.SkipWithError("libxml2 was not found when the benchmarks were built: no peer");
}

BENCHMARK(BM_LibXML2SAX2UserParseMemory);

#endif

} // namespace
