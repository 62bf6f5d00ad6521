// The well-formedness scanner over whole documents in memory, with a
// handler that only counts its events, without and with namespaces, beside
// libxml2 and expat on the same bytes, each through its fastest entry point
// and counting its callbacks: libxml2's xmlSAXUserParseMemory with SAX2
// callbacks (namespaces always on, so it runs beside our forms with
// namespaces only) and expat's one XML_Parse of the whole buffer (with
// XML_ParserCreateNS for the forms with namespaces). The documents: the
// corpus's orders.xml (data: small elements, attributes, namespaces,
// references) and prose.xml (text: mixed content, CDATA, comments), a
// tag-heavy document of 20 attributes per element, and 100,000 elements
// nested in each other beside as many side by side.
//
// The corpus comes from the folder TOLVAR_BENCH_CORPUS names, else it is
// generated once (seed 20261221) into a scratch folder by gen_corpus.py.
// Counters: events per scan; allocs_late counts the allocations the scanner
// made in the second half of a document, once every tag shape was seen.
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLDocumentHandler.hpp>
#include <tolvar/internal/WFXMLScanner.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/StringPool.hpp>

#include <benchmark/benchmark.h>

#include "BenchCorpus.hpp"
#include "BenchSupport.hpp"

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#endif
#if defined(TOLVAR_BENCH_HAVE_EXPAT)
#include <expat.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace tolvar;

// ---------------------------------------------------------------------------
//  Documents
// ---------------------------------------------------------------------------

using tolvar::bench::corpusDir;
using tolvar::bench::readFile;

// Measures XML parsers on the same in-memory documents, with callbacks that do little more than
// add to a counter. A document is loaded or generated once, on first request, and kept for all
// later benchmarks; an empty one means that the corpus is not there, and the benchmark is skipped.
// Each benchmark function fetches its document before the timed loop, lets its event count grow
// over all timed iterations, and hands the total to a shared closing step that turns it into a
// figure per scan. The scanner's benchmark also runs one untimed scan first, to learn where the
// middle of the document lies.
enum class Doc { Orders, Prose, TagHeavy, Deep, Flat };

// Both shapes get this many elements and come to the same size, so that nesting is the only
// difference: 22 bytes of declaration, 700,000 of tags and a newline, 700,023 in all.
constexpr unsigned int kNestedElements = 100000;

// Elements of 20 attributes each, about 16 MB.
std::string tagHeavyDocument()
{
    std::string doc = "<?xml version=\"1.0\"?>\n<root>\n";
    // The size is tested before each element, so the last one may run past 16 MB. The names attr0
    // to attr19 differ within a tag, as well-formedness demands, and are the same in each tag;
    // only the values change. For n = 150 and a = 3, (1050 + 3) % 1000 gives "value 53".
    for (unsigned int n = 0; doc.size() < (std::size_t(16) << 20); ++n) {
        doc += "<item";
        for (unsigned int a = 0; a < 20; ++a)
            doc += " attr" + std::to_string(a) + "=\"value " + std::to_string((n * 7 + a) % 1000) + "\"";
        doc += "/>\n";
    }
    return doc + "</root>\n";
}

// kNestedElements elements, each the only child of the one before, or all
// side by side in one root.
std::string nestedDocument(const bool deep)
{
    std::string doc = "<?xml version=\"1.0\"?>\n";
    if (deep) {
        for (unsigned int n = 0; n < kNestedElements; ++n)
            doc += "<d>";
        for (unsigned int n = 0; n < kNestedElements; ++n)
            doc += "</d>";
    } else {
        doc += "<r>";
        // Starts at 1 because the root counts as an element: 99,999 children and the root make
        // kNestedElements.
        for (unsigned int n = 1; n < kNestedElements; ++n)
            doc += "<d></d>";
        doc += "</r>";
    }
    return doc + "\n";
}

