// Content models over random specification trees and child lists. Each
// tree is printed, copied and measured; compiled into the DFA model (which
// may refuse a model too large to build, and must refuse a counted leaf
// under * or +, and must then leave nothing behind); and checked against
// a backtracking matcher over the tree and a run of its positions that
// keeps every way at once, counts included. Leaves and wildcards may carry
// bounds of their own (counted positions), and a group may stand twice,
// shared, as the schema side writes (X, X?). What the DFA accepts, the
// tree must match. Without wildcards or counted positions the DFA's
// answer is the matcher's; with them it must be wherever no child could
// be taken two ways (the DFA then takes the first entry that fits, and a
// counted position repeats greedily), and there its failing index is that
// of the run and of the tree with its bounds written out as copies. Trees
// of the simple and mixed shapes are checked through those models too.
// Input: one byte of settings (DTD or namespace names, mixed), the tree in
// prefix form (a byte per node, a byte more for bounds), then the children.
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/DFAContentModel.hpp>
#include <tolvar/validators/common/MixedContentModel.hpp>
#include <tolvar/validators/common/SimpleContentModel.hpp>

#include "support/ContentSpecText.hpp"
#include "support/FuzzSupport.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

typedef ContentSpecNode::NodeTypes NodeTypes;

const unsigned int kMaxNodes = 40;
const unsigned int kMaxChildren = 16;
const unsigned int kUnbounded = 0xFFFFFFFF;

// Names: raw name, then the URI id the namespace form gives it.
struct NameChoice {
    const char* raw;
    unsigned int uri;
};
const NameChoice kNames[] = { { "a", 1 }, { "b", 1 }, { "c", 2 }, { "p:a", 1 }, { "q:a", 2 } };
const unsigned int kNameCount = sizeof(kNames) / sizeof(kNames[0]);

