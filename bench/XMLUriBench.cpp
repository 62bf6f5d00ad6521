// Parsing, resolving and checking URI references of the kinds that
// documents carry in xml:base and anyURI values.
#include <tolvar/util/XMLUri.hpp>

#include "BenchSupport.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using tolvar::XMLCh;
using tolvar::XMLUri;

using tolvar::bench::Library;
using tolvar::bench::units;

// Times three uses of URI text: building an object from an absolute URI, resolving a relative
// reference against a base, and checking a string without building an object. The texts are
// converted to XMLCh before the timed loops, so the conversion is not measured. This list feeds
// both the parsing and the checking benchmark, so a change here shifts the figures of both.
const char* const kAbsolute[] = {
    "http://www.example.com/schemas/2004/orders/purchase-order.xsd",
    "https://user@data.example.org:8443/api/v2/items?id=42&format=xml#section-3",
    "file:///usr/share/xml/docbook/schema/dtd/4.5/docbookx.dtd",
    "urn:oasis:names:tc:entity:xmlns:xml:catalog",
    "ftp://mirror.example.net/pub/xml/test-suite/xmlconf/ibm/valid/P01/ibm01v01.xml",
};

const char* const kRelative[] = { "../common/types.xsd", "chapter2.xml#intro", "./img/fig-1.svg", "?page=2",
    "/styles/site.css" };

void BM_XMLUriParse(benchmark::State& state)
{
    static Library library;
    std::vector<std::vector<XMLCh>> texts;
    std::size_t bytes = 0;
    for (const char* text : kAbsolute) {
        texts.push_back(units(text));
        bytes += texts.back().size() * sizeof(XMLCh);
    }
    for (auto _ : state) {
        for (const std::vector<XMLCh>& text : texts) {
            // Destroyed at the end of each pass, so the time includes construction and cleanup.
            XMLUri uri(text.data());
            benchmark::DoNotOptimize(uri.getPath());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_XMLUriResolve(benchmark::State& state)
{
    static Library library;
    const std::vector<XMLCh> baseText = units("http://www.example.com/docs/manual/part1/index.xml");
    const XMLUri base(baseText.data());
    std::vector<std::vector<XMLCh>> texts;
    for (const char* text : kRelative)
        texts.push_back(units(text));
    for (auto _ : state) {
        for (const std::vector<XMLCh>& text : texts) {
            XMLUri uri(&base, text.data());
            benchmark::DoNotOptimize(uri.getFullText());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
}

void BM_XMLUriIsURIString(benchmark::State& state)
{
    static Library library;
    // The URIs are joined without separators into one long string, with a single '#' in it.
    std::string joined;
    for (const char* text : kAbsolute)
        joined += text;
    const std::vector<XMLCh> text = units(joined);
    for (auto _ : state)
        benchmark::DoNotOptimize(XMLUri::isURIString(text.data()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * sizeof(XMLCh)));
}

BENCHMARK(BM_XMLUriParse);
BENCHMARK(BM_XMLUriResolve);
BENCHMARK(BM_XMLUriIsURIString);

} // namespace
