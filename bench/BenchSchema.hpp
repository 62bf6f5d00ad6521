// What the schema benchmarks share: a scanner lending its pools and
// settings, as a schema load has, and reading a schema document from
// memory into the tree the schema compiler takes.
#ifndef TOLVAR_BENCH_BENCHSCHEMA_HPP
#define TOLVAR_BENCH_BENCHSCHEMA_HPP

#include <tolvar/dom/DOMDocument.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/framework/MemBufInputSource.hpp>
#include <tolvar/framework/XMLErrorReporter.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/internal/XMLScannerResolver.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/validators/schema/XSDDOMParser.hpp>

#include "BenchSupport.hpp"

#include <benchmark/benchmark.h>

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#endif

#include <memory>
#include <string>
#include <vector>

namespace tolvar::bench {

struct SchemaLoader {
    SchemaLoader()
        : uriPool(109)
        , scanner(
              XMLScannerResolver::resolveScanner(std::vector<XMLCh>(units("IGXMLScanner")).data(), nullptr))
    {
        scanner->setURIStringPool(&uriPool);
    }
    XMLStringPool uriPool;
    std::unique_ptr<XMLScanner> scanner;
};

// Counts the reports of a compilation: the schema must compile cleanly.
class CountingReporter : public XMLErrorReporter {
public:
    void error(const unsigned int, const XMLCh* const, const ErrTypes, const XMLCh* const, const XMLCh* const,
        const XMLCh* const, const int, const int) override
    {
        ++fReports;
    }
    void resetErrors() override { }
    int fReports = 0;
};

// The root of the document, read by the parser, which keeps the tree.
inline DOMElement* readSchema(XSDDOMParser& parser, const SchemaLoader& loader, const std::string& text)
{
    parser.useLoadingScanner(*loader.scanner);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()),
        static_cast<unsigned int>(text.size()), "bench.xsd", false);
    parser.parseSchemaDocument(source);
    return parser.getDocument()->getDocumentElement();
}

// The share of reading: the document read into the schema parser's tree,
// in each iteration.
inline void readDocument(benchmark::State& state, const std::string& text)
{
    SchemaLoader loader;
    for (auto _ : state) {
        XSDDOMParser parser;
        benchmark::DoNotOptimize(readSchema(parser, loader, text));
    }
}

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
// libxml2 reads and compiles the schema text from memory and frees it again
// in each iteration (xmlSchemaNewMemParserCtxt, xmlSchemaParse).
inline void libxml2SchemaParse(benchmark::State& state, const std::string& text)
{
    xmlInitParser();
    for (auto _ : state) {
        xmlSchemaParserCtxtPtr context = xmlSchemaNewMemParserCtxt(text.data(), static_cast<int>(text.size()));
        xmlSchemaPtr schema = xmlSchemaParse(context);
        if (!schema) {
            xmlSchemaFreeParserCtxt(context);
            state.SkipWithError("libxml2 refused the generated schema");
            break;
        }
        benchmark::DoNotOptimize(schema);
        xmlSchemaFree(schema);
        xmlSchemaFreeParserCtxt(context);
    }
}

// The share of reading on libxml2's side: the same bytes into its tree.
inline void libxml2ReadDocument(benchmark::State& state, const std::string& text)
{
    xmlInitParser();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xsd", 0, 0);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
}
#endif

} // namespace tolvar::bench

#endif
