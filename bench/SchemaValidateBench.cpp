// XML Schema validation of the corpus's 20 MB orders.xml against orders.xsd
// (which imports inventory.xsd), the document in memory, through the SAX2
// reader with a ContentHandler that only counts: the grammar loaded once
// with loadGrammar and used cached, and, in a second case, read from the
// document's schemaLocation hint at every parse. Beside it libxml2 on the
// same bytes, the schema parsed once: xmlSchemaValidateStream with SAX2
// callbacks that only count (streaming, no tree: the like-for-like peer),
// and xmlReadMemory + xmlSchemaValidateDoc (a tree built, then validated).
#include <tolvar/framework/LocalFileInputSource.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/sax/ErrorHandler.hpp>
#include <tolvar/sax/SAXParseException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/Grammar.hpp>

#include <benchmark/benchmark.h>

#include "BenchContent.hpp"
#include "BenchCorpus.hpp"
#include "BenchSupport.hpp"

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
#include "LibXML2Counting.hpp"
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tolvar;
using tolvar::bench::haveOrders;

// The first report, for the message of a run that must not have any.
class FirstError : public ErrorHandler {
public:
    void warning(const SAXParseException&) override { }
    void error(const SAXParseException& e) override { keep(e); }
    void fatalError(const SAXParseException& e) override { keep(e); }
    void resetErrors() override { }

    std::string fFirst;

private:
    void keep(const SAXParseException& e)
    {
        if (!fFirst.empty())
            return;
        char* text = XMLString::transcode(e.getMessage());
        fFirst = text ? text : "?";
        XMLString::release(&text);
    }
};

void BM_TolvarSchema(benchmark::State& state, const bool cached)
{
    static tolvar::bench::Library library;
    if (!haveOrders(state))
        return;
    const std::string& bytes = tolvar::bench::ordersDocument();
    const std::string documentPath = tolvar::bench::corpusDir() + "/orders.xml";
    const std::string schemaPath = tolvar::bench::corpusDir() + "/orders.xsd";

    // Counts the content events, as the peer's callbacks do.
    tolvar::bench::CountingContent content([] { return std::size_t(0); });
    FirstError errors;
    SAX2XMLReaderImpl reader;
    reader.setContentHandler(&content);
    reader.setErrorHandler(&errors);
    reader.setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader.setFeature(XMLUni::fgTolvarDynamic, false);
    reader.setFeature(XMLUni::fgTolvarSchema, true);
    if (cached) {
        reader.setFeature(XMLUni::fgTolvarUseCachedGrammarInParse, true);
        if (!reader.loadGrammar(schemaPath.c_str(), Grammar::SchemaGrammarType, true)) {
            state.SkipWithError(("orders.xsd did not load: " + errors.fFirst).c_str());
            return;
        }
    }

    // The bytes are read in place, as libxml2 reads them; the system id
    // places the schema hint beside the document.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
        documentPath.c_str());
    source.setCopyBufToStream(false);

    std::uint64_t events = 0;
    for (auto _ : state) {
        content.fEvents = 0;
        reader.parse(source);
        events += content.fEvents;
    }
    if (reader.getErrorCount() || !errors.fFirst.empty())
        state.SkipWithError(("the document did not validate: " + errors.fFirst).c_str());
    tolvar::bench::finishOrders(state, events);
}

BENCHMARK_CAPTURE(BM_TolvarSchema, OrdersGrammarCached, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TolvarSchema, OrdersGrammarFromHint, false)->Unit(benchmark::kMillisecond);

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)

using tolvar::bench::LibXMLCounts;

// The schema parsed once for the run.
xmlSchemaPtr libxmlSchema()
{
    static xmlSchemaPtr schema = [] {
        const std::string path = tolvar::bench::corpusDir() + "/orders.xsd";
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(path.c_str());
        xmlSchemaPtr parsed = parser ? xmlSchemaParse(parser) : nullptr;
        if (parser)
            xmlSchemaFreeParserCtxt(parser);
        return parsed;
    }();
    return schema;
}

// The schema, or null when the run is skipped (no corpus, or a schema
// libxml2 could not parse).
xmlSchemaPtr ordersSchemaOrSkip(benchmark::State& state)
{
    if (!haveOrders(state))
        return nullptr;
    xmlSchemaPtr schema = libxmlSchema();
    if (!schema)
        state.SkipWithError("libxml2 did not parse orders.xsd");
    return schema;
}

void BM_LibXML2SchemaValidateStream(benchmark::State& state)
{
    xmlSchemaPtr schema = ordersSchemaOrSkip(state);
    if (!schema)
        return;
    const std::string& bytes = tolvar::bench::ordersDocument();

    xmlSAXHandler sax = tolvar::bench::countingSAX2Handler();

    xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schema);
    std::uint64_t events = 0;
    for (auto _ : state) {
        LibXMLCounts counts;
        // The buffer goes with the parse. It holds a copy of the bytes
        // (a buffer over them in place breaks this run at a chunk
        // boundary in libxml2 2.9.14), made outside the timing.
        state.PauseTiming();
        xmlParserInputBufferPtr input
            = xmlParserInputBufferCreateMem(bytes.data(), static_cast<int>(bytes.size()), XML_CHAR_ENCODING_NONE);
        state.ResumeTiming();
        if (xmlSchemaValidateStream(validator, input, XML_CHAR_ENCODING_NONE, &sax, &counts) != 0)
            state.SkipWithError("libxml2 did not validate the document");
        events += counts.events;
    }
    xmlSchemaFreeValidCtxt(validator);
    tolvar::bench::finishOrders(state, events);
}

BENCHMARK(BM_LibXML2SchemaValidateStream)->Unit(benchmark::kMillisecond);

void BM_LibXML2SchemaValidateDoc(benchmark::State& state)
{
    xmlSchemaPtr schema = ordersSchemaOrSkip(state);
    if (!schema)
        return;
    const std::string& bytes = tolvar::bench::ordersDocument();
    xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schema);
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "orders.xml", nullptr, 0);
        if (!doc || xmlSchemaValidateDoc(validator, doc) != 0)
            state.SkipWithError("libxml2 did not validate the document");
        xmlFreeDoc(doc);
    }
    xmlSchemaFreeValidCtxt(validator);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_LibXML2SchemaValidateDoc)->Unit(benchmark::kMillisecond);

#else

void BM_LibXML2SchemaValidateStream(benchmark::State& state)
{
    state.SkipWithError("libxml2 was not found when the benchmarks were built: no peer");
}

BENCHMARK(BM_LibXML2SchemaValidateStream);

#endif

} // namespace
