// The SAX2 reader validating the corpus's 20 MB orders-dtd.xml (its internal
// DTD: defaults, IDs and IDREFs) in memory with a counting ContentHandler,
// beside libxml2's streaming validation of the same bytes against their DTD
// (an xmlTextReader from xmlReaderForMemory with XML_PARSE_DTDVALID and
// XML_PARSE_DTDATTR, read to the end, counting its nodes); and the default
// scanner without validation on orders.xml beside the well-formedness
// scanner.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/sax/Attributes.hpp>
#include <tolvar/sax/ContentHandler.hpp>
#include <tolvar/util/XMLUni.hpp>

#include <benchmark/benchmark.h>

#include "BenchCorpus.hpp"
#include "BenchSupport.hpp"

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#endif

#include <cstdint>
#include <string>

namespace {

using namespace tolvar;

// Reads a file on first request and returns a reference to the cached text, so later benchmarks on
// the same file reuse it. Without a corpus folder the result is an empty string, which callers
// must check for.
const std::string& corpusFile(const char* const name)
{
    static std::string orders, ordersDTD;
    // The seventh character tells the names apart: "orders-dtd.xml" has '-' there and "orders.xml"
    // has '.'. A further file would need a slot of its own, or it would share one of these.
    std::string& doc = name[6] == '-' ? ordersDTD : orders;
    if (doc.empty() && !tolvar::bench::corpusDir().empty())
        doc = tolvar::bench::readFile(tolvar::bench::corpusDir() + "/" + name);
    return doc;
}

// Does almost no work per callback, so the time measured is mainly the parser's, while the count
// shows how much was delivered.
class CountingContent : public ContentHandler {
public:
    void characters(const XMLCh* const, const unsigned int) override { ++fEvents; }
    void endDocument() override { ++fEvents; }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override { ++fEvents; }
    void ignorableWhitespace(const XMLCh* const, const unsigned int) override { ++fEvents; }
    void processingInstruction(const XMLCh* const, const XMLCh* const) override { ++fEvents; }
    void setDocumentLocator(const Locator* const) override { }
    void startDocument() override { ++fEvents; }
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const, const Attributes& attrs) override
    {
        // An element with three attributes adds four, the same weighting as in the libxml2 loop
        // below.
        fEvents += 1 + attrs.getLength();
    }
    void startPrefixMapping(const XMLCh* const, const XMLCh* const) override { ++fEvents; }
    void endPrefixMapping(const XMLCh* const) override { ++fEvents; }

    std::uint64_t fEvents = 0;
};

// A null scannerName leaves the reader's default scanner in place. The reader, handler and source
// are built once, before the loop, so their setup is not timed.
void run(benchmark::State& state, const char* const file, const XMLCh* const scannerName, const bool validate)
{
    static tolvar::bench::Library library;
    const std::string& bytes = corpusFile(file);
    if (bytes.empty()) {
        state.SkipWithError("no corpus: set TOLVAR_BENCH_CORPUS to the folder of gen_corpus.py's output");
        return;
    }
    CountingContent content;
    SAX2XMLReaderImpl reader;
    reader.setContentHandler(&content);
    // The cast is needed because setProperty takes its value through a pointer to non-const.
    if (scannerName)
        reader.setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(scannerName));
    reader.setFeature(XMLUni::fgSAX2CoreValidation, validate);
    reader.setFeature(XMLUni::fgTolvarDynamic, false);
    // The bytes belong to a static string in corpusFile, which outlives the source, so the source
    // can be told not to copy them.
    MemBufInputSource source(
        reinterpret_cast<const XMLByte*>(bytes.data()), static_cast<unsigned int>(bytes.size()), file);
    source.setCopyBufToStream(false);

    std::uint64_t events = 0;
    for (auto _ : state) {
        // Restarted for each parse and summed in events. The counter then divides by the
        // iterations: three parses of 100 events show as 100.
        content.fEvents = 0;
        reader.parse(source);
        events += content.fEvents;
    }
    // Checked once after the loop, so a run that met errors is reported as failed instead of
    // giving a speed.
    if (reader.getErrorCount())
        state.SkipWithError("the document has errors");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["events"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}

void BM_TolvarDTDValidating(benchmark::State& state)
{
    run(state, "orders-dtd.xml", 0, true);
}
// Uses the same file and settings as the benchmark after it; the two differ in the scanner name
// alone.
void BM_TolvarDefaultScannerNoDTD(benchmark::State& state)
{
    run(state, "orders.xml", 0, false);
}
void BM_TolvarWFScanner(benchmark::State& state)
{
    run(state, "orders.xml", XMLUni::fgWFXMLScanner, false);
}

BENCHMARK(BM_TolvarDTDValidating)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TolvarDefaultScannerNoDTD)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TolvarWFScanner)->Unit(benchmark::kMillisecond);

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)

// Drives the reader by pulling nodes instead of receiving callbacks. End tags count as nodes, but
// empty elements have none, so the total need not equal that of the SAX2 handler.
void BM_LibXML2DTDValidatingTextReader(benchmark::State& state)
{
    const std::string& bytes = corpusFile("orders-dtd.xml");
    if (bytes.empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    std::uint64_t events = 0;
    for (auto _ : state) {
        // A new reader is created and freed in each iteration, so its setup is part of the time
        // here. The last two options keep libxml2 from printing messages; problems are found
        // through the checks after the loop.
        xmlTextReaderPtr reader = xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), "orders-dtd.xml",
            0, XML_PARSE_DTDVALID | XML_PARSE_DTDATTR | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        int status;
        // Read returns 1 for a node, 0 at the end of the document and a negative value on failure.
        // Attributes are not visited as nodes, so they are added with their element.
        while ((status = xmlTextReaderRead(reader)) == 1)
            events += 1 + (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT ? xmlTextReaderAttributeCount(reader) : 0);
        // Reaching the end shows that the document is well-formed; validity is a separate question
        // and must be asked before the reader is freed.
        if (status != 0 || xmlTextReaderIsValid(reader) != 1)
            state.SkipWithError("libxml2 found errors");
        xmlFreeTextReader(reader);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["events"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_LibXML2DTDValidatingTextReader)->Unit(benchmark::kMillisecond);

#endif

} // namespace
