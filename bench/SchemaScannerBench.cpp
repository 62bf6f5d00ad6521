// The schema-validating scanners through the SAX2 reader with namespaces,
// over the corpus's 20 MB documents in memory, with a ContentHandler that
// only counts:
//   - orders.xml validated against a grammar built by hand for its
//     elements and attributes (no identity constraints), held by the
//     reader's grammar resolver: the default scanner and the schema-only
//     scanner;
//   - orders.xml without validation: the default scanner beside the
//     well-formedness scanner (goal: within 15%);
//   - orders-dtd.xml validated against its DTD: the default scanner beside
//     the DTD scanner (goal: within 5%).
// Counters: events per parse, and allocs_late, the allocations of the
// reader's manager and of the process-wide one in the second half of the
// document, once every tag shape was seen (goal: 0).
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/parsers/SAX2XMLReaderImpl.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>

#include <benchmark/benchmark.h>

#include "BenchContent.hpp"
#include "BenchCorpus.hpp"
#include "BenchSupport.hpp"
#include "support/SchemaGrammarBuilder.hpp"

#include <cstdint>
#include <string>

namespace {

using namespace tolvar;
using tolvar::bench::CountingManager;

const std::string& corpusFile(const char* const name)
{
    static std::string docs[2];
    std::string& doc = docs[std::string(name) == "orders.xml" ? 0 : 1];
    if (doc.empty() && !tolvar::bench::corpusDir().empty())
        doc = tolvar::bench::readFile(tolvar::bench::corpusDir() + "/" + name);
    return doc;
}

// The grammars of orders.xml's two namespaces, as its schema describes
// them but for the identity constraints, the pattern of sku and the
// enumerations (plain strings and name tokens here).
void buildOrderGrammars(const XMLScanner& scanner)
{
    XMLStringPool* const uris = scanner.getURIStringPool();
    GrammarResolver& resolver = *scanner.getGrammarResolver();
    resolver.cacheGrammarFromParse(true);

    tolvar::test::SchemaGrammarBuilder inventory(u"urn:example:inventory", uris);
    inventory.element(u"item", *inventory.simpleType(u"string"));
    inventory.registerWith(resolver);

    tolvar::test::SchemaGrammarBuilder o(u"urn:example:orders", uris);
    ComplexTypeInfo& price = o.complexType(u"Price", SchemaElementDecl::Simple);
    price.setDatatypeValidator(o.simpleType(u"decimal"));
    o.attribute(price, u"currency", u"NMTOKEN", XMLAttDef::Required);
    ComplexTypeInfo& line = o.complexType(u"Line", SchemaElementDecl::Children, "({urn:example:inventory}item,price)");
    o.localElement(line, u"price", price);
    o.attribute(line, u"sku", u"token", XMLAttDef::Required);
    o.attribute(line, u"qty", u"positiveInteger", XMLAttDef::Default, u"1");
    ComplexTypeInfo& order = o.complexType(u"Order", SchemaElementDecl::Children, "(note,line+)");
    o.localElement(order, u"note", *o.simpleType(u"string"));
    o.localElement(order, u"line", line);
    o.attribute(order, u"id", u"ID", XMLAttDef::Required);
    o.attribute(order, u"status", u"string", XMLAttDef::Default, u"open");
    o.attribute(order, u"customer", u"NCName", XMLAttDef::Required);
    o.attribute(order, u"date", u"date", XMLAttDef::Required);
    ComplexTypeInfo& customer = o.complexType(u"", SchemaElementDecl::Empty);
    o.attribute(customer, u"id", u"ID", XMLAttDef::Required);
    o.attribute(customer, u"name", u"string", XMLAttDef::Required);
    o.attribute(customer, u"email", u"string");
    ComplexTypeInfo& orders = o.complexType(u"", SchemaElementDecl::Children, "(customer*,order*)");
    o.localElement(orders, u"customer", customer);
    o.localElement(orders, u"order", order);
    o.element(u"orders", orders);
    o.registerWith(resolver);
}

enum class Grammars { None, Orders };

void BM_SchemaScanner(benchmark::State& state, const XMLCh* const scannerName, const char* const document,
    const bool validate, const Grammars grammars)
{
    static tolvar::bench::Library library;
    const std::string& bytes = corpusFile(document);
    if (bytes.empty()) {
        state.SkipWithError("no corpus: set TOLVAR_BENCH_CORPUS to the folder of gen_corpus.py's output");
        return;
    }

    tolvar::bench::CountingForwarder global(false);
    CountingManager manager;
    tolvar::bench::CountingContent content([&] { return manager.allocations() + global.allocations(); });
    {
        SAX2XMLReaderImpl reader(&manager);
        reader.setProperty(XMLUni::fgTolvarScannerName, const_cast<XMLCh*>(scannerName));
        reader.setContentHandler(&content);
        reader.setErrorHandler(&content);
        reader.setFeature(XMLUni::fgSAX2CoreValidation, validate);
        if (grammars == Grammars::Orders) {
            buildOrderGrammars(reader.getScanner());
            reader.setFeature(XMLUni::fgTolvarUseCachedGrammarInParse, true);
        }

        // The bytes are read in place; a first parse counts the elements,
        // so that the later ones know where the second half starts.
        MemBufInputSource source(
            reinterpret_cast<const XMLByte*>(bytes.data()), static_cast<unsigned int>(bytes.size()), document);
        source.setCopyBufToStream(false);
        reader.parse(source);
        content.fMarkAt = content.fElements / 2;
        content.fReports = 0;

        std::uint64_t events = 0;
        global.install();
        for (auto _ : state) {
            content.fEvents = 0;
            reader.parse(source);
            events += content.fEvents;
        }
        global.uninstall();
        if (content.fReports)
            state.SkipWithError("the document has errors");
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
        state.counters["events"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
        state.counters["allocs_late"] = static_cast<double>(content.fLateAllocations);
    }
}

BENCHMARK_CAPTURE(BM_SchemaScanner, OrdersSchemaIG, XMLUni::fgIGXMLScanner, "orders.xml", true, Grammars::Orders)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SchemaScanner, OrdersSchemaSG, XMLUni::fgSGXMLScanner, "orders.xml", true, Grammars::Orders)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SchemaScanner, OrdersNotValidatedIG, XMLUni::fgIGXMLScanner, "orders.xml", false, Grammars::None)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SchemaScanner, OrdersNotValidatedDG, XMLUni::fgDGXMLScanner, "orders.xml", false, Grammars::None)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SchemaScanner, OrdersNotValidatedWF, XMLUni::fgWFXMLScanner, "orders.xml", false, Grammars::None)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SchemaScanner, OrdersDTDIG, XMLUni::fgIGXMLScanner, "orders-dtd.xml", true, Grammars::None)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SchemaScanner, OrdersDTDDG, XMLUni::fgDGXMLScanner, "orders-dtd.xml", true, Grammars::None)
    ->Unit(benchmark::kMillisecond);

} // namespace
