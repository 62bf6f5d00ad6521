// The DOM tree's memory and links: arena requests with and without node
// recycling, and a tree of 1,000,000 nodes (500,000 elements of ten tag
// names under one root, each with a four-character text child) built
// through the document's factory and appendChild, then released. libxml2
// (xmlNewDocNode, xmlNewDocText, xmlAddChild, with a name dictionary as its
// parser uses) and pugixml (append_child, a pcdata child) build the same
// tree beside it. Counters: memory-manager calls and bytes per node for each
// library's own allocator hooks.
//
// The tree the DOM parser builds: 1,000,000 elements, each with three short
// attributes (one of them namespaced) and a text child, 5,000,000 nodes
// counting the attributes, built through the DOM calls (createElement,
// setAttribute, setAttributeNS) and through the parser's (createElementNoCheck,
// createAttribute, setValue, setAttributeNode), beside libxml2 (xmlNewProp,
// xmlNewNsProp) and pugixml (append_attribute). And getElementById over
// 100,000 IDs, beside libxml2's xmlGetID.
//
// Freed memory that glibc gives back to the kernel between rounds costs the
// next round its page faults; run with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=4000000000:glibc.malloc.mmap_threshold=4000000000
// to keep the heap and measure the libraries' own work alone.
//
// The live element lists over that 1,000,000-element tree: a list read front
// to back (item 0 to n-1, then getLength) beside one walk of the same list
// (item 0, then getLength), for "*" and for one of the ten names, with the
// memory-manager calls made while reading; libxml2 and pugixml walk their
// trees for the same elements beside it. And document types of no document
// made per second from 1 and from 8 threads, whose shared store is used
// under one mutex, beside document types that a document makes.
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMDocumentType.hpp>
#include <tolvar/dom/DOMImplementation.hpp>
#include <tolvar/dom/DOMNodeList.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>

#include <benchmark/benchmark.h>

#ifdef TOLVAR_BENCH_HAVE_LIBXML2
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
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
#include <vector>

namespace {

using tolvar::DOMAttr;
using tolvar::DOMDocumentImpl;
using tolvar::DOMElement;
using tolvar::DOMNode;
using tolvar::XMLCh;

constexpr int kElements = 500000;
constexpr int kNodes = 2 * kElements;
constexpr int kNames = 10;
constexpr std::size_t kArenaRequests = 100000;
constexpr int kAttrElements = 1000000;
// An element, its three attributes and its text child.
constexpr int kAttrNodes = 5 * kAttrElements;
constexpr int kIds = 100000;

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
void timeBuild(benchmark::State& state, Counts& counts, TBuild build, TFree free, const int nodes = kNodes)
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
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * nodes));
    state.counters["mm_calls"] = static_cast<double>(seen.calls);
    state.counters["bytes_per_node"] = static_cast<double>(seen.bytes) / nodes;
    state.counters["bytes"] = static_cast<double>(seen.bytes);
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

// ---------------------------------------------------------------------------
//  The tree the DOM parser builds
// ---------------------------------------------------------------------------

struct AttrNames {
    AttrNames()
    {
        for (int i = 0; i < kNames; ++i) {
            const std::string value = "v" + std::to_string(100 + i);
            for (std::size_t j = 0; j <= value.size(); ++j)
                values[i][j] = static_cast<XMLCh>(value.c_str()[j]);
        }
    }
    Names names;
    XMLCh values[kNames][5];
    const XMLCh a[2] = { 'a', 0 };
    const XMLCh b[2] = { 'b', 0 };
    const XMLCh pc[4] = { 'p', ':', 'c', 0 };
    const XMLCh uri[6] = { 'u', 'r', 'n', ':', 'x', 0 };
};

// Through the DOM calls an application makes.
DOMDocumentImpl* buildTolvarAttrTree(CountingManager& mm, const AttrNames& n)
{
    DOMDocumentImpl* const doc = new (&mm) DOMDocumentImpl(&mm);
    DOMElement* const root = doc->createElement(n.names.root);
    doc->appendChild(root);
    for (int i = 0; i < kAttrElements; ++i) {
        DOMElement* const element = doc->createElement(n.names.tags[i % kNames]);
        element->setAttribute(n.a, n.values[i % kNames]);
        element->setAttribute(n.b, n.values[(i + 3) % kNames]);
        element->setAttributeNS(n.uri, n.pc, n.values[(i + 7) % kNames]);
        element->appendChild(doc->createTextNode(n.names.text));
        root->appendChild(element);
    }
    return doc;
}

