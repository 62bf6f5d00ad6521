// Compiling type definitions: one generated schema document of 5,000 simple
// types (restrictions with facets and a pattern, lists, unions) and 5,000
// complex types (empty, mixed, simple content, complex content derivation
// chains of 10), without attributes or particles, read from memory and
// compiled per iteration, beside libxml2's xmlSchemaParse of the same bytes
// (its one call for reading and compiling a schema from memory).
//
// libxml2 compiles every pattern while it reads the schema; this library
// compiles a pattern when it first checks a value. The third row adds that
// work: the schema compiled, then one value checked by every simple type.
#include <tolvar/util/XMLException.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/TraverseSchema.hpp>

#include "BenchSchema.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace tolvar;
using bench::CountingReporter;

constexpr int kSimpleTypes = 5000;
constexpr int kComplexTypes = 5000;
// Complex types come in groups: empty, mixed, simple content, then a chain
// of ten derivations from the empty one.
constexpr int kComplexGroup = 13;

std::string simpleTypeName(const int i)
{
    return "s" + std::to_string(i);
}

std::string complexTypeName(const int i)
{
    return "c" + std::to_string(i);
}

void appendSimpleType(std::string& text, const int i)
{
    const std::string name = simpleTypeName(i);
    text += "<xs:simpleType name='" + name + "'>";
    switch (i % 4) {
    case 0:
        text += "<xs:restriction base='xs:string'><xs:minLength value='1'/><xs:maxLength value='20'/>"
                "<xs:pattern value='[a-z]+[0-9]*'/></xs:restriction>";
        break;
    case 1:
        text += "<xs:restriction base='xs:int'><xs:minInclusive value='0'/><xs:maxInclusive value='"
            + std::to_string(1000 + i) + "'/><xs:pattern value='[0-9]{1,6}'/></xs:restriction>";
        break;
    case 2:
        text += "<xs:list itemType='t:" + simpleTypeName(i - 2) + "'/>";
        break;
    default:
        text += "<xs:union memberTypes='t:" + simpleTypeName(i - 3) + " t:" + simpleTypeName(i - 2)
            + " xs:date'/>";
        break;
    }
    text += "</xs:simpleType>\n";
}

void appendComplexType(std::string& text, const int i)
{
    const std::string name = complexTypeName(i);
    const int position = i % kComplexGroup;
    const int first = i - position;
    switch (position) {
    case 0:
        text += "<xs:complexType name='" + name + "'/>\n";
        break;
    case 1:
        text += "<xs:complexType name='" + name + "' mixed='true'/>\n";
        break;
    case 2:
        text += "<xs:complexType name='" + name + "'><xs:simpleContent><xs:extension base='t:"
            + simpleTypeName((i * 4) % kSimpleTypes) + "'/></xs:simpleContent></xs:complexType>\n";
        break;
    default: {
        // Derived from the previous link, the first from the empty type.
        const std::string base = complexTypeName(position == 3 ? first : i - 1);
        const char* const method = position % 2 ? "extension" : "restriction";
        text += "<xs:complexType name='" + name + "'><xs:complexContent><xs:" + method + " base='t:" + base
            + "'/></xs:complexContent></xs:complexType>\n";
        break;
    }
    }
}

const std::string& schemaText()
{
    static const std::string text = [] {
        std::string out = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:types'"
                          " xmlns:t='urn:types'>\n";
        for (int i = 0; i < kSimpleTypes; ++i)
            appendSimpleType(out, i);
        for (int i = 0; i < kComplexTypes; ++i)
            appendComplexType(out, i);
        out += "</xs:schema>\n";
        return out;
    }();
    return text;
}

// Reads and compiles the schema; the grammar is the resolver's.
SchemaGrammar* compileTypes(
    bench::SchemaLoader& loader, GrammarResolver& resolver, CountingReporter& reporter)
{
    XSDDOMParser parser;
    DOMElement* const root = bench::readSchema(parser, loader, schemaText());
    SchemaGrammar* const grammar = new SchemaGrammar();
    TraverseSchema traverse(root, &loader.uriPool, grammar, &resolver, loader.scanner.get(),
        std::vector<XMLCh>(bench::units("bench.xsd")).data(), nullptr, &reporter);
    return grammar;
}

void setCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * (kSimpleTypes + kComplexTypes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(schemaText().size()));
}

void BM_TolvarCompileTypes(benchmark::State& state)
{
    static bench::Library library;
    bench::SchemaLoader loader;
    for (auto _ : state) {
        GrammarResolver resolver;
        CountingReporter reporter;
        benchmark::DoNotOptimize(compileTypes(loader, resolver, reporter));
        if (reporter.fReports) {
            state.SkipWithError("the generated schema does not compile cleanly");
            break;
        }
    }
    setCounters(state);
}

// One value each simple type accepts, by the form its name cycles through.
const char* sampleValue(const int i)
{
    switch (i % 4) {
    case 0:
        return "abc1";
    case 1:
        return "12";
    case 2:
        return "ab cd";
    default:
        return "2001-01-01";
    }
}

void BM_TolvarCompileTypesAndCheckOneValueEach(benchmark::State& state)
{
    static bench::Library library;
    bench::SchemaLoader loader;
    std::vector<std::vector<XMLCh>> keys;
    std::vector<std::vector<XMLCh>> values;
    for (int i = 0; i < kSimpleTypes; ++i) {
        keys.push_back(bench::units("urn:types," + simpleTypeName(i)));
        values.push_back(bench::units(sampleValue(i)));
    }
    for (auto _ : state) {
        GrammarResolver resolver;
        CountingReporter reporter;
        SchemaGrammar* const grammar = compileTypes(loader, resolver, reporter);
        DatatypeValidatorFactory* const types = grammar->getDatatypeRegistry();
        for (int i = 0; i < kSimpleTypes; ++i) {
            DatatypeValidator* const validator = types->getDatatypeValidator(keys[i].data());
            try {
                if (validator)
                    validator->validate(values[i].data());
                else
                    ++reporter.fReports;
            } catch (const XMLException&) {
                ++reporter.fReports;
            }
        }
        if (reporter.fReports) {
            state.SkipWithError("a type is missing or refused its value");
            break;
        }
    }
    setCounters(state);
}

// The share of reading: the document read into the schema parser's tree.
void BM_TolvarReadTypesDocument(benchmark::State& state)
{
    static bench::Library library;
    bench::readDocument(state, schemaText());
    setCounters(state);
}

BENCHMARK(BM_TolvarReadTypesDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TolvarCompileTypes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TolvarCompileTypesAndCheckOneValueEach)->Unit(benchmark::kMillisecond);

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
void BM_Libxml2SchemaParse(benchmark::State& state)
{
    bench::libxml2SchemaParse(state, schemaText());
    setCounters(state);
}

void BM_Libxml2ReadTypesDocument(benchmark::State& state)
{
    bench::libxml2ReadDocument(state, schemaText());
    setCounters(state);
}

BENCHMARK(BM_Libxml2SchemaParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Libxml2ReadTypesDocument)->Unit(benchmark::kMillisecond);
#endif

} // namespace