QName* makeName(const NameChoice& choice, const bool dtd)
{
    const std::string raw = choice.raw;
    const Text text = widen(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
    return new QName(text.data(), dtd ? 0 : choice.uri);
}

QName* makeCharacterData()
{
    const Text empty = widen(0, 0);
    return new QName(empty.data(), empty.data(), XMLElementDecl::fgPCDataElemId);
}

bool isRepetition(const NodeTypes type)
{
    return type == ContentSpecNode::ZeroOrMore || type == ContentSpecNode::OneOrMore;
}

// What a leaf's own bounds make of it, as the tree's meaning has it.
struct Bounds {
    unsigned int min;
    unsigned int max; // kUnbounded for none
    bool empty() const { return max == 0 && min == 0; }
    bool impossible() const { return max != kUnbounded && min > max; }
    // Bounds that only the count can keep: not (1,1), (0,1), (0,*), (1,*).
    bool counted() const { return !empty() && !impossible() && (max == kUnbounded ? min > 1 : max > 1); }
};

Bounds boundsOf(const ContentSpecNode& node)
{
    return { static_cast<unsigned int>(node.getMinOccurs()),
        node.getMaxOccurs() < 0 ? kUnbounded : static_cast<unsigned int>(node.getMaxOccurs()) };
}

bool isLeafLike(const ContentSpecNode* node)
{
    return !node->getFirst();
}

struct Builder {
    FuzzedDataProvider& input;
    bool dtd;
    unsigned int nodes = 0;
    bool wildcards = false;
    bool counted = false;
    // Groups written twice; a few, so that the positions stay few.
    unsigned int copies = 0;
    // Bounds of (0, 0), which the copies cannot write out, or with the
    // minimum above the maximum (a particle that nothing fits, where the
    // DFA fails before the run: at the child that leads into it).
    bool oddBounds = false;
    bool impossible = false;

    ContentSpecNode* leafFromByte(const std::uint8_t byte)
    {
        if (byte % 8 == 7) {
            return new ContentSpecNode(makeCharacterData(), false);
        }
        std::unique_ptr<QName> name(makeName(kNames[byte % kNameCount], dtd));
        return new ContentSpecNode(name.get());
    }

    // min 0-3; then unbounded, up to four more, (0, 0) or min above max.
    ContentSpecNode* bound(ContentSpecNode* node)
    {
        const std::uint8_t byte = input.ConsumeIntegral<std::uint8_t>();
        unsigned int min = byte % 4;
        const unsigned int choice = (byte / 4) % 8;
        int max;
        if (choice == 0) {
            max = -1;
        } else if (choice <= 5) {
            max = static_cast<int>(min + choice - 1);
        } else if (choice == 6) {
            min = 0;
            max = 0;
        } else {
            max = static_cast<int>(min);
            ++min;
        }
        node->setMinOccurs(static_cast<int>(min));
        node->setMaxOccurs(max);
        const Bounds bounds = boundsOf(*node);
        counted = counted || bounds.counted();
        oddBounds = oddBounds || bounds.empty() || bounds.impossible();
        impossible = impossible || bounds.impossible();
        return node;
    }

    ContentSpecNode* build(const unsigned int depth)
    {
        ++nodes;
        const std::uint8_t op = input.ConsumeIntegral<std::uint8_t>();
        const bool mustBeLeaf = nodes >= kMaxNodes || depth > 12 || input.remaining_bytes() == 0;
        const unsigned int kind = mustBeLeaf ? 0 : op % 10;
        switch (kind) {
        case 1:
        case 2:
        case 3: {
            const NodeTypes type = kind == 1 ? ContentSpecNode::ZeroOrOne
                : kind == 2                   ? ContentSpecNode::ZeroOrMore
                                              : ContentSpecNode::OneOrMore;
            return new ContentSpecNode(type, build(depth + 1), 0);
        }
        case 4:
        case 5: {
            std::unique_ptr<ContentSpecNode> first(build(depth + 1));
            // A group of one particle now and then.
            ContentSpecNode* const second = (op & 0x80) ? 0 : build(depth + 1);
            return new ContentSpecNode(
                kind == 4 ? ContentSpecNode::Choice : ContentSpecNode::Sequence, first.release(), second);
        }
        case 6:
            if (!dtd) {
                wildcards = true;
                const int kinds[] = { ContentSpecNode::Any, ContentSpecNode::AnyOther, ContentSpecNode::AnyNamespace };
                const int mode = (op >> 4) % 3;
                std::unique_ptr<QName> name(makeName(kNames[(op >> 2) % kNameCount], false));
                ContentSpecNode* const node = new ContentSpecNode(name.get());
                node->setType(static_cast<NodeTypes>(kinds[(op >> 6) % 3] | (mode == 1 ? 0x10 : mode == 2 ? 0x20 : 0)));
                return (op & 3) == 3 ? bound(node) : node;
            }
            [[fallthrough]];
        case 7:
            return bound(leafFromByte(op >> 3));
        case 8: {
            if (++copies > 2)
                return leafFromByte(op >> 3);
            // (X, X?) with X reached twice and owned once.
            ContentSpecNode* const group = build(depth + 1);
            ContentSpecNode* const optional = new ContentSpecNode(ContentSpecNode::ZeroOrOne, group, 0, false, true);
            return new ContentSpecNode(ContentSpecNode::Sequence, group, optional);
        }
        default:
            return leafFromByte(op >> 3);
        }
    }
};

// Whether a leaf's name or wildcard takes a child.
bool leafFits(const ContentSpecNode* node, const QName& child, const bool dtd)
{
    const QName& name = *node->getElement();
    const int kind = node->getType() & 0x0F;
    if (node->getType() == ContentSpecNode::Leaf)
        return dtd ? XMLString::equals(child.getRawName(), name.getRawName())
                   : child.getURI() == name.getURI() && XMLString::equals(child.getLocalPart(), name.getLocalPart());
    if (kind == ContentSpecNode::Any)
        return true;
    if (kind == ContentSpecNode::AnyNamespace)
        return child.getURI() == name.getURI();
    return child.getURI() != name.getURI();
}

// Whether a counted leaf stands under * or + (which the DFA refuses).
bool countedUnderRepetition(const ContentSpecNode* node, const bool repeated)
{
    if (!node)
        return false;
    if (isLeafLike(node))
        return repeated && boundsOf(*node).counted();
    const bool below = repeated || isRepetition(node->getType());
    return countedUnderRepetition(node->getFirst(), below) || countedUnderRepetition(node->getSecond(), below);
}

// A backtracking matcher over the tree: for each node and start, the set
// of ends (one bit per position) its particle can reach; each answer is
// made once. A leaf with bounds matches from min to max children in a row.
class Matcher {
public:
    Matcher(const std::vector<QName*>& children, const bool dtd)
        : fChildren(children)
        , fDtd(dtd)
    {
    }

    bool fits(const ContentSpecNode* root) { return (ends(root, 0) >> fChildren.size()) & 1; }

private:
    std::uint32_t ends(const ContentSpecNode* node, const unsigned int start)
    {
        std::vector<std::uint32_t>& known = fMemo[node];
        if (known.empty())
            known.assign(fChildren.size() + 1, kUnknown);
        if (known[start] == kUnknown)
            known[start] = compute(node, start);
        return known[start];
    }

    std::uint32_t from(const ContentSpecNode* node, const std::uint32_t starts)
    {
        std::uint32_t out = 0;
        for (unsigned int pos = 0; pos <= fChildren.size(); ++pos) {
            if (starts & (std::uint32_t(1) << pos))
                out |= ends(node, pos);
        }
        return out;
    }

    std::uint32_t compute(const ContentSpecNode* node, const unsigned int start)
    {
        const std::uint32_t self = std::uint32_t(1) << start;
        const ContentSpecNode* const first = node->getFirst();
        switch (node->getType()) {
        case ContentSpecNode::ZeroOrOne:
            return self | from(first, self);
        case ContentSpecNode::ZeroOrMore:
        case ContentSpecNode::OneOrMore: {
            std::uint32_t reach = node->getType() == ContentSpecNode::ZeroOrMore ? self : from(first, self);
            for (;;) {
                const std::uint32_t more = reach | from(first, reach);
                if (more == reach)
                    return reach;
                reach = more;
            }
        }
        case ContentSpecNode::Choice:
            return from(first, self) | (node->getSecond() ? from(node->getSecond(), self) : 0);
        case ContentSpecNode::Sequence:
            return node->getSecond() ? from(node->getSecond(), from(first, self)) : from(first, self);
        default: {
            const Bounds bounds = boundsOf(*node);
            if (bounds.impossible())
                return 0;
            std::uint32_t out = bounds.min == 0 ? self : 0;
            for (unsigned int taken = 1; start + taken <= fChildren.size() && taken <= bounds.max; ++taken) {
                if (!leafFits(node, *fChildren[start + taken - 1], fDtd))
                    break;
                if (taken >= bounds.min)
                    out |= self << taken;
            }
            return out;
        }
        }
    }

    static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;

    const std::vector<QName*>& fChildren;
    bool fDtd;
    std::map<const ContentSpecNode*, std::vector<std::uint32_t>> fMemo;
};

// The positions of the tree (a shared subtree once per place it stands)
// with their first and follow sets, and a run over the children that
// keeps every (position, count) it could be in. A leaf with bounds that
// only a count can keep is one position that repeats while its count is
// below the maximum and is left once the count has reached the minimum.
class PositionRun {
public:
    PositionRun(const ContentSpecNode* root, const bool dtd)
        : fDtd(dtd)
    {
        const Sets sets = walk(root);
        fFirst = sets.first;
        fEndOk = sets.nullable;
        for (const unsigned int p : sets.last)
            fEnds.insert(p);
    }

    // -1 when the children fit, else the index of the first that does not
    // (the count when they end too soon). ambiguous: some child could be
    // taken two ways where the DFA keeps one (a counted position among
    // them, or any two with wildcards).
    int run(const std::vector<QName*>& children, const bool wildcards, bool& ambiguous) const
    {
        // Configurations: (position, count); kStart stands before the first child.
        std::set<std::pair<unsigned int, unsigned int>> now { { kStart, 0 } };
        ambiguous = false;
        for (unsigned int index = 0; index < children.size(); ++index) {
            std::set<std::pair<unsigned int, unsigned int>> next;
            for (const auto& [p, count] : now) {
                if (p != kStart && fPositions[p].counted && count < fPositions[p].max
                    && leafFits(fPositions[p].node, *children[index], fDtd))
                    next.insert({ p, count + 1 });
                if (p != kStart && fPositions[p].counted && count < fPositions[p].min)
                    continue;
                for (const unsigned int q : p == kStart ? fFirst : fFollow[p]) {
                    if (leafFits(fPositions[q].node, *children[index], fDtd))
                        next.insert({ q, 1 });
                }
            }
            if (next.empty())
                return static_cast<int>(index);
            bool countedThere = false;
            for (const auto& config : next)
                countedThere = countedThere || fPositions[config.first].counted;
            if (next.size() > 1 && (countedThere || wildcards))
                ambiguous = true;
            now = std::move(next);
        }
        for (const auto& [p, count] : now) {
            if (p == kStart ? fEndOk : fEnds.count(p) && (!fPositions[p].counted || count >= fPositions[p].min))
                return -1;
        }
        return static_cast<int>(children.size());
    }

private:
    struct Position {
        const ContentSpecNode* node;
        unsigned int min;
        unsigned int max;
        bool counted;
    };
    struct Sets {
        bool nullable;
        std::vector<unsigned int> first;
        std::vector<unsigned int> last;
    };
    static constexpr unsigned int kStart = 0xFFFFFFFF;

    void follows(const std::vector<unsigned int>& from, const std::vector<unsigned int>& to)
    {
        for (const unsigned int p : from)
            fFollow[p].insert(fFollow[p].end(), to.begin(), to.end());
    }

    static std::vector<unsigned int> joined(std::vector<unsigned int> a, const std::vector<unsigned int>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    Sets walk(const ContentSpecNode* node)
    {
        if (isLeafLike(node)) {
            const Bounds bounds = boundsOf(*node);
            if (bounds.empty())
                return { true, {}, {} };
            if (bounds.impossible())
                return { false, {}, {} };
            const unsigned int p = static_cast<unsigned int>(fPositions.size());
            fPositions.push_back({ node, bounds.min, bounds.max, bounds.counted() });
            fFollow.emplace_back();
            if (!bounds.counted() && bounds.max == kUnbounded)
                fFollow[p].push_back(p);
            return { bounds.min == 0, { p }, { p } };
        }
        const Sets first = walk(node->getFirst());
        switch (node->getType()) {
        case ContentSpecNode::ZeroOrOne:
            return { true, first.first, first.last };
        case ContentSpecNode::ZeroOrMore:
        case ContentSpecNode::OneOrMore:
            follows(first.last, first.first);
            return { node->getType() == ContentSpecNode::ZeroOrMore || first.nullable, first.first, first.last };
        default:
            break;
        }
        if (!node->getSecond())
            return first;
        const Sets second = walk(node->getSecond());
        if (node->getType() == ContentSpecNode::Choice)
            return { first.nullable || second.nullable, joined(first.first, second.first),
                joined(first.last, second.last) };
        follows(first.last, second.first);
        return { first.nullable && second.nullable, first.nullable ? joined(first.first, second.first) : first.first,
            second.nullable ? joined(second.last, first.last) : second.last };
    }

    bool fDtd;
    std::vector<Position> fPositions;
    std::vector<std::vector<unsigned int>> fFollow;
    std::vector<unsigned int> fFirst;
    std::set<unsigned int> fEnds;
    bool fEndOk;
};

std::u16string formatted(const ContentSpecNode& node)
{
    XMLBuffer buffer;
    node.formatSpec(buffer);
    return units(buffer.terminatedText());
}

// The tree in the tests' text form, bounds and URI ids included, and the
// children, for the report of a failed property.
std::string describe(const ContentSpecNode* node, const bool dtd)
{
    if (!node)
        return "";
    const NodeTypes type = node->getType();
    if (!node->getFirst()) {
        std::string text;
        const QName& name = *node->getElement();
        const int kind = type & 0x0F;
        if (type == ContentSpecNode::Leaf)
            text = name.getURI() == XMLElementDecl::fgPCDataElemId ? "#PCDATA" : show(name.getRawName());
        else
            text = kind == ContentSpecNode::Any ? "##any" : kind == ContentSpecNode::AnyOther ? "##other" : "##ns";
        if (!dtd && name.getURI() != XMLElementDecl::fgPCDataElemId)
            text += "{" + std::to_string(name.getURI()) + "}";
        if (type & 0x10)
            text += "~lax";
        if (type & 0x20)
            text += "~skip";
        if (node->getMinOccurs() != 1 || node->getMaxOccurs() != 1)
            text += "[" + std::to_string(node->getMinOccurs()) + ","
                + (node->getMaxOccurs() < 0 ? std::string("*") : std::to_string(node->getMaxOccurs())) + "]";
        return text;
    }
    if (type == ContentSpecNode::ZeroOrOne || isRepetition(type))
        return "(" + describe(node->getFirst(), dtd) + ")" + (type == ContentSpecNode::ZeroOrOne ? "?" : type == ContentSpecNode::ZeroOrMore ? "*" : "+");
    if (!node->getSecond())
        return "(" + describe(node->getFirst(), dtd) + ")";
    return "(" + describe(node->getFirst(), dtd) + (type == ContentSpecNode::Choice ? "|" : ",")
        + describe(node->getSecond(), dtd) + ")";
}

std::string describe(const ContentSpecNode* tree, const std::vector<QName*>& children, const bool dtd)
{
    std::string text = describe(tree, dtd) + " with '";
    for (std::size_t index = 0; index < children.size(); ++index) {
        const QName& child = *children[index];
        text += index ? " " : "";
        text += child.getURI() == XMLElementDecl::fgPCDataElemId
            ? "#"
            : show(child.getRawName()) + (dtd ? "" : "{" + std::to_string(child.getURI()) + "}");
    }
    return text + "'";
}

bool isLeaf(const ContentSpecNode* node)
{
    return node && node->getType() == ContentSpecNode::Leaf && node->getMinOccurs() == 1 && node->getMaxOccurs() == 1;
}

// The DFA's answer, or none when it refuses the tree.
std::unique_ptr<DFAContentModel> compile(ContentSpecNode* tree, const bool dtd, const bool isMixed)
{
    try {
        return std::make_unique<DFAContentModel>(dtd, tree, isMixed);
    } catch (const RuntimeException& e) {
        check(e.getCode() == XMLExcepts::Message, "only the bounds refuse a tree", show(formatted(*tree)));
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    startLibrary();
    FuzzedDataProvider input(data, size);
    const std::uint8_t settings = input.ConsumeIntegral<std::uint8_t>();
    const bool dtd = settings & 1;
    const bool isMixed = settings & 2;

    Builder builder { input, dtd };
    std::unique_ptr<ContentSpecNode> tree(builder.build(0));

    std::vector<QName*> children;
    std::vector<QName*> elements; // without character data, as a mixed model sees them
    std::vector<unsigned int> childOf; // the index among children of each element
    while (input.remaining_bytes() && children.size() < kMaxChildren) {
        const std::uint8_t byte = input.ConsumeIntegral<std::uint8_t>();
        children.push_back(byte % 8 == 7 ? makeCharacterData() : makeName(kNames[byte % kNameCount], dtd));
        if (!isMixed || children.back()->getURI() != XMLElementDecl::fgPCDataElemId) {
            elements.push_back(children.back());
            childOf.push_back(static_cast<unsigned int>(children.size() - 1));
        }
    }
    const auto release = [&] {
        for (QName* child : children)
            delete child;
    };
    const unsigned int count = static_cast<unsigned int>(children.size());

    // Printing, copying and measuring.
    const ContentSpecNode copy(*tree);
    check(formatted(copy) == formatted(*tree), "a copy prints as its source", show(formatted(*tree)));
    check(copy.getMinTotalRange() == tree->getMinTotalRange(), "a copy's minimum total range");
    check(copy.getMaxTotalRange() == tree->getMaxTotalRange(), "a copy's maximum total range");

    const bool fitsByMatcher = Matcher(elements, dtd).fits(tree.get());
    const bool unsupported = countedUnderRepetition(tree.get(), false);
    const std::unique_ptr<DFAContentModel> model = compile(tree.get(), dtd, isMixed);
    if (!model) {
        release();
        return 0;
    }
    const std::string detail = describe(tree.get(), children, dtd);
    check(!unsupported, "a counted leaf under a repetition is refused", detail);
    const int result = model->validateContent(children.data(), count, 0);
    check(result >= -1 && result <= static_cast<int>(count), "the result is a child index");
    if (result == -1)
        check(fitsByMatcher, "what the DFA accepts, the tree matches", detail);

    // The run of positions answers as the matcher; where it had one way
    // for each child, the DFA answers as it does, index and all.
    bool ambiguous = false;
    const int byRun = PositionRun(tree.get(), dtd).run(elements, builder.wildcards, ambiguous);
    check((byRun == -1) == fitsByMatcher, "the run of positions answers as the matcher", detail);
    int runIndex = byRun;
    if (byRun >= 0)
        runIndex = byRun == static_cast<int>(elements.size()) ? static_cast<int>(count) : static_cast<int>(childOf[byRun]);
    if (!builder.wildcards && !builder.counted)
        check((result == -1) == fitsByMatcher, "the DFA answers as the matcher", detail);
    if (!ambiguous && !builder.impossible)
        check(result == runIndex, "the DFA fails where the run fails",
            detail + ": " + std::to_string(result) + " against " + std::to_string(runIndex));

    // The tree with its bounds written out as copies, as the schema side
    // expands what it does not count.
    if (builder.counted && !builder.oddBounds) {
        std::unique_ptr<ContentSpecNode> copies(test::expandBounds(*tree));
        const std::unique_ptr<DFAContentModel> expanded = compile(copies.get(), dtd, isMixed);
        if (expanded) {
            const int expandedResult = expanded->validateContent(children.data(), count, 0);
            if (!builder.wildcards)
                check((expandedResult == -1) == fitsByMatcher, "the copies answer as the matcher", detail);
            if (!ambiguous)
                check(expandedResult == result, "the copies fail where the counts fail", detail);
        }
    }

    // The simple shapes, which the simple model answers by its table.
    const NodeTypes type = tree->getType();
    const bool unaryOverLeaf = (type == ContentSpecNode::ZeroOrOne || type == ContentSpecNode::ZeroOrMore
                                   || type == ContentSpecNode::OneOrMore)
        && isLeaf(tree->getFirst());
    const bool pairOfLeaves = (type == ContentSpecNode::Choice || type == ContentSpecNode::Sequence)
        && isLeaf(tree->getFirst()) && isLeaf(tree->getSecond());
    if (!isMixed && (isLeaf(tree.get()) || unaryOverLeaf || pairOfLeaves)) {
        QName* const first = type == ContentSpecNode::Leaf ? tree->getElement() : tree->getFirst()->getElement();
        QName* const second = pairOfLeaves ? tree->getSecond()->getElement() : 0;
        SimpleContentModel simple(dtd, first, second, type);
        const int simpleResult = simple.validateContent(children.data(), count, 0);
        check((simpleResult == -1) == fitsByMatcher, "the simple model answers as the matcher", show(formatted(*tree)));
    }

    // Trees of leaves under one repetition are also mixed content.
    if (isMixed && type == ContentSpecNode::ZeroOrMore && !builder.wildcards && !builder.counted && !builder.oddBounds) {
        bool onlyChoices = true;
        std::vector<const ContentSpecNode*> pending { tree->getFirst() };
        while (!pending.empty() && onlyChoices) {
            const ContentSpecNode* const node = pending.back();
            pending.pop_back();
            if (node->getType() == ContentSpecNode::Choice) {
                pending.push_back(node->getFirst());
                if (node->getSecond())
                    pending.push_back(node->getSecond());
            } else {
                onlyChoices = isLeaf(node);
            }
        }
        if (onlyChoices) {
            const MixedContentModel mixed(dtd, tree.get());
            const int mixedResult = mixed.validateContent(children.data(), count, 0);
            check((mixedResult == -1) == fitsByMatcher, "the mixed model answers as the matcher",
                show(formatted(*tree)));
        }
    }

    release();
    return 0;
}
