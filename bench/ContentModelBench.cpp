// Content models: children checked per second by validateContent for a
// DTD sequence of ten names, (a|b|...|t)* over a hundred children, the
// mixed model (#PCDATA|a|...|t)* and a namespace model with a wildcard;
// a counted position (one element of at most 1,000,000 occurrences) beside
// the plain unbounded one, and ten counted particles of up to five beside
// the same written out as copies; what a check allocates; the time to
// compile trees of 10, 100 and 1,000 leaves into an automaton; and the
// time and peak memory of compiling the counted position and long
// sequences of one name. libxml2's automata, which its DTD validation
// steps through, check the first two shapes beside ours.
#include <tolvar/util/MemoryManager.hpp>
#include <tolvar/util/PlatformUtils.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/DFAContentModel.hpp>
#include <tolvar/validators/common/MixedContentModel.hpp>

#include "BenchSupport.hpp"
#include "support/LimitedMemoryManager.hpp"

#include <benchmark/benchmark.h>

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)
// The regular-expression header first: the automata header needs its types.
#include <libxml/xmlregexp.h>
#include <libxml/xmlautomata.h>
#endif

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using tolvar::ContentSpecNode;
using tolvar::QName;
using tolvar::XMLCh;

// Shared by the leaf in the mixed model and the children that stand for character data; both sides
// must carry the same id, since that is how a child is matched to that leaf.
const unsigned int kPCDataId = 0xFFFFFFFF;

using tolvar::bench::CountingManager;
using tolvar::bench::Library;
using tolvar::bench::units;

// The node comes from the given manager through placement new, and the caller owns it until a
// parent node or a unique_ptr takes it. The text and the QName are locals that are gone on return,
// so the node has to be built through a constructor that does not keep the pointer it is passed.
ContentSpecNode* leaf(const std::string& raw, const unsigned int uri, tolvar::MemoryManager* manager)
{
    const std::vector<XMLCh> text = units(raw);
    QName name(text.data(), uri, manager);
    return new (manager) ContentSpecNode(&name, manager);
}

// Starts as an ordinary leaf without a name and is then retyped. The uri stays on the node, and
// for an "any other" type it is the namespace the wildcard leaves out.
ContentSpecNode* wildcard(const ContentSpecNode::NodeTypes type, const unsigned int uri, tolvar::MemoryManager* manager)
{
    ContentSpecNode* const node = leaf("", uri, manager);
    node->setType(type);
    return node;
}

// A group of the items, chained to the right as the DTD scanner builds it.
ContentSpecNode* group(const ContentSpecNode::NodeTypes type, std::vector<ContentSpecNode*> items,
    tolvar::MemoryManager* manager)
{
    // Folds from the right: for a, b, c the tree starts as c, becomes (b, c) and ends as (a, (b,
    // c)). A single item comes back bare, with no group node around it. The list must hold at
    // least one item, because back() of an empty vector is undefined.
    ContentSpecNode* tree = items.back();
    // The index is unsigned, so the test compares before it decrements: the body last runs with 0
    // and the loop ends without using a wrapped value.
    for (std::size_t index = items.size() - 1; index-- > 0;)
        tree = new (manager) ContentSpecNode(type, items[index], tree, true, true, manager);
    return tree;
}

ContentSpecNode* unary(const ContentSpecNode::NodeTypes type, ContentSpecNode* child, tolvar::MemoryManager* manager)
{
    // The second child is null, as a repetition has one operand. Callers hold just the root of a
    // finished tree in a unique_ptr, so here and in group() the true flags leave the children to
    // their parent.
    return new (manager) ContentSpecNode(type, child, 0, true, true, manager);
}

// Counts up from 'a', so 10 gives a to j and 20 gives a to t. Above 26 the results would no longer
// be letters.
std::vector<std::string> letters(const std::size_t count)
{
    std::vector<std::string> out;
    for (std::size_t index = 0; index < count; ++index)
        out.push_back(std::string(1, static_cast<char>('a' + index)));
    return out;
}

// The children an element ends with: names made once, raw names built.
struct ChildNames {
    ChildNames() = default;
    // The struct deletes the names it points to, so a copy would delete them a second time.
    ChildNames(const ChildNames&) = delete;
    ~ChildNames()
    {
        for (QName* name : names)
            delete name;
    }
    void add(const std::string& raw, const unsigned int uri)
    {
        const std::vector<XMLCh> text = units(raw);
        // Made without the benchmark's counting manager, so the children do not show up in the
        // allocations reported for the model.
        names.push_back(new QName(text.data(), uri));
        // Asked for now and the result dropped, so that whatever the first request has to build is
        // done before the timed loop starts.
        names.back()->getRawName();
    }
    std::vector<QName*> names;
};

