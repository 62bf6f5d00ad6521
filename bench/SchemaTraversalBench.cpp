// Compiling one generated schema document of 1,000, 10,000 and 100,000
// global components (simple and complex types, elements, attributes,
// attribute groups and groups in turn, each with a little inline content):
// the document read by XSDDOMParser and compiled by TraverseSchema per
// iteration, beside reading it alone; and looking every component up by
// name, last first, through the document's record. Construct traversals not
// yet built count as work done (they check their attributes). The ratio to
// libxml2's schema handling is measured with whole schemas by the schema
// validation benchmarks.
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/schema/SchemaGrammar.hpp>
#include <tolvar/validators/schema/SchemaInfo.hpp>
#include <tolvar/validators/schema/TraverseSchema.hpp>
#include <tolvar/validators/schema/XSDDOMParser.hpp>

#include "BenchSchema.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace tolvar;

// The order is a contract: index i % 6 picks the kind here, the case in schemaText and the entry
// in categories, so a change to one needs the same change in the other two.
const char* const kKinds[] = { "simpleType", "complexType", "element", "attribute", "attributeGroup", "group" };

// Shared by the generator and the lookup benchmark, so the names looked up are the ones written
// into the document.
std::string componentName(const int i)
{
    return "c" + std::to_string(i);
}

// Component i takes its kind from i % 6, and references point only backwards, so they resolve even
// when the last cycle is cut short: 1,000 components end at c999, an attribute, since 999 % 6 is
// 3.
std::string schemaText(const int components)
{
    std::string text = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:bench'"
                       " xmlns:b='urn:bench' elementFormDefault='qualified'>\n";
    for (int i = 0; i < components; ++i) {
        const std::string name = componentName(i);
        switch (i % 6) {
        case 0:
            text += "<xs:simpleType name='" + name + "'><xs:restriction base='xs:string'>"
                    "<xs:maxLength value='8'/></xs:restriction></xs:simpleType>\n";
            break;
        case 1:
            text += "<xs:complexType name='" + name + "'><xs:sequence><xs:element name='a' type='xs:int'/>"
                    "</xs:sequence></xs:complexType>\n";
            break;
        case 2:
            // The type is the complexType one step back: c8 has type b:c7, and 7 % 6 is 1. The b
            // prefix is needed because the components live in the target namespace.
            text += "<xs:element name='" + name + "' type='b:c" + std::to_string(i - 1) + "' nillable='true'/>\n";
            break;
        case 3:
            text += "<xs:attribute name='" + name + "' type='xs:int' default='1'/>\n";
            break;
        case 4:
            // Refers to the global attribute just before it, as c4 does to c3.
            text += "<xs:attributeGroup name='" + name + "'><xs:attribute ref='b:c" + std::to_string(i - 1)
                + "'/></xs:attributeGroup>\n";
            break;
        default:
            // Remainder 5, so three steps back is the element of the same cycle: c5 refers to c2,
            // and c11 to c8.
            text += "<xs:group name='" + name + "'><xs:choice><xs:element ref='b:c" + std::to_string(i - 3)
                + "'/></xs:choice></xs:group>\n";
            break;
        }
    }
    text += "</xs:schema>\n";
    return text;
}

using bench::readSchema;
using Loader = bench::SchemaLoader;

void BM_ReadSchemaDocument(benchmark::State& state)
{
    // Static, so it is set up on the first call only and outlives the loader and parsers declared
    // after it.
    static bench::Library library;
    const std::string text = schemaText(static_cast<int>(state.range(0)));
    Loader loader;
    for (auto _ : state) {
        // A new parser per iteration puts its construction and teardown, with the tree it built,
        // inside the measured time; the text and loader are made once outside it.
        XSDDOMParser parser;
        benchmark::DoNotOptimize(readSchema(parser, loader, text));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_ReadAndCompileSchema(benchmark::State& state)
{
    static bench::Library library;
    const std::string text = schemaText(static_cast<int>(state.range(0)));
    Loader loader;
    for (auto _ : state) {
        XSDDOMParser parser;
        DOMElement* const root = readSchema(parser, loader, text);
        GrammarResolver resolver;
        SchemaGrammar* const grammar = new SchemaGrammar();
        // Constructing the traversal does the compiling; no further call is made on it. The
        // temporary holding the URL lives until the constructor returns. The parser is declared
        // earlier and so outlives the traversal that walks its tree.
        TraverseSchema traverse(root, &loader.uriPool, grammar, &resolver, loader.scanner.get(),
            std::vector<XMLCh>(bench::units("bench.xsd")).data(), nullptr, nullptr);
        benchmark::DoNotOptimize(grammar);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_LookUpEveryComponentLastFirst(benchmark::State& state)
{
    static bench::Library library;
    const int components = static_cast<int>(state.range(0));
    const std::string text = schemaText(components);
    Loader loader;
    XSDDOMParser parser;
    DOMElement* const root = readSchema(parser, loader, text);
    std::vector<std::vector<XMLCh>> names;
    std::vector<std::vector<XMLCh>> kinds;
    for (const char* const kind : kKinds)
        kinds.push_back(bench::units(kind));
    // Parallel to kKinds, entry for entry.
    const unsigned short categories[] = { SchemaInfo::C_SimpleType, SchemaInfo::C_ComplexType, SchemaInfo::C_Element,
        SchemaInfo::C_Attribute, SchemaInfo::C_AttributeGroup, SchemaInfo::C_Group };
    for (int i = 0; i < components; ++i)
        names.push_back(bench::units(componentName(i)));
    for (auto _ : state) {
        // Built anew per iteration, so no lookup profits from what an earlier iteration recorded.
        // Reading the document and converting the names stay outside the timing.
        SchemaInfo info(0, 0, 0, 1, 0, 0, nullptr, nullptr, root);
        // For i = 999 the index is 3, which asks for C_Attribute, "attribute" and "c999".
        for (int i = components - 1; i >= 0; --i)
            benchmark::DoNotOptimize(info.getTopLevelComponent(categories[i % 6], kinds[i % 6].data(), names[i].data()));
    }
    state.SetItemsProcessed(state.iterations() * components);
}

BENCHMARK(BM_ReadSchemaDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Each size comes with its double, so a time that much more than doubles within a pair reveals
// growth worse than linear.
BENCHMARK(BM_ReadAndCompileSchema)->Arg(1000)->Arg(2000)->Arg(10000)->Arg(20000)->Arg(100000)->Arg(200000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpEveryComponentLastFirst)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
