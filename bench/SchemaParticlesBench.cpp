// Compiling particles and element declarations: one generated schema
// document without attributes, read from memory and compiled per
// iteration, beside libxml2's xmlSchemaParse of the same bytes (its one
// call for reading and compiling a schema from memory).
//
// The document: 2,000 global elements whose anonymous complex types hold
// sequences of 20 particles (19 local elements, some optional or
// repeated, and one reference to a named group), 200 named groups of
// three local elements referenced 10 times each, and a substitution group
// of 500 members under one head. Local element names repeat from type to
// type, as they do in real schemas.
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/TraverseSchema.hpp>

#include "BenchSchema.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace tolvar;
using bench::CountingReporter;

constexpr int kElements = 2000;
constexpr int kParticles = 20;
constexpr int kGroups = 200;
constexpr int kMembers = 500;

const char* const kTypes[] = { "xs:string", "xs:int", "xs:date", "xs:boolean" };

void appendGroup(std::string& text, const int i)
{
    text += "<xs:group name='g" + std::to_string(i) + "'><xs:sequence>";
    for (int j = 0; j < 3; ++j)
        text += "<xs:element name='p" + std::to_string(j) + "' type='" + kTypes[(i + j) % 4] + "'"
            + (j ? " minOccurs='0'" : "") + "/>";
    text += "</xs:sequence></xs:group>\n";
}

void appendElement(std::string& text, const int i)
{
    text += "<xs:element name='e" + std::to_string(i) + "'><xs:complexType><xs:sequence>";
    for (int j = 0; j < kParticles - 1; ++j) {
        text += "<xs:element name='l" + std::to_string(j) + "' type='" + kTypes[j % 4] + "'";
        if (j % 3 == 1)
            text += " minOccurs='0'";
        else if (j % 5 == 2)
            text += " maxOccurs='unbounded'";
        text += "/>";
    }
    text += "<xs:group ref='t:g" + std::to_string(i % kGroups) + "'/>";
    text += "</xs:sequence></xs:complexType></xs:element>\n";
}

const std::string& schemaText()
{
    static const std::string text = [] {
        std::string out = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:particles'"
                          " xmlns:t='urn:particles'>\n";
        for (int i = 0; i < kGroups; ++i)
            appendGroup(out, i);
        for (int i = 0; i < kElements; ++i)
            appendElement(out, i);
        out += "<xs:element name='head' type='xs:string'/>\n";
        for (int i = 0; i < kMembers; ++i)
            out += "<xs:element name='m" + std::to_string(i) + "' substitutionGroup='t:head'/>\n";
        out += "</xs:schema>\n";
        return out;
    }();
    return text;
}

void setCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * (kElements + kGroups + kMembers + 1));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(schemaText().size()));
}

void BM_TolvarCompileParticles(benchmark::State& state)
{
    static bench::Library library;
    bench::SchemaLoader loader;
    const std::vector<XMLCh> url = bench::units("bench.xsd");
    for (auto _ : state) {
        GrammarResolver resolver;
        CountingReporter reporter;
        XSDDOMParser parser;
        DOMElement* const root = bench::readSchema(parser, loader, schemaText());
        SchemaGrammar* const grammar = new SchemaGrammar();
        TraverseSchema traverse(root, &loader.uriPool, grammar, &resolver, loader.scanner.get(), url.data(), nullptr,
            &reporter);
        benchmark::DoNotOptimize(grammar);
        if (reporter.fReports) {
            state.SkipWithError("the generated schema does not compile cleanly");
            break;
        }
    }
    setCounters(state);
}

// The share of reading: the document read into the schema parser's tree.
void BM_TolvarReadParticlesDocument(benchmark::State& state)
{
    static bench::Library library;
    bench::readDocument(state, schemaText());
    setCounters(state);
}

BENCHMARK(BM_TolvarReadParticlesDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TolvarCompileParticles)->Unit(benchmark::kMillisecond);

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
void BM_Libxml2ParticlesSchemaParse(benchmark::State& state)
{
    bench::libxml2SchemaParse(state, schemaText());
    setCounters(state);
}

void BM_Libxml2ReadParticlesDocument(benchmark::State& state)
{
    bench::libxml2ReadDocument(state, schemaText());
    setCounters(state);
}

BENCHMARK(BM_Libxml2ParticlesSchemaParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2ReadParticlesDocument)->Unit(benchmark::kMillisecond);
#endif

} // namespace