// A template, so that the DFA and the mixed model run through the same loop. The model must be
// complete on entry: the allocation count is taken here first, which leaves the cost of building
// it out of the result.
template <class TModel>
void checkChildren(benchmark::State& state, TModel& model, ChildNames& children, CountingManager& manager)
{
    const std::size_t before = manager.allocations();
    for (auto _ : state) {
        const int result =
            model.validateContent(children.names.data(), static_cast<unsigned int>(children.names.size()), 0);
        benchmark::DoNotOptimize(result);
        // A result of -1 is the one taken as a fit. The check keeps a wrongly built tree or child
        // list from being timed as if it were a valid document.
        if (result != -1)
            state.SkipWithError("the children do not fit");
    }
    // Items are children, not checks: a run over 100 children counts 100 items per iteration. The
    // allocation counter below is divided by the iterations alone, so it stays per check.
    state.SetItemsProcessed(static_cast<long>(state.iterations() * children.names.size()));
    state.counters["allocs/check"] = benchmark::Counter(
        static_cast<double>(manager.allocations() - before) / static_cast<double>(state.iterations()));
}

void BM_ContentModel_DtdSequenceOf10(benchmark::State& state)
{
    Library library;
    CountingManager manager;
    std::vector<ContentSpecNode*> items;
    ChildNames children;
    for (const std::string& name : letters(10)) {
        items.push_back(leaf("item-" + name, 0, &manager));
        children.add("item-" + name, 0);
    }
    // The order of the locals matters. They are destroyed in reverse, so the model goes before the
    // tree it was built from, the tree before the manager its nodes came from, and the library
    // stops last. The other benchmarks here keep the same order.
    std::unique_ptr<ContentSpecNode> tree(group(ContentSpecNode::Sequence, items, &manager));
    tolvar::DFAContentModel model(true, tree.get(), &manager);
    checkChildren(state, model, children, manager);
}
BENCHMARK(BM_ContentModel_DtdSequenceOf10);

void BM_ContentModel_DtdChoiceStar20With100Children(benchmark::State& state)
{
    Library library;
    CountingManager manager;
    std::vector<ContentSpecNode*> items;
    for (const std::string& name : letters(20))
        items.push_back(leaf(name, 0, &manager));
    std::unique_ptr<ContentSpecNode> tree(
        unary(ContentSpecNode::ZeroOrMore, group(ContentSpecNode::Choice, items, &manager), &manager));
    tolvar::DFAContentModel model(true, tree.get(), &manager);
    ChildNames children;
    // 7 and 20 share no factor, so the walk a, h, o, b, i and so on visits all twenty names before
    // it repeats, and a hundred children use each name five times. Neighbouring children always
    // differ.
    for (int index = 0; index < 100; ++index)
        children.add(std::string(1, static_cast<char>('a' + (index * 7) % 20)), 0);
    checkChildren(state, model, children, manager);
}
BENCHMARK(BM_ContentModel_DtdChoiceStar20With100Children);

void BM_ContentModel_MixedOf20With100Children(benchmark::State& state)
{
    Library library;
    CountingManager manager;
    const std::vector<XMLCh> empty = units("");
    std::vector<ContentSpecNode*> items;
    // Built by hand instead of with leaf(): the name is given in two parts and allocated from the
    // manager, and nothing here keeps a pointer to it, so the node has to take it over.
    items.push_back(new (&manager) ContentSpecNode(new (&manager) QName(empty.data(), empty.data(), kPCDataId, &manager),
        false, &manager));
    for (const std::string& name : letters(20))
        items.push_back(leaf(name, 0, &manager));
    std::unique_ptr<ContentSpecNode> tree(
        unary(ContentSpecNode::ZeroOrMore, group(ContentSpecNode::Choice, items, &manager), &manager));
    tolvar::MixedContentModel model(true, tree.get(), false, &manager);
    // Every third child is character data.
    ChildNames children;
    // Indices 2, 5, up to 98 are character data, which makes 33 of them beside 67 elements.
    for (int index = 0; index < 100; ++index) {
        if (index % 3 == 2)
            children.add("", kPCDataId);
        else
            children.add(std::string(1, static_cast<char>('a' + (index * 7) % 20)), 0);
    }
    checkChildren(state, model, children, manager);
}
BENCHMARK(BM_ContentModel_MixedOf20With100Children);

