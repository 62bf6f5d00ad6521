// Identity constraints and the schema validator's per-value work. A key
// (selector ./item, field @id, of type int) and a key reference to it
// (selector ./ref, field @to) on a root element, driven through start and
// end events as the schema-validating scanners drive them, over 10,000 and
// 100,000 items and as many references: the time per item should not grow
// with the count (hashed value stores). Then SchemaValidator's white-space
// collapse over text with runs of white space, in MB/s, and the blocks one
// attribute validation asks for once warm (none expected). Schema
// validation of whole documents against libxml2 waits for schema loading.
#include <tolvar/framework/XMLAttr.hpp>
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/internal/XMLScanner.hpp>
#include <tolvar/internal/XMLScannerResolver.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RefVectorOf.hpp>
#include <tolvar/util/StringPool.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>
#include <tolvar/validators/common/GrammarResolver.hpp>
#include <tolvar/validators/datatype/DatatypeValidator.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaAttDef.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>
#include <tolvar/validators/schema/SchemaValidator.hpp>
#include <tolvar/validators/schema/identity/IC_Field.hpp>
#include <tolvar/validators/schema/identity/IC_Key.hpp>
#include <tolvar/validators/schema/identity/IC_KeyRef.hpp>
#include <tolvar/validators/schema/identity/IC_Selector.hpp>
#include <tolvar/validators/schema/identity/TolvarXPath.hpp>

#include "BenchSupport.hpp"
#include "support/IdentityEventDriver.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using tolvar::XMLCh;
using tolvar::bench::units;

// The library, a schema-validating scanner with its validator, a grammar
// resolver for the built-in types, and the declarations of the benchmarks.
class Setup {
public:
    Setup()
        : fUris(109)
        , fNames(109)
        , fValidator(new tolvar::SchemaValidator())
        , fScanner(tolvar::XMLScannerResolver::resolveScanner(
              tolvar::XMLUni::fgSGXMLScanner, 0, 0, 0, 0, fValidator.get()))
    {
        fScanner->setURIStringPool(&fUris);
        fScanner->setGrammarResolver(&fResolver);
        fScanner->setValidationScheme(tolvar::XMLScanner::Val_Always);
        fValidator->setResolver(&fResolver);
        fEmptyId = fScanner->getEmptyNamespaceId();

        fItemType = type("id");
        fRefType = type("to");
        fRoot = decl("r", 0);
        fItem = decl("item", fItemType.get());
        fRef = decl("ref", fRefType.get());
        auto* key = new tolvar::IC_Key(units("k").data(), units("r").data());
        fRoot->addIdentityConstraint(key);
        constrain(*key, "./item", "./@id");
        auto* keyref = new tolvar::IC_KeyRef(units("kr").data(), units("r").data(), key);
        fRoot->addIdentityConstraint(keyref);
        constrain(*keyref, "./ref", "./@to");
    }

    tolvar::XMLScanner& scanner() { return *fScanner; }
    tolvar::SchemaValidator& validator() { return *fValidator; }
    tolvar::DatatypeValidator* builtIn(const char* name)
    {
        return fResolver.getDatatypeValidator(units("http://www.w3.org/2001/XMLSchema").data(), units(name).data());
    }
    tolvar::SchemaElementDecl& root() { return *fRoot; }
    tolvar::SchemaElementDecl& item() { return *fItem; }
    tolvar::SchemaElementDecl& ref() { return *fRef; }
    tolvar::SchemaAttDef& idAttribute() { return *fItemType->getAttDef(units("id").data(), fEmptyId); }
    unsigned int emptyId() const { return fEmptyId; }

private:
    // A complex type with one attribute of type int.
    std::unique_ptr<tolvar::ComplexTypeInfo> type(const char* attribute)
    {
        auto info = std::make_unique<tolvar::ComplexTypeInfo>();
        info->setTypeName(units(std::string(",") + attribute + "Holder").data());
        info->setContentType(tolvar::SchemaElementDecl::Empty);
        auto* attDef = new tolvar::SchemaAttDef(units("").data(), units(attribute).data(), fEmptyId,
            tolvar::XMLAttDef::SimpleType, tolvar::XMLAttDef::Required);
        attDef->setDatatypeValidator(builtIn("int"));
        info->addAttDef(attDef);
        return info;
    }
    tolvar::SchemaElementDecl* decl(const char* name, tolvar::ComplexTypeInfo* const info)
    {
        fDecls.push_back(std::make_unique<tolvar::SchemaElementDecl>(units("").data(), units(name).data(),
            static_cast<int>(fEmptyId), tolvar::SchemaElementDecl::Empty));
        fDecls.back()->setComplexTypeInfo(info);
        return fDecls.back().get();
    }
    void constrain(tolvar::IdentityConstraint& ic, const char* selector, const char* field)
    {
        ic.setSelector(new tolvar::IC_Selector(
            new tolvar::TolvarXPath(units(selector).data(), &fNames, 0, fEmptyId, true), &ic));
        ic.addField(
            new tolvar::IC_Field(new tolvar::TolvarXPath(units(field).data(), &fNames, 0, fEmptyId, false), &ic));
    }

