// Schema content models: the time a complex type takes to make its model
// from the traversal's tree (bounds on the nodes) for types of 10, 100 and
// 1,000 particles, and children checked per second, with what a check
// allocates, against a sequence of ten elements each with bounds (0, 5)
// and against one element with maxOccurs 1,000,000, which stays one
// counted position. The DTD rows of ContentModelBench
// (--benchmark_filter=ContentModel) are the figures to read these beside.
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/XMLContentModel.hpp>
#include <tolvar/validators/schema/ComplexTypeInfo.hpp>
#include <tolvar/validators/schema/SchemaElementDecl.hpp>

#include "BenchSupport.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

using tolvar::ComplexTypeInfo;
using tolvar::ContentSpecNode;
using tolvar::QName;
using tolvar::XMLCh;

using tolvar::bench::CountingManager;
using tolvar::bench::Library;
using tolvar::bench::units;

const unsigned int kUri = 5;

ContentSpecNode* leaf(const std::string& name, const int minOccurs, const int maxOccurs, tolvar::MemoryManager* manager)
{
    const std::vector<XMLCh> empty = units("");
    const std::vector<XMLCh> local = units(name);
    QName qname(empty.data(), local.data(), kUri, manager);
    ContentSpecNode* const node = new (manager) ContentSpecNode(&qname, manager);
    node->setMinOccurs(minOccurs);
    node->setMaxOccurs(maxOccurs);
    return node;
}

// Particles p1 ... pn as the traversal builds them: ((p1, p2), p3) ...
ContentSpecNode* leftLeaning(const ContentSpecNode::NodeTypes type, const std::vector<ContentSpecNode*>& items,
    tolvar::MemoryManager* manager)
{
    ContentSpecNode* tree = items[0];
    if (items.size() == 1)
        return new (manager) ContentSpecNode(type, tree, 0, true, true, manager);
    for (std::size_t index = 1; index < items.size(); ++index)
        tree = new (manager) ContentSpecNode(type, tree, items[index], true, true, manager);
    return tree;
}

// A content model of `particles` particles in one sequence, in runs of a
// plain element, an optional one, a repeated choice of two and one of
// bounds (0, 3).
ContentSpecNode* schemaTree(const int particles, tolvar::MemoryManager* manager)
{
    std::vector<ContentSpecNode*> items;
    for (int made = 0; made < particles;) {
        const std::string base = "n" + std::to_string(made);
        if (particles - made < 5) {
            items.push_back(leaf(base, 1, 1, manager));
            ++made;
            continue;
        }
        items.push_back(leaf(base + "a", 1, 1, manager));
        items.push_back(leaf(base + "b", 0, 1, manager));
        ContentSpecNode* const choice = leftLeaning(
            ContentSpecNode::Choice, { leaf(base + "c", 1, 1, manager), leaf(base + "d", 1, 1, manager) }, manager);
        choice->setMinOccurs(0);
        choice->setMaxOccurs(-1);
        items.push_back(choice);
        items.push_back(leaf(base + "e", 0, 3, manager));
        made += 5;
    }
    return leftLeaning(ContentSpecNode::Sequence, items, manager);
}

void BM_SchemaModel_MakeContentModel(benchmark::State& state)
{
    Library library;
    const int particles = static_cast<int>(state.range(0));
    std::unique_ptr<ContentSpecNode> tree(schemaTree(particles, tolvar::XMLPlatformUtils::fgMemoryManager));
    for (auto _ : state) {
        // Only the making of the model is timed: not the copy of the tree
        // that the type takes over, nor the deletion of the type.
        state.PauseTiming();
        auto type = std::make_unique<ComplexTypeInfo>();
        type->setContentType(tolvar::SchemaElementDecl::Children);
        type->setContentSpec(new ContentSpecNode(*tree));
        state.ResumeTiming();
        benchmark::DoNotOptimize(type->getContentModel());
        state.PauseTiming();
        type.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(particles) + " particles");
}
BENCHMARK(BM_SchemaModel_MakeContentModel)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The children an element ends with, named once each.
struct ChildNames {
    ChildNames() = default;
    ChildNames(const ChildNames&) = delete;
    ~ChildNames()
    {
        for (QName* name : owned)
            delete name;
    }
    QName* add(const std::string& local)
    {
        const std::vector<XMLCh> empty = units("");
        const std::vector<XMLCh> text = units(local);
        owned.push_back(new QName(empty.data(), text.data(), kUri));
        owned.back()->getRawName();
        return owned.back();
    }
    std::vector<QName*> owned;
    std::vector<QName*> children;
};

void checkChildren(benchmark::State& state, tolvar::XMLContentModel& model, ChildNames& names, CountingManager& manager)
{
    const std::size_t before = manager.allocations();
    for (auto _ : state) {
        const int result = model.validateContent(names.children.data(), static_cast<unsigned int>(names.children.size()), 0);
        benchmark::DoNotOptimize(result);
        if (result != -1)
            state.SkipWithError("the children do not fit");
    }
    state.SetItemsProcessed(static_cast<long>(state.iterations() * names.children.size()));
    state.counters["allocs/check"] = benchmark::Counter(
        static_cast<double>(manager.allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_SchemaModel_SequenceOf10Bounded0To5(benchmark::State& state)
{
    Library library;
    CountingManager manager;
    std::vector<ContentSpecNode*> items;
    ChildNames names;
    for (int index = 0; index < 10; ++index) {
        const std::string name = "item" + std::to_string(index);
        items.push_back(leaf(name, 0, 5, &manager));
        QName* const child = names.add(name);
        for (int repeat = 0; repeat < 1 + index % 5; ++repeat)
            names.children.push_back(child);
    }
    ComplexTypeInfo type(&manager);
    type.setContentType(tolvar::SchemaElementDecl::Children);
    type.setContentSpec(leftLeaning(ContentSpecNode::Sequence, items, &manager));
    tolvar::XMLContentModel* const model = type.getContentModel();
    checkChildren(state, *model, names, manager);
    state.SetLabel(std::to_string(names.children.size()) + " children");
}
BENCHMARK(BM_SchemaModel_SequenceOf10Bounded0To5);

void BM_SchemaModel_OneElementMaxOccursMillion(benchmark::State& state)
{
    Library library;
    CountingManager manager;
    ComplexTypeInfo type(&manager);
    type.setContentType(tolvar::SchemaElementDecl::Children);
    type.setContentSpec(leftLeaning(ContentSpecNode::Sequence, { leaf("item", 0, 1000000, &manager) }, &manager));
    tolvar::XMLContentModel* const model = type.getContentModel();
    ChildNames names;
    names.children.assign(1000000, names.add("item"));
    checkChildren(state, *model, names, manager);
}
BENCHMARK(BM_SchemaModel_OneElementMaxOccursMillion)->Unit(benchmark::kMillisecond);

void BM_SchemaModel_MakeMaxOccursMillion(benchmark::State& state)
{
    Library library;
    for (auto _ : state) {
        ComplexTypeInfo type;
        type.setContentType(tolvar::SchemaElementDecl::Children);
        type.setContentSpec(leftLeaning(ContentSpecNode::Sequence,
            { leaf("item", 0, 1000000, tolvar::XMLPlatformUtils::fgMemoryManager) },
            tolvar::XMLPlatformUtils::fgMemoryManager));
        benchmark::DoNotOptimize(type.getContentModel());
    }
}
BENCHMARK(BM_SchemaModel_MakeMaxOccursMillion)->Unit(benchmark::kMicrosecond);

} // namespace