// Through the calls the DOM parser makes, its scanner having checked the
// element names.
DOMDocumentImpl* buildTolvarParserTree(CountingManager& mm, const AttrNames& n)
{
    DOMDocumentImpl* const doc = new (&mm) DOMDocumentImpl(&mm);
    DOMElement* const root = doc->createElementNoCheck(n.names.root);
    doc->appendChild(root);
    const XMLCh* const attrNames[3] = { n.a, n.b, n.pc };
    for (int i = 0; i < kAttrElements; ++i) {
        DOMElement* const element = doc->createElementNoCheck(n.names.tags[i % kNames]);
        for (int k = 0; k < 3; ++k) {
            DOMAttr* const attr = doc->createAttribute(attrNames[k]);
            attr->setValue(n.values[(i + 3 * k) % kNames]);
            element->setAttributeNode(attr);
        }
        element->appendChild(doc->createTextNode(n.names.text));
        root->appendChild(element);
    }
    return doc;
}

void BM_DOMAttrTreeBuildTolvar(benchmark::State& state)
{
    static Library library;
    const AttrNames names;
    CountingManager mm;
    timeBuild(
        state, mm.counts, [&] { return buildTolvarAttrTree(mm, names); },
        [](DOMDocumentImpl* doc) { doc->release(); }, kAttrNodes);
}
BENCHMARK(BM_DOMAttrTreeBuildTolvar)->Unit(benchmark::kMillisecond);

void BM_DOMAttrTreeBuildTolvarParserCalls(benchmark::State& state)
{
    static Library library;
    const AttrNames names;
    CountingManager mm;
    timeBuild(
        state, mm.counts, [&] { return buildTolvarParserTree(mm, names); },
        [](DOMDocumentImpl* doc) { doc->release(); }, kAttrNodes);
}
BENCHMARK(BM_DOMAttrTreeBuildTolvarParserCalls)->Unit(benchmark::kMillisecond);

// 100,000 elements with an ID each; every ID looked up once a round.
void BM_DOMGetElementByIdTolvar(benchmark::State& state)
{
    static Library library;
    CountingManager mm;
    DOMDocumentImpl* const doc = new (&mm) DOMDocumentImpl(&mm);
    const XMLCh idName[3] = { 'i', 'd', 0 };
    const Names names;
    DOMElement* const root = doc->createElement(names.root);
    doc->appendChild(root);
    std::vector<std::vector<XMLCh>> ids;
    for (int i = 0; i < kIds; ++i) {
        const std::string id = "id" + std::to_string(i * 7919);
        ids.emplace_back(id.begin(), id.end());
        ids.back().push_back(0);
        DOMElement* const element = doc->createElement(names.tags[i % kNames]);
        root->appendChild(element);
        element->setAttribute(idName, ids.back().data());
        element->setIdAttribute(idName);
    }
    std::size_t found = 0;
    for (auto _ : state) {
        for (const std::vector<XMLCh>& id : ids)
            found += doc->getElementById(id.data()) != 0;
    }
    if (found != static_cast<std::size_t>(state.iterations()) * kIds)
        state.SkipWithError("an ID was not found");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kIds));
    doc->release();
}
BENCHMARK(BM_DOMGetElementByIdTolvar)->Unit(benchmark::kMillisecond);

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

xmlDocPtr buildLibxmlAttrTree()
{
    static LibxmlHooks hooks;
    xmlDocPtr const doc = xmlNewDoc(BAD_CAST "1.0");
    doc->dict = xmlDictCreate();
    xmlNodePtr const root = xmlNewDocNode(doc, 0, BAD_CAST "root", 0);
    xmlDocSetRootElement(doc, root);
    xmlNsPtr const ns = xmlNewNs(root, BAD_CAST "urn:x", BAD_CAST "p");
    const xmlChar* tags[kNames];
    std::string values[kNames];
    for (int i = 0; i < kNames; ++i) {
        tags[i] = xmlDictLookup(doc->dict, BAD_CAST("item" + std::to_string(i)).c_str(), -1);
        values[i] = "v" + std::to_string(100 + i);
    }
    const xmlChar* const a = xmlDictLookup(doc->dict, BAD_CAST "a", -1);
    const xmlChar* const b = xmlDictLookup(doc->dict, BAD_CAST "b", -1);
    const xmlChar* const c = xmlDictLookup(doc->dict, BAD_CAST "c", -1);
    for (int i = 0; i < kAttrElements; ++i) {
        xmlNodePtr const element = xmlNewDocNode(doc, 0, tags[i % kNames], 0);
        xmlNewProp(element, a, BAD_CAST values[i % kNames].c_str());
        xmlNewProp(element, b, BAD_CAST values[(i + 3) % kNames].c_str());
        xmlNewNsProp(element, ns, c, BAD_CAST values[(i + 7) % kNames].c_str());
        xmlAddChild(element, xmlNewDocText(doc, BAD_CAST "text"));
        xmlAddChild(root, element);
    }
    return doc;
}

