// Traversal and range upkeep. A document-order walk of a 1,000,000-node
// tree (fan-out 10: 100,000 elements, the last level 900,000 text nodes) by
// a node iterator and by a tree walker (everything shown, no filter),
// beside a plain recursive getFirstChild/getNextSibling walk of the same
// tree; the memory-manager calls made during each walk are counted. Then
// the cost of keeping live ranges in place: text edits (insertData,
// deleteData, splitText, setNodeValue in turn) and child insertions and
// removals over 1,000 text nodes, with 0, 10 and 100 live ranges whose
// boundaries sit in those text nodes, for 10,000 and 20,000 edits.
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNodeFilter.hpp>
#include <tolvar/dom/DOMNodeIterator.hpp>
#include <tolvar/dom/DOMRange.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/DOMTreeWalker.hpp>
#include <tolvar/dom/impl/DOMDocumentImpl.hpp>
#include <tolvar/util/MemoryManager.hpp>

#include "BenchSupport.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {

using tolvar::DOMDocumentImpl;
using tolvar::DOMNode;
using tolvar::DOMText;
using tolvar::XMLCh;

constexpr int kTreeNodes = 1000000;
constexpr int kFanOut = 10;
constexpr int kTextNodes = 1000;

// Counts the calls it gets; blocks come from malloc.
class CountingManager : public tolvar::MemoryManager {
public:
    void* allocate(std::size_t size) override
    {
        ++calls;
        void* const p = std::malloc(size);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    void deallocate(void* p) override { std::free(p); }

    std::size_t calls = 0;
};

// The tree, built once for the whole run: node i is the child of node
// (i - 1) / kFanOut, in order; nodes without children are text.
struct Tree {
    Tree()
    {
        static tolvar::bench::Library library;
        doc = new (&mm) DOMDocumentImpl(&mm);
        const std::vector<XMLCh> name = tolvar::bench::units("e");
        const std::vector<XMLCh> text = tolvar::bench::units("t");
        std::vector<DOMNode*> nodes;
        nodes.reserve(kTreeNodes);
        const int parents = (kTreeNodes - 2) / kFanOut + 1;
        for (int i = 0; i < kTreeNodes; ++i) {
            DOMNode* const node = i < parents ? static_cast<DOMNode*>(doc->createElement(name.data()))
                                              : static_cast<DOMNode*>(doc->createTextNode(text.data()));
            if (i == 0)
                doc->appendChild(node);
            else
                nodes[(i - 1) / kFanOut]->appendChild(node);
            nodes.push_back(node);
        }
        root = nodes.front();
    }