void BM_ContentModel_NamespaceWithWildcard100Children(benchmark::State& state)
{
    // (head, (item | any element of another namespace)*, tail) in namespace 1.
    Library library;
    CountingManager manager;
    // The model is a single sequence of three parts, and the starred choice in the middle takes
    // all but the first and last child.
    std::unique_ptr<ContentSpecNode> tree(group(ContentSpecNode::Sequence,
        { leaf("head", 1, &manager),
            unary(ContentSpecNode::ZeroOrMore,
                group(ContentSpecNode::Choice, { leaf("item", 1, &manager), wildcard(ContentSpecNode::AnyOtherLax, 1, &manager) },
                    &manager),
                &manager),
            leaf("tail", 1, &manager) },
        &manager));
    tolvar::DFAContentModel model(false, tree.get(), &manager);
    ChildNames children;
    children.add("p:head", 1);
    // With head and tail these 98 make the hundred. Indices 3, 7, up to 95 give 24 notes, the
    // other 74 are items. The notes rotate through namespaces 2, 3 and 4 (index 3 gives 2, 7 gives
    // 3, 11 gives 4) and never use 1, which the wildcard would refuse.
    for (int index = 0; index < 98; ++index) {
        if (index % 4 == 3)
            children.add("x:note", 2 + index % 3);
        else
            children.add("p:item", 1);
    }
    children.add("p:tail", 1);
    checkChildren(state, model, children, manager);
}
BENCHMARK(BM_ContentModel_NamespaceWithWildcard100Children);

// A DTD-like specification of `leaves` distinct leaves: runs of a name, an
// optional name and a starred choice of two, in one sequence, and plain
// names for the rest.
ContentSpecNode* realisticTree(const int leaves, tolvar::MemoryManager* manager)
{
    std::vector<ContentSpecNode*> items;
    // Each full round uses four leaves but adds three items. For 10 leaves, rounds at 0 and 4 make
    // six items, then two are left over and become n8 and n9, so the sequence has eight items. The
    // running number in the base keeps all names distinct. Zero leaves would hand group() an empty
    // list.
    for (int made = 0; made < leaves;) {
        const std::string base = "n" + std::to_string(made);
        if (leaves - made < 4) {
            items.push_back(leaf(base, 0, manager));
            ++made;
            continue;
        }
        items.push_back(leaf(base + "a", 0, manager));
        items.push_back(unary(ContentSpecNode::ZeroOrOne, leaf(base + "b", 0, manager), manager));
        items.push_back(unary(ContentSpecNode::ZeroOrMore,
            group(ContentSpecNode::Choice, { leaf(base + "c", 0, manager), leaf(base + "d", 0, manager) }, manager),
            manager));
        made += 4;
    }
    return group(ContentSpecNode::Sequence, items, manager);
}

// A leaf with its own bounds; -1 is unbounded.
ContentSpecNode* bounded(ContentSpecNode* node, const int min, const int max)
{
    // Changes the node in place and returns the same pointer, so the call can be nested where a
    // tree is built; no repetition node is added.
    node->setMinOccurs(min);
    node->setMaxOccurs(max);
    return node;
}

// (item) with the item's bounds, checked over a thousand items.
void checkRepeatedItem(benchmark::State& state, const int min, const int max)
{
    Library library;
    CountingManager manager;
    // The whole tree is one leaf, so the bounds on it are the entire model.
    std::unique_ptr<ContentSpecNode> tree(bounded(leaf("item", 1, &manager), min, max));
    tolvar::DFAContentModel model(false, tree.get(), &manager);
    ChildNames children;
    for (int index = 0; index < 1000; ++index)
        children.add("p:item", 1);
    checkChildren(state, model, children, manager);
}

void BM_ContentModel_CountedUpToAMillion1000Children(benchmark::State& state)
{
    // A thousand items stay far below the maximum, so the children fit here as they do in the
    // unbounded run, and the difference between the two is what the counting costs.
    checkRepeatedItem(state, 1, 1000000);
}
BENCHMARK(BM_ContentModel_CountedUpToAMillion1000Children);