void BM_DOMAttrTreeBuildLibxml2(benchmark::State& state)
{
    timeBuild(state, gLibxml, buildLibxmlAttrTree, xmlFreeDoc, kAttrNodes);
}
BENCHMARK(BM_DOMAttrTreeBuildLibxml2)->Unit(benchmark::kMillisecond);

void BM_DOMGetElementByIdLibxml2(benchmark::State& state)
{
    static LibxmlHooks hooks;
    xmlDocPtr const doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr const root = xmlNewDocNode(doc, 0, BAD_CAST "root", 0);
    xmlDocSetRootElement(doc, root);
    std::vector<std::string> ids;
    for (int i = 0; i < kIds; ++i) {
        ids.push_back("id" + std::to_string(i * 7919));
        xmlNodePtr const element = xmlNewDocNode(doc, 0, BAD_CAST("item" + std::to_string(i % kNames)).c_str(), 0);
        xmlAddChild(root, element);
        xmlAttrPtr const attr = xmlNewProp(element, BAD_CAST "id", BAD_CAST ids.back().c_str());
        xmlAddID(0, doc, BAD_CAST ids.back().c_str(), attr);
    }
    std::size_t found = 0;
    for (auto _ : state) {
        for (const std::string& id : ids) {
            xmlAttrPtr const attr = xmlGetID(doc, BAD_CAST id.c_str());
            found += attr && attr->parent;
        }
    }
    if (found != static_cast<std::size_t>(state.iterations()) * kIds)
        state.SkipWithError("an ID was not found");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kIds));
    xmlFreeDoc(doc);
}
BENCHMARK(BM_DOMGetElementByIdLibxml2)->Unit(benchmark::kMillisecond);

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

pugi::xml_document* buildPugiAttrTree()
{
    static PugiHooks hooks;
    pugi::xml_document* const doc = new pugi::xml_document();
    pugi::xml_node root = doc->append_child("root");
    std::string tags[kNames];
    std::string values[kNames];
    for (int i = 0; i < kNames; ++i) {
        tags[i] = "item" + std::to_string(i);
        values[i] = "v" + std::to_string(100 + i);
    }
    for (int i = 0; i < kAttrElements; ++i) {
        pugi::xml_node element = root.append_child(tags[i % kNames].c_str());
        element.append_attribute("a").set_value(values[i % kNames].c_str());
        element.append_attribute("b").set_value(values[(i + 3) % kNames].c_str());
        element.append_attribute("p:c").set_value(values[(i + 7) % kNames].c_str());
        element.append_child(pugi::node_pcdata).set_value("text");
    }
    return doc;
}

void BM_DOMAttrTreeBuildPugixml(benchmark::State& state)
{
    timeBuild(state, gPugi, buildPugiAttrTree, freePugiTree, kAttrNodes);
}
BENCHMARK(BM_DOMAttrTreeBuildPugixml)->Unit(benchmark::kMillisecond);

#endif

// ---------------------------------------------------------------------------
//  Live element lists and document types
// ---------------------------------------------------------------------------

const XMLCh gStar[] = { '*', 0 };
const XMLCh gItem3[] = { 'i', 't', 'e', 'm', '3', 0 };

// The parser's tree of 1,000,000 elements, made once for the list
// benchmarks.
struct ListTree {
    ListTree() { doc = buildTolvarParserTree(mm, names); }
    ~ListTree() { doc->release(); }
    Library library;
    AttrNames names;
    CountingManager mm;
    DOMDocumentImpl* doc;
};

ListTree& listTree()
{
    static ListTree tree;
    return tree;
}

const XMLCh* listName(const benchmark::State& state)
{
    return state.range(0) ? gItem3 : gStar;
}

