// Content models over random specification trees and child lists. Each
// tree is printed, copied and measured; compiled into the DFA model (which
// may refuse a model too large to build, and must then leave nothing
// behind); and checked against a backtracking matcher over the tree.
// Without wildcards the DFA's answer must be the matcher's; with them a
// fit must still be one, since the DFA takes the first entry that fits.
// Trees of the simple and mixed shapes are checked through those models
// too. Input: one byte of settings (DTD or namespace names, mixed), the
// tree in prefix form (a byte per node), then the children.
#include <tolvar/framework/XMLBuffer.hpp>
#include <tolvar/framework/XMLElementDecl.hpp>
#include <tolvar/util/QName.hpp>
#include <tolvar/util/RuntimeException.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/validators/common/ContentSpecNode.hpp>
#include <tolvar/validators/common/DFAContentModel.hpp>
#include <tolvar/validators/common/MixedContentModel.hpp>
#include <tolvar/validators/common/SimpleContentModel.hpp>

#include "support/FuzzSupport.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tolvar;
using namespace tolvar::fuzz;

namespace {

typedef ContentSpecNode::NodeTypes NodeTypes;

const unsigned int kMaxNodes = 40;
const unsigned int kMaxChildren = 16;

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

struct Builder {
    FuzzedDataProvider& input;
    bool dtd;
    unsigned int nodes = 0;
    bool wildcards = false;

    ContentSpecNode* leafFromByte(const std::uint8_t byte)
    {
        if (byte % 8 == 7) {
            return new ContentSpecNode(makeCharacterData(), false);
        }
        std::unique_ptr<QName> name(makeName(kNames[byte % kNameCount], dtd));
        return new ContentSpecNode(name.get());
    }

    ContentSpecNode* build(const unsigned int depth)
    {
        ++nodes;
        const std::uint8_t op = input.ConsumeIntegral<std::uint8_t>();
        const bool mustBeLeaf = nodes >= kMaxNodes || depth > 12 || input.remaining_bytes() == 0;
        const unsigned int kind = mustBeLeaf ? 0 : op % 9;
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
                return node;
            }
            [[fallthrough]];
        default:
            return leafFromByte(op >> 3);
        }
    }
};

// A backtracking matcher over the tree: for each node and start, the set
// of ends (one bit per position) its particle can reach; each answer is
// made once.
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

    bool leafFits(const ContentSpecNode* node, const QName& child) const
    {
        const QName& name = *node->getElement();
        const int kind = node->getType() & 0x0F;
        if (node->getType() == ContentSpecNode::Leaf)
            return fDtd ? XMLString::equals(child.getRawName(), name.getRawName())
                        : child.getURI() == name.getURI()
                    && XMLString::equals(child.getLocalPart(), name.getLocalPart());
        if (kind == ContentSpecNode::Any)
            return true;
        if (kind == ContentSpecNode::AnyNamespace)
            return child.getURI() == name.getURI();
        return child.getURI() != name.getURI();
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
        default:
            if (start >= fChildren.size())
                return 0;
            return leafFits(node, *fChildren[start]) ? self << 1 : 0;
        }
    }

    static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;

    const std::vector<QName*>& fChildren;
    bool fDtd;
    std::map<const ContentSpecNode*, std::vector<std::uint32_t>> fMemo;
};

std::u16string formatted(const ContentSpecNode& node)
{
    XMLBuffer buffer;
    node.formatSpec(buffer);
    return units(buffer.terminatedText());
}

bool isLeaf(const ContentSpecNode* node)
{
    return node && node->getType() == ContentSpecNode::Leaf;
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
    while (input.remaining_bytes() && children.size() < kMaxChildren) {
        const std::uint8_t byte = input.ConsumeIntegral<std::uint8_t>();
        children.push_back(byte % 8 == 7 ? makeCharacterData() : makeName(kNames[byte % kNameCount], dtd));
        if (!isMixed || children.back()->getURI() != XMLElementDecl::fgPCDataElemId)
            elements.push_back(children.back());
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
    std::unique_ptr<DFAContentModel> model;
    try {
        model.reset(new DFAContentModel(dtd, tree.get(), isMixed));
    } catch (const RuntimeException& e) {
        check(e.getCode() == XMLExcepts::Message, "only the size bound refuses a tree", show(formatted(*tree)));
        release();
        return 0;
    }
    const int result = model->validateContent(children.data(), count, 0);
    check(result >= -1 && result <= static_cast<int>(count), "the result is a child index");
    if (!builder.wildcards)
        check((result == -1) == fitsByMatcher, "the DFA answers as the matcher", show(formatted(*tree)));
    else if (result == -1)
        check(fitsByMatcher, "what the DFA accepts, the tree matches", show(formatted(*tree)));

    // The simple shapes, which the simple model answers by its table.
    const NodeTypes type = tree->getType();
    const bool unaryOverLeaf = (type == ContentSpecNode::ZeroOrOne || type == ContentSpecNode::ZeroOrMore
                                   || type == ContentSpecNode::OneOrMore)
        && isLeaf(tree->getFirst());
    const bool pairOfLeaves = (type == ContentSpecNode::Choice || type == ContentSpecNode::Sequence)
        && isLeaf(tree->getFirst()) && isLeaf(tree->getSecond());
    if (!isMixed && (type == ContentSpecNode::Leaf || unaryOverLeaf || pairOfLeaves)) {
        QName* const first = type == ContentSpecNode::Leaf ? tree->getElement() : tree->getFirst()->getElement();
        QName* const second = pairOfLeaves ? tree->getSecond()->getElement() : 0;
        SimpleContentModel simple(dtd, first, second, type);
        const int simpleResult = simple.validateContent(children.data(), count, 0);
        check((simpleResult == -1) == fitsByMatcher, "the simple model answers as the matcher", show(formatted(*tree)));
    }

    // Trees of leaves under one repetition are also mixed content.
    if (isMixed && type == ContentSpecNode::ZeroOrMore && !builder.wildcards) {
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
                onlyChoices = node->getType() == ContentSpecNode::Leaf;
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
