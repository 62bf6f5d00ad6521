// The DOM tree's memory and links: arena requests with and without node
// recycling, and a tree of 1,000,000 nodes (500,000 elements of ten tag
// names under one root, each with a four-character text child) built
// through the document's factory and appendChild, then released. libxml2
// (xmlNewDocNode, xmlNewDocText, xmlAddChild, with a name dictionary as its
// parser uses) and pugixml (append_child, a pcdata child) build the same
// tree beside it. Counters: memory-manager calls and bytes per node for each
// library's own allocator hooks.
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>

#include <benchmark/benchmark.h>

#ifdef TOLVAR_BENCH_HAVE_LIBXML2
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>
#include <libxml/dict.h>
#endif
#ifdef TOLVAR_BENCH_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

using tolvar::DOMDocumentImpl;
using tolvar::DOMElement;
using tolvar::DOMNode;
using tolvar::XMLCh;

constexpr int kElements = 500000;
constexpr int kNodes = 2 * kElements;
constexpr int kNames = 10;
constexpr std::size_t kArenaRequests = 100000;

struct Library {
    Library() { tolvar::XMLPlatformUtils::Initialize(); }
    ~Library() { tolvar::XMLPlatformUtils::Terminate(); }
};

// Memory-manager calls and bytes asked during one build.
struct Counts {
    void add(const std::size_t size)
    {
        ++calls;
        bytes += size;
    }

    std::size_t calls = 0;
    std::size_t bytes = 0;
};

// Counts what it is asked for; blocks come from malloc.
class CountingManager : public tolvar::MemoryManager {
public:
    void* allocate(std::size_t size) override
    {
        counts.add(size);
        void* const p = std::malloc(size);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    void deallocate(void* p) override { std::free(p); }

    Counts counts;
};

struct Names {
    Names()
    {
        for (int i = 0; i < kNames; ++i) {
            const std::string name = "item" + std::to_string(i);
            for (std::size_t j = 0; j <= name.size(); ++j)
                tags[i][j] = static_cast<XMLCh>(name.c_str()[j]);
        }
    }
    XMLCh tags[kNames][8];
    const XMLCh root[5] = { 'r', 'o', 'o', 't', 0 };
    const XMLCh text[5] = { 't', 'e', 'x', 't', 0 };
};

// Times build() of each round (free() untimed) and reports the memory asked
// of counts while it ran.
template <class TBuild, class TFree>
void timeBuild(benchmark::State& state, Counts& counts, TBuild build, TFree free)
{
    Counts seen;
    for (auto _ : state) {
        counts = Counts();
        auto tree = build();
        state.PauseTiming();
        seen = counts;
        free(tree);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kNodes));
    state.counters["mm_calls"] = static_cast<double>(seen.calls);
    state.counters["bytes_per_node"] = static_cast<double>(seen.bytes) / kNodes;
}

// Times free() of each round, the build untimed.
template <class TBuild, class TFree>
void timeRelease(benchmark::State& state, TBuild build, TFree free)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = build();
        state.ResumeTiming();
        free(tree);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kNodes));
}

// ---------------------------------------------------------------------------
//  The arena
// ---------------------------------------------------------------------------

void BM_DOMArenaAllocate(benchmark::State& state)
{
    static Library library;
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    CountingManager mm;
    for (auto _ : state) {
        DOMDocumentImpl* const doc = new (&mm) DOMDocumentImpl(&mm);
        for (std::size_t i = 0; i < kArenaRequests; ++i)
            benchmark::DoNotOptimize(doc->allocate(size));
        state.PauseTiming();
        doc->release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kArenaRequests));
}
BENCHMARK(BM_DOMArenaAllocate)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

// A node's memory taken and parked again: after the first round every
// request is served by the recycling stack.
void BM_DOMArenaRecycle(benchmark::State& state)
{
    static Library library;
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    CountingManager mm;
    DOMDocumentImpl* const doc = new (&mm) DOMDocumentImpl(&mm);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kArenaRequests; ++i) {
            void* const memory = doc->allocate(size, DOMDocumentImpl::KIND_TEXT);
            benchmark::DoNotOptimize(memory);
            doc->release(static_cast<DOMNode*>(memory), DOMDocumentImpl::KIND_TEXT);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kArenaRequests));
    doc->release();
}
BENCHMARK(BM_DOMArenaRecycle)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
//  A tree of a million nodes
// ---------------------------------------------------------------------------

DOMDocumentImpl* buildTolvarTree(CountingManager& mm, const Names& names)
{
    DOMDocumentImpl* const doc = new (&mm) DOMDocumentImpl(&mm);
    DOMElement* const root = doc->createElement(names.root);
    doc->appendChild(root);
    for (int i = 0; i < kElements; ++i) {
        DOMElement* const element = doc->createElement(names.tags[i % kNames]);
        element->appendChild(doc->createTextNode(names.text));
        root->appendChild(element);
    }
    return doc;
}