// Every member read in order, then the length: one walk in all.
void BM_DOMElementsByTagNameReadTolvar(benchmark::State& state)
{
    ListTree& tree = listTree();
    const tolvar::DOMNodeList* const list = tree.doc->getElementsByTagName(listName(state));
    const unsigned long expected = list->getLength();
    const std::size_t callsBefore = tree.mm.counts.calls;
    unsigned long read = 0;
    for (auto _ : state) {
        unsigned long i = 0;
        while (DOMNode* const node = list->item(i)) {
            benchmark::DoNotOptimize(node);
            ++i;
        }
        if (list->getLength() != i || i != expected)
            state.SkipWithError("the list lost a member");
        read += i;
    }
    state.SetItemsProcessed(static_cast<int64_t>(read));
    state.counters["members"] = static_cast<double>(expected);
    state.counters["mm_calls"] = static_cast<double>(tree.mm.counts.calls - callsBefore);
}
BENCHMARK(BM_DOMElementsByTagNameReadTolvar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One walk: the first member, then the length from there.
void BM_DOMElementsByTagNameOneWalkTolvar(benchmark::State& state)
{
    ListTree& tree = listTree();
    const tolvar::DOMNodeList* const list = tree.doc->getElementsByTagName(listName(state));
    unsigned long read = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list->item(0));
        read += list->getLength();
    }
    state.SetItemsProcessed(static_cast<int64_t>(read));
}
BENCHMARK(BM_DOMElementsByTagNameOneWalkTolvar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Document types of no document, each released again; their strings and
// maps stay in the shared store until Terminate, so the rounds are fixed.
void BM_DOMDocumentTypeNoOwnerTolvar(benchmark::State& state)
{
    static Library library;
    tolvar::DOMImplementation* const impl = tolvar::DOMImplementation::getImplementation();
    const Names names;
    const XMLCh publicId[] = { '-', '/', '/', 'P', '/', '/', 'E', 'N', 0 };
    const XMLCh systemId[] = { 'd', '.', 'd', 't', 'd', 0 };
    int i = 0;
    for (auto _ : state) {
        tolvar::DOMDocumentType* const doctype = impl->createDocumentType(names.tags[i++ % kNames], publicId, systemId);
        benchmark::DoNotOptimize(doctype->getName());
        doctype->release();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DOMDocumentTypeNoOwnerTolvar)->Threads(1)->Threads(8)->Iterations(20000)->UseRealTime();

// The same made by a document of each thread's own, without the guard.
void BM_DOMDocumentTypeOfDocumentTolvar(benchmark::State& state)
{
    static Library library;
    CountingManager mm;
    DOMDocumentImpl* const doc = new (&mm) DOMDocumentImpl(&mm);
    const Names names;
    const XMLCh publicId[] = { '-', '/', '/', 'P', '/', '/', 'E', 'N', 0 };
    const XMLCh systemId[] = { 'd', '.', 'd', 't', 'd', 0 };
    int i = 0;
    for (auto _ : state) {
        tolvar::DOMDocumentType* const doctype = doc->createDocumentType(names.tags[i++ % kNames], publicId, systemId);
        benchmark::DoNotOptimize(doctype->getName());
        doctype->release();
    }
    state.SetItemsProcessed(state.iterations());
    doc->release();
}
BENCHMARK(BM_DOMDocumentTypeOfDocumentTolvar)->Threads(1)->Threads(8)->Iterations(20000)->UseRealTime();

#ifdef TOLVAR_BENCH_HAVE_LIBXML2

// The elements of libxml2's tree in document order, those of the name (or
// all) touched, without recursion.
void BM_DOMElementsByTagNameWalkLibxml2(benchmark::State& state)
{
    static xmlDocPtr const doc = buildLibxmlAttrTree();
    const xmlChar* const name = state.range(0) ? BAD_CAST "item3" : 0;
    const xmlNodePtr top = xmlDocGetRootElement(doc);
    unsigned long read = 0;
    for (auto _ : state) {
        unsigned long found = 0;
        xmlNodePtr node = xmlFirstElementChild(top);
        while (node) {
            if (!name || xmlStrEqual(node->name, name)) {
                benchmark::DoNotOptimize(node);
                ++found;
            }
            if (xmlNodePtr const child = xmlFirstElementChild(node)) {
                node = child;
                continue;
            }
            while (node != top && !xmlNextElementSibling(node))
                node = node->parent;
            node = node == top ? 0 : xmlNextElementSibling(node);
        }
        read += found;
    }
    state.SetItemsProcessed(static_cast<int64_t>(read));
}
BENCHMARK(BM_DOMElementsByTagNameWalkLibxml2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#endif

#ifdef TOLVAR_BENCH_HAVE_PUGIXML

void BM_DOMElementsByTagNameWalkPugixml(benchmark::State& state)
{
    static pugi::xml_document* const doc = buildPugiAttrTree();
    const char* const name = state.range(0) ? "item3" : 0;
    const pugi::xml_node top = doc->first_child();
    unsigned long read = 0;
    for (auto _ : state) {
        unsigned long found = 0;
        pugi::xml_node node = top.first_child();
        while (node) {
            if (node.type() == pugi::node_element && (!name || std::strcmp(node.name(), name) == 0)) {
                benchmark::DoNotOptimize(node);
                ++found;
            }
            if (pugi::xml_node child = node.first_child()) {
                node = child;
                continue;
            }
            while (node != top && !node.next_sibling())
                node = node.parent();
            node = node == top ? pugi::xml_node() : node.next_sibling();
        }
        read += found;
    }
    state.SetItemsProcessed(static_cast<int64_t>(read));
}
BENCHMARK(BM_DOMElementsByTagNameWalkPugixml)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#endif

} // namespace