    CountingManager mm;
    DOMDocumentImpl* doc = nullptr;
    DOMNode* root = nullptr;
};

Tree& tree()
{
    static Tree shared;
    return shared;
}

long visit(const DOMNode* node)
{
    long count = 1;
    for (const DOMNode* child = node->getFirstChild(); child; child = child->getNextSibling())
        count += visit(child);
    return count;
}

template <class TWalk>
void timeWalk(benchmark::State& state, TWalk walk)
{
    Tree& t = tree();
    std::size_t calls = 0;
    for (auto _ : state) {
        const std::size_t before = t.mm.calls;
        const long count = walk(t);
        calls = t.mm.calls - before;
        if (count != kTreeNodes)
            state.SkipWithError("the walk missed nodes");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTreeNodes));
    state.counters["ns_per_node"]
        = benchmark::Counter(static_cast<double>(state.iterations() * kTreeNodes),
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
    state.counters["mm_calls"] = static_cast<double>(calls);
}

void BM_DOMWalkRecursive(benchmark::State& state)
{
    timeWalk(state, [](Tree& t) { return visit(t.root); });
}
BENCHMARK(BM_DOMWalkRecursive)->Unit(benchmark::kMillisecond);

void BM_DOMWalkNodeIterator(benchmark::State& state)
{
    timeWalk(state, [](Tree& t) {
        tolvar::DOMNodeIterator* const it
            = t.doc->createNodeIterator(t.root, tolvar::DOMNodeFilter::SHOW_ALL, nullptr, false);
        long count = 0;
        while (DOMNode* const node = it->nextNode()) {
            benchmark::DoNotOptimize(node);
            ++count;
        }
        it->detach();
        return count;
    });
}
BENCHMARK(BM_DOMWalkNodeIterator)->Unit(benchmark::kMillisecond);

void BM_DOMWalkTreeWalker(benchmark::State& state)
{
    timeWalk(state, [](Tree& t) {
        tolvar::DOMTreeWalker* const walker
            = t.doc->createTreeWalker(t.root, tolvar::DOMNodeFilter::SHOW_ALL, nullptr, false);
        long count = 1;
        while (DOMNode* const node = walker->nextNode()) {
            benchmark::DoNotOptimize(node);
            ++count;
        }
        return count;
    });
}
BENCHMARK(BM_DOMWalkTreeWalker)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
//  Range upkeep
// ---------------------------------------------------------------------------

// A parent of kTextNodes four-character text nodes, with the given number
// of ranges spread over them.
struct EditScene {
    explicit EditScene(const int rangeCount)
    {
        static tolvar::bench::Library library;
        doc = new DOMDocumentImpl();
        parent = doc->createElement(tolvar::bench::units("p").data());
        doc->appendChild(parent);
        for (int i = 0; i < kTextNodes; ++i) {
            texts.push_back(doc->createTextNode(abcd.data()));
            parent->appendChild(texts.back());
        }
        for (int i = 0; i < rangeCount; ++i) {
            tolvar::DOMRange* const range = doc->createRange();
            const int first = (i * 97) % (kTextNodes - 10);
            range->setStart(texts[first], 1);
            range->setEnd(texts[first + 7], 3);
        }
        spare = doc->createTextNode(abcd.data());
    }
    ~EditScene() { doc->release(); }

    const std::vector<XMLCh> abcd = tolvar::bench::units("abcd");
    const std::vector<XMLCh> xy = tolvar::bench::units("xy");
    DOMDocumentImpl* doc = nullptr;
    DOMNode* parent = nullptr;
    DOMText* spare = nullptr;
    std::vector<DOMText*> texts;
};

template <class TEdit>
void timeEdits(benchmark::State& state, TEdit edit)
{
    const long edits = state.range(0);
    EditScene scene(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        for (long i = 0; i < edits; ++i)
            edit(scene, i);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * edits));
    state.counters["ns_per_edit"]
        = benchmark::Counter(static_cast<double>(state.iterations() * edits),
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}

// Each text node in turn gets the four edits; setNodeValue puts its data
// back, the split-off rest stays behind it.
void BM_DOMRangeTextEdits(benchmark::State& state)
{
    timeEdits(state, [](EditScene& scene, const long i) {
        DOMText* const text = scene.texts[static_cast<std::size_t>((i / 4) % kTextNodes)];
        switch (i % 4) {
        case 0:
            text->insertData(1, scene.xy.data());
            break;
        case 1:
            text->deleteData(1, 2);
            break;
        case 2:
            text->splitText(1);
            break;
        default:
            text->setNodeValue(scene.abcd.data());
            break;
        }
    });
}
BENCHMARK(BM_DOMRangeTextEdits)
    ->ArgsProduct({ { 10000, 20000 }, { 0, 10, 100 } })
    ->ArgNames({ "edits", "ranges" })
    ->Unit(benchmark::kMicrosecond);

// One node inserted before a text node and removed again, each an edit.
void BM_DOMRangeChildEdits(benchmark::State& state)
{
    timeEdits(state, [](EditScene& scene, const long i) {
        DOMText* const reference = scene.texts[static_cast<std::size_t>((i / 2 * 37) % kTextNodes)];
        if (i % 2 == 0)
            scene.parent->insertBefore(scene.spare, reference);
        else
            scene.parent->removeChild(scene.spare);
    });
}
BENCHMARK(BM_DOMRangeChildEdits)
    ->ArgsProduct({ { 10000, 20000 }, { 0, 10, 100 } })
    ->ArgNames({ "edits", "ranges" })
    ->Unit(benchmark::kMicrosecond);

} // namespace