// Returns a reference to a string that lives until the program exits, so callers may keep pointers
// into it. The enumerator is the index into docs, so a new Doc value needs a larger array as well
// as a case below.
const std::string& document(const Doc kind)
{
    static std::string docs[5];
    std::string& doc = docs[static_cast<int>(kind)];
    // Emptiness doubles as the mark for "not built yet". A corpus document that could not be had
    // stays empty and is tried again on the next call.
    if (!doc.empty())
        return doc;
    switch (kind) {
    case Doc::Orders:
        // Without a corpus folder doc stays empty, which haveDocument reports as a skipped
        // benchmark.
        if (!corpusDir().empty())
            doc = readFile(corpusDir() + "/orders.xml");
        break;
    case Doc::Prose:
        if (!corpusDir().empty())
            doc = readFile(corpusDir() + "/prose.xml");
        break;
    case Doc::TagHeavy:
        doc = tagHeavyDocument();
        break;
    case Doc::Deep:
        doc = nestedDocument(true);
        break;
    case Doc::Flat:
        doc = nestedDocument(false);
        break;
    }
    return doc;
}

// Also loads or builds the document as a side effect, which keeps that work out of the timed loop.
// SkipWithError does not leave the benchmark function, so a caller must return at once when this
// gives false.
bool haveDocument(benchmark::State& state, const Doc kind)
{
    if (!document(kind).empty())
        return true;
    state.SkipWithError("no corpus: set TOLVAR_BENCH_CORPUS to the folder of gen_corpus.py's output");
    return false;
}

// Expects events summed over all timed iterations, since kAvgIterations divides by their number.
// Ten expat runs over Doc::Flat give 2,000,000 start and end tags, reported as 200,000.
void finish(benchmark::State& state, const Doc kind, const std::uint64_t events)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document(kind).size()));
    state.counters["events"]
        = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}

// ---------------------------------------------------------------------------
//  Tolvar
// ---------------------------------------------------------------------------

using tolvar::bench::CountingManager;

// Counts every event; from the element given on, it also watches the
// allocations of the scanner's manager.
class CountingHandler : public XMLDocumentHandler {
public:
    // Keeps only a reference, so the manager must outlive the handler.
    explicit CountingHandler(const CountingManager& manager)
        : fManager(manager)
    {
    }

    void docCharacters(const XMLCh* const, const unsigned int, const bool) override { ++fEvents; }
    void docComment(const XMLCh* const) override { ++fEvents; }
    void docPI(const XMLCh* const, const XMLCh* const) override { ++fEvents; }
    void endDocument() override
    {
        ++fEvents;
        // Allocations since the mark was passed. The first scan sets no mark, so its difference is
        // taken from zero; BM_Tolvar reads the value only after the later scans.
        fLateAllocations = fManager.allocations() - fAllocationsAtMark;
    }
    void endElement(const XMLElementDecl&, const unsigned int, const bool, const XMLCh* const) override
    {
        ++fEvents;
    }
    void endEntityReference(const XMLEntityDecl&) override { ++fEvents; }
    void ignorableWhitespace(const XMLCh* const, const unsigned int, const bool) override { ++fEvents; }
    // The element count has to restart with each document, or the mark would be met in one scan at
    // most. fEvents is left alone because it is meant to add up over the iterations.
    void resetDocument() override { fElements = 0; }
    void startDocument() override { ++fEvents; }
    void startElement(const XMLElementDecl&, const unsigned int, const XMLCh* const,
        const RefVectorOf<XMLAttr>&, const unsigned int, const bool, const bool) override
    {
        ++fEvents;
        // Equality holds at just one element of a scan, so the count is sampled once. With 100,000
        // elements the mark is 50,000, and what was allocated before that element's call falls in
        // the first half.
        if (++fElements == fMarkAt)
            fAllocationsAtMark = fManager.allocations();
    }
    void startEntityReference(const XMLEntityDecl&) override { ++fEvents; }
    void XMLDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const, const XMLCh* const) override
    {
        ++fEvents;
    }

    std::uint64_t fEvents = 0;
    std::uint64_t fElements = 0;
    // Zero means no mark: fElements is raised before the comparison and so is at least 1.
    std::uint64_t fMarkAt = 0;
    std::size_t fAllocationsAtMark = 0;
    std::size_t fLateAllocations = 0;