    tolvar::bench::Library fLibrary;
    tolvar::XMLStringPool fUris;
    tolvar::XMLStringPool fNames;
    tolvar::GrammarResolver fResolver;
    // The scanner uses the validator, which stays ours.
    std::unique_ptr<tolvar::SchemaValidator> fValidator;
    std::unique_ptr<tolvar::XMLScanner> fScanner;
    unsigned int fEmptyId = 0;
    std::unique_ptr<tolvar::ComplexTypeInfo> fItemType;
    std::unique_ptr<tolvar::ComplexTypeInfo> fRefType;
    std::vector<std::unique_ptr<tolvar::SchemaElementDecl>> fDecls;
    tolvar::SchemaElementDecl* fRoot = nullptr;
    tolvar::SchemaElementDecl* fItem = nullptr;
    tolvar::SchemaElementDecl* fRef = nullptr;
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

// One document: r holding count items, then count references to them.
void BM_IdentityKeyAndKeyref(benchmark::State& state)
{
    Setup& s = setup();
    const int count = static_cast<int>(state.range(0));
    tolvar::test::IdentityEventDriver driver(&s.scanner());
    tolvar::RefVectorOf<tolvar::XMLAttr> attributes(1);
    attributes.addElement(new tolvar::XMLAttr());
    tolvar::XMLAttr& attribute = *attributes.elementAt(0);
    const std::vector<XMLCh> id = units("id");
    const std::vector<XMLCh> to = units("to");
    const std::vector<XMLCh> none = units("");
    XMLCh number[16];
    const int errorsBefore = s.scanner().getErrorCount();
    for (auto _ : state) {
        driver.startDocument();
        driver.startElement(s.root(), attributes, 0);
        attribute.setName(s.emptyId(), id.data(), none.data());
        for (int i = 0; i < count; ++i) {
            tolvar::XMLString::binToText(i, number, 15, 10);
            attribute.setValue(number);
            driver.startElement(s.item(), attributes, 1);
            driver.endElement();
        }
        attribute.setName(s.emptyId(), to.data(), none.data());
        for (int i = 0; i < count; ++i) {
            tolvar::XMLString::binToText((i * 7919) % count, number, 15, 10);
            attribute.setValue(number);
            driver.startElement(s.ref(), attributes, 1);
            driver.endElement();
        }
        driver.endElement();
    }
    if (s.scanner().getErrorCount() != errorsBefore)
        state.SkipWithError("the constraints reported errors");
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IdentityKeyAndKeyref)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// About 1 MB of words with runs of blanks, tabs and line ends between them,
// collapsed in chunks of 4 KB as character content comes.
void BM_NormalizeWhiteSpaceCollapse(benchmark::State& state)
{
    Setup& s = setup();
    std::string text;
    const char* const gaps[] = { " ", "  ", "\t", "\n   ", " \r\n" };
    for (unsigned int i = 0; text.size() < (1u << 20); ++i) {
        text += "word";
        text += std::to_string(i % 97);
        text += gaps[i % 5];
    }
    const std::vector<XMLCh> all = units(text);
    constexpr std::size_t kChunk = 4096;
    std::vector<std::vector<XMLCh>> chunks;
    for (std::size_t at = 0; at < text.size(); at += kChunk)
        chunks.push_back(units(text.substr(at, kChunk)));
    tolvar::DatatypeValidator* const token = s.builtIn("token");
    tolvar::XMLBuffer out(kChunk);
    std::size_t written = 0;
    for (auto _ : state) {
        s.validator().validateElement(&s.item());
        for (const std::vector<XMLCh>& chunk : chunks) {
            s.validator().normalizeWhiteSpace(token, chunk.data(), out);
            written += out.length();
        }
        s.validator().checkContent(&s.item(), 0, 0);
    }
    benchmark::DoNotOptimize(written);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * sizeof(XMLCh)));
}
BENCHMARK(BM_NormalizeWhiteSpaceCollapse)->Unit(benchmark::kMicrosecond);

// One int attribute validated again and again on one element, with the
// blocks asked of the library's manager per validation.
void BM_ValidateAttrValue(benchmark::State& state)
{
    Setup& s = setup();
    tolvar::SchemaAttDef& attDef = s.idAttribute();
    const std::vector<XMLCh> value = units("1234567");
    s.validator().validateElement(&s.item());
    s.validator().validateAttrValue(&attDef, value.data(), false, &s.item());
    tolvar::bench::CountingForwarder counting;
    for (auto _ : state)
        s.validator().validateAttrValue(&attDef, value.data(), false, &s.item());
    state.counters["allocs_per_value"] =
        static_cast<double>(counting.allocations()) / static_cast<double>(state.iterations());
    s.validator().checkContent(&s.item(), 0, 0);
}
BENCHMARK(BM_ValidateAttrValue);

} // namespace