void BM_DOMTreeBuildTolvar(benchmark::State& state)
{
    static Library library;
    const Names names;
    CountingManager mm;
    timeBuild(state, mm.counts, [&] { return buildTolvarTree(mm, names); }, [](DOMDocumentImpl* doc) { doc->release(); });
}
BENCHMARK(BM_DOMTreeBuildTolvar)->Unit(benchmark::kMillisecond);

void BM_DOMTreeReleaseTolvar(benchmark::State& state)
{
    static Library library;
    const Names names;
    CountingManager mm;
    timeRelease(state, [&] { return buildTolvarTree(mm, names); }, [](DOMDocumentImpl* doc) { doc->release(); });
}
BENCHMARK(BM_DOMTreeReleaseTolvar)->Unit(benchmark::kMillisecond);

#ifdef TOLVAR_BENCH_HAVE_LIBXML2

Counts gLibxml;

void* countMalloc(size_t size)
{
    gLibxml.add(size);
    return std::malloc(size);
}

void* countRealloc(void* p, size_t size)
{
    gLibxml.add(size);
    return std::realloc(p, size);
}

char* countStrdup(const char* s)
{
    const std::size_t size = std::strlen(s) + 1;
    char* const copy = static_cast<char*>(countMalloc(size));
    if (copy)
        std::memcpy(copy, s, size);
    return copy;
}

// The hooks wrap malloc, so memory libxml2 took before them frees as well.
struct LibxmlHooks {
    LibxmlHooks()
    {
        xmlMemSetup(std::free, countMalloc, countRealloc, countStrdup);
        xmlInitParser();
    }
};

xmlDocPtr buildLibxmlTree()
{
    static LibxmlHooks hooks;
    xmlDocPtr const doc = xmlNewDoc(BAD_CAST "1.0");
    doc->dict = xmlDictCreate();
    xmlNodePtr const root = xmlNewDocNode(doc, 0, BAD_CAST "root", 0);
    xmlDocSetRootElement(doc, root);
    const xmlChar* tags[kNames];
    for (int i = 0; i < kNames; ++i)
        tags[i] = xmlDictLookup(doc->dict, BAD_CAST("item" + std::to_string(i)).c_str(), -1);
    for (int i = 0; i < kElements; ++i) {
        xmlNodePtr const element = xmlNewDocNode(doc, 0, tags[i % kNames], 0);
        xmlAddChild(element, xmlNewDocText(doc, BAD_CAST "text"));
        xmlAddChild(root, element);
    }
    return doc;
}

void BM_DOMTreeBuildLibxml2(benchmark::State& state)
{
    timeBuild(state, gLibxml, buildLibxmlTree, xmlFreeDoc);
}
BENCHMARK(BM_DOMTreeBuildLibxml2)->Unit(benchmark::kMillisecond);

void BM_DOMTreeReleaseLibxml2(benchmark::State& state)
{
    timeRelease(state, buildLibxmlTree, xmlFreeDoc);
}
BENCHMARK(BM_DOMTreeReleaseLibxml2)->Unit(benchmark::kMillisecond);

#endif

#ifdef TOLVAR_BENCH_HAVE_PUGIXML

Counts gPugi;

void* pugiAllocate(size_t size)
{
    gPugi.add(size);
    return std::malloc(size);
}

struct PugiHooks {
    PugiHooks() { pugi::set_memory_management_functions(pugiAllocate, std::free); }
};

pugi::xml_document* buildPugiTree()
{
    static PugiHooks hooks;
    pugi::xml_document* const doc = new pugi::xml_document();
    pugi::xml_node root = doc->append_child("root");
    std::string tags[kNames];
    for (int i = 0; i < kNames; ++i)
        tags[i] = "item" + std::to_string(i);
    for (int i = 0; i < kElements; ++i) {
        pugi::xml_node element = root.append_child(tags[i % kNames].c_str());
        element.append_child(pugi::node_pcdata).set_value("text");
    }
    return doc;
}

void freePugiTree(pugi::xml_document* doc)
{
    delete doc;
}

void BM_DOMTreeBuildPugixml(benchmark::State& state)
{
    timeBuild(state, gPugi, buildPugiTree, freePugiTree);
}
BENCHMARK(BM_DOMTreeBuildPugixml)->Unit(benchmark::kMillisecond);

void BM_DOMTreeReleasePugixml(benchmark::State& state)
{
    timeRelease(state, buildPugiTree, freePugiTree);
}
BENCHMARK(BM_DOMTreeReleasePugixml)->Unit(benchmark::kMillisecond);

#endif

} // namespace