private:
    const CountingManager& fManager;
};

// Scans the document once untimed to count its elements, sets the handler's mark from that, then
// times further scans with the same scanner, handler and source. What the scanner keeps from the
// first scan is thus already there when timing starts.
void BM_Tolvar(benchmark::State& state, const Doc kind, const bool namespaces)
{
    static tolvar::bench::Library library;
    if (!haveDocument(state, kind))
        return;
    const std::string& bytes = document(kind);

    // Declared before the pool, the scanner and the source that are given its address, so that it
    // is destroyed after them.
    CountingManager manager;
    XMLStringPool uriPool(109, &manager);
    CountingHandler handler(manager);
    WFXMLScanner scanner(&handler, 0, 0, 0, 0, &manager);
    scanner.setURIStringPool(&uriPool);
    scanner.setDoNamespaces(namespaces);
    // Built over the cached string, which stays unchanged for the whole run. The length is
    // narrowed to unsigned int, which has ample room for the generated 16 MB.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()),
        static_cast<unsigned int>(bytes.size()), "bench", false, &manager);
    source.setCopyBufToStream(false);

    // Mark half way through the document's elements.
    scanner.scanDocument(source);
    // fElements still has to hold the first scan's count here; resetDocument clears it for a later
    // one.
    handler.fMarkAt = handler.fElements / 2;
    // Drops the events of the untimed scan. Otherwise ten timed iterations would report the events
    // of eleven scans divided by ten.
    handler.fEvents = 0;

    std::size_t lateAllocations = 0;
    for (auto _ : state) {
        scanner.scanDocument(source);
        // Each endDocument overwrites fLateAllocations, so it has to be added up after every scan.
        lateAllocations += handler.fLateAllocations;
    }
    finish(state, kind, handler.fEvents);
    state.counters["allocs_late"]
        = benchmark::Counter(static_cast<double>(lateAllocations), benchmark::Counter::kAvgIterations);
    // Looked at once, after the loop, so the test adds nothing to the timed work.
    if (scanner.getErrorCount())
        state.SkipWithError("the document has errors");
}

BENCHMARK_CAPTURE(BM_Tolvar, Orders, Doc::Orders, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tolvar, OrdersNS, Doc::Orders, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tolvar, Prose, Doc::Prose, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tolvar, ProseNS, Doc::Prose, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tolvar, TagHeavy, Doc::TagHeavy, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tolvar, TagHeavyNS, Doc::TagHeavy, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tolvar, Deep, Doc::Deep, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tolvar, Flat, Doc::Flat, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tolvar, DeepNS, Doc::Deep, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tolvar, FlatNS, Doc::Flat, true)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
//  libxml2
// ---------------------------------------------------------------------------

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)

void libxmlCount(void* context)
{
    // The context is the address of the benchmark's own events variable, handed to the parser as
    // user data. The callbacks below forward here because libxml2 wants a different signature for
    // each kind of event.
    ++*static_cast<std::uint64_t*>(context);
}

void libxmlStart(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
    const xmlChar**)
{
    libxmlCount(context);
}
void libxmlEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    libxmlCount(context);
}
// Serves text, CDATA and ignorable white space alike. It counts calls, not characters, and a
// parser may deliver one run of text in several calls, so event counts need not agree between the
// libraries.
void libxmlChars(void* context, const xmlChar*, int)
{
    libxmlCount(context);
}
void libxmlText(void* context, const xmlChar*)
{
    libxmlCount(context);
}
void libxmlPI(void* context, const xmlChar*, const xmlChar*)
{
    libxmlCount(context);
}