void BM_ContentModel_UnboundedItem1000Children(benchmark::State& state)
{
    checkRepeatedItem(state, 1, -1);
}
BENCHMARK(BM_ContentModel_UnboundedItem1000Children);

// (a{0,5}, b{0,5}, ..., j{0,5}) counted, or written out as five optional
// copies each, over three of each name.
void checkTenUpToFive(benchmark::State& state, const bool counted)
{
    Library library;
    CountingManager manager;
    std::vector<ContentSpecNode*> items;
    ChildNames children;
    for (const std::string& name : letters(10)) {
        // Both forms accept zero to five of a name, but counting gives the tree 10 leaves and the
        // copies give it 50. The three children per name fit either way, and they are added name
        // by name because the sequence fixes the order.
        if (counted) {
            items.push_back(bounded(leaf(name, 1, &manager), 0, 5));
        } else {
            for (int copy = 0; copy < 5; ++copy)
                items.push_back(unary(ContentSpecNode::ZeroOrOne, leaf(name, 1, &manager), &manager));
        }
        for (int copy = 0; copy < 3; ++copy)
            children.add(name, 1);
    }
    std::unique_ptr<ContentSpecNode> tree(group(ContentSpecNode::Sequence, items, &manager));
    tolvar::DFAContentModel model(false, tree.get(), &manager);
    checkChildren(state, model, children, manager);
}

void BM_ContentModel_TenCountedUpToFive30Children(benchmark::State& state)
{
    checkTenUpToFive(state, true);
}
BENCHMARK(BM_ContentModel_TenCountedUpToFive30Children);

void BM_ContentModel_TenWrittenOutUpToFive30Children(benchmark::State& state)
{
    checkTenUpToFive(state, false);
}
BENCHMARK(BM_ContentModel_TenWrittenOutUpToFive30Children);

// Compiles the tree over and over; reports the peak bytes of one compile.
void compileOften(benchmark::State& state, ContentSpecNode* tree, const bool dtd)
{
    // This manager serves the models alone; the tree was allocated elsewhere, so its nodes are not
    // part of the peak. The braces below end the first model before the loop, and each iteration's
    // model dies before the next is made, so two are never alive together and the peak is that of
    // one compile.
    tolvar::test::LimitedMemoryManager manager;
    { tolvar::DFAContentModel model(dtd, tree, &manager); }
    for (auto _ : state) {
        tolvar::DFAContentModel model(dtd, tree, &manager);
        benchmark::DoNotOptimize(&model);
    }
    state.counters["peak_bytes"] = static_cast<double>(manager.peak());
}

void BM_ContentModel_BuildCountedUpToAMillion(benchmark::State& state)
{
    // Must come first: the process-wide manager is read on the next line, and the tree has to be
    // freed before the library stops.
    Library library;
    std::unique_ptr<ContentSpecNode> tree(bounded(leaf("item", 1, tolvar::XMLPlatformUtils::fgMemoryManager), 1, 1000000));
    compileOften(state, tree.get(), false);
}
BENCHMARK(BM_ContentModel_BuildCountedUpToAMillion)->Unit(benchmark::kMicrosecond);

// A DTD sequence of one name, as long as asked.
void BM_ContentModel_BuildDtdSequenceOfOneName(benchmark::State& state)
{
    Library library;
    tolvar::MemoryManager* const manager = tolvar::XMLPlatformUtils::fgMemoryManager;
    std::vector<ContentSpecNode*> items;
    // The same name every time, so the leaves differ by position alone. group() nests to the
    // right, so 8192 items give a chain of 8191 sequence nodes, and code that recurses along it
    // goes equally deep.
    for (long index = 0; index < state.range(0); ++index)
        items.push_back(leaf("a", 0, manager));
    std::unique_ptr<ContentSpecNode> tree(group(ContentSpecNode::Sequence, items, manager));
    compileOften(state, tree.get(), true);
}
BENCHMARK(BM_ContentModel_BuildDtdSequenceOfOneName)->Arg(8192)->Arg(16384)->Unit(benchmark::kMillisecond);

void BM_ContentModel_BuildDFA(benchmark::State& state)
{
    Library library;
    const int leaves = static_cast<int>(state.range(0));
    std::unique_ptr<ContentSpecNode> tree(realisticTree(leaves, tolvar::XMLPlatformUtils::fgMemoryManager));
    for (auto _ : state) {
        tolvar::DFAContentModel model(true, tree.get());
        benchmark::DoNotOptimize(&model);
    }
    state.SetLabel(std::to_string(leaves) + " leaves");
}
BENCHMARK(BM_ContentModel_BuildDFA)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