// One xmlSAXUserParseMemory of the whole document with SAX2 callbacks.
void BM_LibXML2SAXUserParseMemory(benchmark::State& state, const Doc kind)
{
    if (!haveDocument(state, kind))
        return;
    const std::string& bytes = document(kind);
    // The empty braces set each callback to null, so events without an entry below are not
    // counted.
    xmlSAXHandler sax {};
    // libxml2 uses startElementNs and endElementNs only if this value is set. Without it, it would
    // turn to the older element callbacks, which are null here, and no element would be counted.
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = libxmlStart;
    sax.endElementNs = libxmlEnd;
    sax.characters = libxmlChars;
    sax.cdataBlock = libxmlChars;
    sax.ignorableWhitespace = libxmlChars;
    sax.comment = libxmlText;
    sax.processingInstruction = libxmlPI;
    sax.startDocument = libxmlCount;
    sax.endDocument = libxmlCount;

    std::uint64_t events = 0;
    for (auto _ : state) {
        if (xmlSAXUserParseMemory(&sax, &events, bytes.data(), static_cast<int>(bytes.size())) != 0) {
            // The return skips finish, so a failed parse leaves no speed or event count behind.
            state.SkipWithError("libxml2 found errors");
            return;
        }
    }
    finish(state, kind, events);
}

BENCHMARK_CAPTURE(BM_LibXML2SAXUserParseMemory, OrdersNS, Doc::Orders)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXML2SAXUserParseMemory, ProseNS, Doc::Prose)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXML2SAXUserParseMemory, TagHeavyNS, Doc::TagHeavy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXML2SAXUserParseMemory, DeepNS, Doc::Deep)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibXML2SAXUserParseMemory, FlatNS, Doc::Flat)->Unit(benchmark::kMillisecond);

#endif

// ---------------------------------------------------------------------------
//  expat
// ---------------------------------------------------------------------------

#if defined(TOLVAR_BENCH_HAVE_EXPAT)

void expatStart(void* context, const XML_Char*, const XML_Char**)
{
    ++*static_cast<std::uint64_t*>(context);
}
// Also registered for comments, whose handler has the same signature in expat.
void expatEnd(void* context, const XML_Char*)
{
    ++*static_cast<std::uint64_t*>(context);
}
void expatChars(void* context, const XML_Char*, int)
{
    ++*static_cast<std::uint64_t*>(context);
}
void expatPI(void* context, const XML_Char*, const XML_Char*)
{
    ++*static_cast<std::uint64_t*>(context);
}

// One XML_Parse of the whole buffer.
void BM_ExpatParse(benchmark::State& state, const Doc kind, const bool namespaces)
{
    if (!haveDocument(state, kind))
        return;
    const std::string& bytes = document(kind);
    std::uint64_t events = 0;
    for (auto _ : state) {
        // A parser handles one document, so each iteration makes its own, and creating and freeing
        // it is part of the measured time. The space is what expat puts between namespace URI and
        // local name.
        XML_Parser parser = namespaces ? XML_ParserCreateNS(0, ' ') : XML_ParserCreate(0);
        XML_SetUserData(parser, &events);
        XML_SetElementHandler(parser, expatStart, expatEnd);
        XML_SetCharacterDataHandler(parser, expatChars);
        XML_SetCommentHandler(parser, expatEnd);
        XML_SetProcessingInstructionHandler(parser, expatPI);
        // The final 1 says that this buffer is the last one, so expat also reports a document that
        // ends too early.
        const XML_Status status = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1);
        // Freed before the status is tested, so the early return does not leak the parser.
        XML_ParserFree(parser);
        if (status != XML_STATUS_OK) {
            state.SkipWithError("expat found errors");
            return;
        }
    }
    finish(state, kind, events);
}

BENCHMARK_CAPTURE(BM_ExpatParse, Orders, Doc::Orders, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpatParse, OrdersNS, Doc::Orders, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpatParse, Prose, Doc::Prose, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpatParse, ProseNS, Doc::Prose, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpatParse, TagHeavy, Doc::TagHeavy, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpatParse, TagHeavyNS, Doc::TagHeavy, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpatParse, Deep, Doc::Deep, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpatParse, Flat, Doc::Flat, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpatParse, DeepNS, Doc::Deep, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpatParse, FlatNS, Doc::Flat, true)->Unit(benchmark::kMillisecond);

#endif

} // namespace