#if defined(TOLVAR_BENCH_HAVE_LIBXML2)

// libxml2's compiled automaton over element names, checked child by child
// through an execution context, as its DTD validation does.
class Libxml2Automaton {
public:
    // Used in a fixed order: states and transitions are added through get(), compile() is then
    // called once, and check() may follow as often as wanted. The object owns both the automaton
    // and the compiled expression.
    Libxml2Automaton() { fAutomaton = xmlNewAutomata(); }
    ~Libxml2Automaton()
    {
        // Null until compile() has run.
        if (fRegexp)
            xmlRegFreeRegexp(fRegexp);
        xmlFreeAutomata(fAutomaton);
    }
    xmlAutomataPtr get() { return fAutomaton; }
    void compile() { fRegexp = xmlAutomataCompile(fAutomaton); }

    bool check(const std::vector<std::string>& children)
    {
        // The context holds the position reached in the automaton, so every check needs a new one
        // to begin at the initial state.
        xmlRegExecCtxtPtr const exec = xmlRegNewExecCtxt(fRegexp, 0, 0);
        // The results of these pushes can be ignored: once a name fails, the context keeps the
        // error and the last push reports it.
        for (const std::string& child : children)
            xmlRegExecPushString(exec, reinterpret_cast<const xmlChar*>(child.c_str()), 0);
        // A null string marks the end of the input. The result is 1 when a final state was
        // reached, 0 when the children stopped too early and negative after a mismatch, so just 1
        // counts as a fit.
        const int result = xmlRegExecPushString(exec, 0, 0);
        xmlRegFreeExecCtxt(exec);
        return result == 1;
    }

private:
    xmlAutomataPtr fAutomaton = 0;
    xmlRegexpPtr fRegexp = 0;
};

// Counts children as items like checkChildren(), so the rates can be compared. There is no
// allocation counter, as libxml2 does not allocate through our managers.
void runLibxml2(benchmark::State& state, Libxml2Automaton& automaton, const std::vector<std::string>& children)
{
    for (auto _ : state) {
        if (!automaton.check(children))
            state.SkipWithError("the children do not fit");
    }
    state.SetItemsProcessed(static_cast<long>(state.iterations() * children.size()));
}

void BM_ContentModel_Libxml2SequenceOf10(benchmark::State& state)
{
    Libxml2Automaton automaton;
    xmlAutomataStatePtr current = xmlAutomataGetInitState(automaton.get());
    std::vector<std::string> children;
    for (const std::string& name : letters(10)) {
        children.push_back("item-" + name);
        // A null target makes libxml2 create a new state and return it, so the ten names form a
        // chain of eleven states. It copies the name, so the vector may move its strings as it
        // grows.
        current = xmlAutomataNewTransition(
            automaton.get(), current, 0, reinterpret_cast<const xmlChar*>(children.back().c_str()), 0);
    }
    xmlAutomataSetFinalState(automaton.get(), current);
    automaton.compile();
    runLibxml2(state, automaton, children);
}
BENCHMARK(BM_ContentModel_Libxml2SequenceOf10);

void BM_ContentModel_Libxml2ChoiceStar20With100Children(benchmark::State& state)
{
    Libxml2Automaton automaton;
    xmlAutomataStatePtr const start = xmlAutomataGetInitState(automaton.get());
    // Every transition leads from the start state back to itself, and that state is also made
    // final below. One state thus stands for the starred choice, and an empty list of children
    // would fit too.
    for (const std::string& name : letters(20))
        xmlAutomataNewTransition(automaton.get(), start, start, reinterpret_cast<const xmlChar*>(name.c_str()), 0);
    xmlAutomataSetFinalState(automaton.get(), start);
    automaton.compile();
    std::vector<std::string> children;
    // The same formula as in the DFA benchmark of this shape; the two must stay alike for the
    // comparison to hold.
    for (int index = 0; index < 100; ++index)
        children.push_back(std::string(1, static_cast<char>('a' + (index * 7) % 20)));
    runLibxml2(state, automaton, children);
}
BENCHMARK(BM_ContentModel_Libxml2ChoiceStar20With100Children);

#endif

} // namespace
