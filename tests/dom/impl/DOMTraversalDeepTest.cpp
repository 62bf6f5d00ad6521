/*
 * Runs iterators, tree walkers and ranges over two extreme trees: a chain of elements 100000 deep
 * and a parent with 100000 element children. Each fixture builds its tree in SetUp with plain
 * loops, and the test body then runs on a thread of control with a small stack, so work that
 * recursed once per node would overflow it. The result of each such run is also held below a
 * limit, to catch moves that are correct but far too slow. Within a body the steps depend on each
 * other, since walkers, iterators and ranges carry their position from one call to the next.
 */
#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNodeList.hpp>
#include <tolvar/dom/DOMNodeFilter.hpp>
#include <tolvar/dom/DOMNodeIterator.hpp>
#include <tolvar/dom/DOMRange.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/DOMTreeWalker.hpp>

#include "support/DOMTestSupport.hpp"
#include "support/SmallStack.hpp"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

constexpr int kDepth = 100000;
constexpr int kWidth = 100000;
// 262144 bytes over 100000 levels leaves under 3 bytes a level, so not even the smallest stack
// frame per level would fit.
constexpr std::size_t kSmallStack = 256 * 1024;

// Answers by node type.
class TypeFilter : public DOMNodeFilter {
public:
    short elements = FILTER_ACCEPT;
    short texts = FILTER_ACCEPT;
    // Checked before the node type, so one element, here the root of the walk, can stay visible
    // while all the others are hidden.
    const DOMNode* accepted = nullptr;

    short acceptNode(const DOMNode* node) const override
    {
        if (node == accepted)
            return FILTER_ACCEPT;
        return node->getNodeType() == DOMNode::ELEMENT_NODE ? elements : texts;
    }
};

// root[e1[e2[...[e<kDepth - 1>['x']]]], 'tail']
class DOMTraversalDeepTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        const XStr name("e");
        root = addDocumentElement(u"root");
        DOMNode* node = root;
        // Starts at 1 because the root is the first of the kDepth elements. With the two texts the
        // tree has 100002 nodes.
        for (int i = 1; i < kDepth; ++i) {
            DOMElement* const child = doc->createElement(name);
            node->appendChild(child);
            node = child;
        }
        bottom = node;
        leaf = doc->createTextNode(XStr("x"));
        bottom->appendChild(leaf);
        tail = doc->createTextNode(XStr("tail"));
        root->appendChild(tail);
    }

    void onSmallStack(const std::function<void()>& call)
    {
        EXPECT_LT(runOnSmallStack(kSmallStack, call), 20.0);
    }

    DOMElement* root = nullptr;
    DOMNode* bottom = nullptr;
    DOMText* leaf = nullptr;
    DOMText* tail = nullptr;
};

TEST_F(DOMTraversalDeepTest, IteratorsGoDownAndBackUpAChain)
{
    onSmallStack([&] {
        DOMNodeIterator* const it = doc->createNodeIterator(root, DOMNodeFilter::SHOW_ALL, nullptr, false);
        int forwards = 0;
        DOMNode* last = nullptr;
        while (DOMNode* const node = it->nextNode()) {
            ++forwards;
            last = node;
        }
        // An iterator starts in front of its root, so the root is counted too: 100000 elements and
        // 2 texts.
        EXPECT_EQ(forwards, kDepth + 2);
        EXPECT_EQ(last, tail);
        int backwards = 0;
        while (it->previousNode())
            ++backwards;
        // The failed nextNode() left the position behind the tail, so going back returns the tail
        // first and meets every node again.
        EXPECT_EQ(backwards, kDepth + 2);

        // Reference node at the leaf, the chain cut near the top.
        DOMNodeIterator* const texts = doc->createNodeIterator(root, DOMNodeFilter::SHOW_TEXT, nullptr, false);
        EXPECT_EQ(texts->nextNode(), leaf);
        // The iterator's reference node leaves the tree with this chain. The iterator has to move
        // its position back under the root, or the next step could not find the tail. The chain is
        // put back afterwards.
        DOMNode* const first = root->getFirstChild();
        root->removeChild(first);
        EXPECT_EQ(texts->nextNode(), tail);
        root->insertBefore(first, tail);
    });
}

TEST_F(DOMTraversalDeepTest, WalkersGoDownAndBackUpAChain)
{
    onSmallStack([&] {
        DOMTreeWalker* const walker = doc->createTreeWalker(root, DOMNodeFilter::SHOW_ALL, nullptr, false);
        int forwards = 0;
        while (walker->nextNode())
            ++forwards;
        // A walker starts on its root and never returns it going forwards, hence one fewer than
        // the iterator: 100001.
        EXPECT_EQ(forwards, kDepth + 1);
        EXPECT_EQ(walker->getCurrentNode(), tail);
        int backwards = 0;
        while (walker->previousNode())
            ++backwards;
        // Going back, the tail is the starting point and is not counted, but the root is, so the
        // number is 100001 again.
        EXPECT_EQ(backwards, kDepth + 1);

        // Every element skipped: the leaf is the root's first visible child,
        // and the tail its next sibling across all the skipped parents.
        TypeFilter skipElements;
        skipElements.elements = DOMNodeFilter::FILTER_SKIP;
        // Without this exception the root would be skipped as well, and parentNode() would find no
        // visible node to return.
        skipElements.accepted = root;
        DOMTreeWalker* const texts = doc->createTreeWalker(root, DOMNodeFilter::SHOW_ALL, &skipElements, false);
        EXPECT_EQ(texts->firstChild(), leaf);
        EXPECT_EQ(texts->nextSibling(), tail);
        EXPECT_EQ(texts->previousSibling(), leaf);
        EXPECT_EQ(texts->parentNode(), root);
        EXPECT_EQ(texts->lastChild(), tail);
        EXPECT_EQ(texts->previousNode(), leaf);
        EXPECT_EQ(texts->nextNode(), tail);
    });
}

TEST_F(DOMTraversalDeepTest, RangesAcrossAChain)
{
    onSmallStack([&] {
        DOMRange* const range = doc->createRange();
        // Runs from before 'x' to after the 'ta' of 'tail', which gives the text "xta".
        range->setStart(leaf, 0);
        range->setEnd(tail, 2);
        EXPECT_EQ(range->getCommonAncestorContainer(), root);
        EXPECT_EQ(u16(range->toString()), u"xta");
        DOMRange* const deep = doc->createRange();
        // Spans (bottom, 0) to (bottom, 1), so it starts just before the other range's start
        // inside the leaf and ends just after it, but well before the tail. That gives -1, 1 and
        // -1.
        deep->selectNodeContents(bottom);
        EXPECT_EQ(deep->compareBoundaryPoints(DOMRange::START_TO_START, range), -1);
        EXPECT_EQ(deep->compareBoundaryPoints(DOMRange::START_TO_END, range), 1);
        EXPECT_EQ(deep->compareBoundaryPoints(DOMRange::END_TO_END, range), -1);

        DOMDocumentFragment* const copy = range->cloneContents();
        int copyDepth = 0;
        // Goes down the first children only: 99999 elements below the root plus the text make
        // 100000.
        for (DOMNode* node = copy->getFirstChild(); node; node = node->getFirstChild())
            ++copyDepth;
        EXPECT_EQ(copyDepth, kDepth) << "one shallow copy per element below the root, then the text";

        // Both texts are only partly in the range, so they are split by characters and stay in the
        // tree with what is left. The chain's elements stay too, which puts the collapsed range
        // between chain and tail, at (root, 1).
        DOMDocumentFragment* const moved = range->extractContents();
        EXPECT_EQ(u16(moved->getLastChild()->getNodeValue()), u"ta");
        EXPECT_EQ(u16(tail->getData()), u"il");
        EXPECT_EQ(u16(leaf->getData()), u"");
        EXPECT_EQ(range->getStartContainer(), root);
        EXPECT_EQ(range->getStartOffset(), 1u);

        // A range deep inside follows the removal of the whole chain.
        root->removeChild(root->getFirstChild());
        // The chain was child 0 of the root, so both ends of the range move to (root, 0) and it
        // becomes empty.
        EXPECT_EQ(deep->getStartContainer(), root);
        EXPECT_EQ(deep->getStartOffset(), 0u);
        EXPECT_TRUE(deep->getCollapsed());
    });
}

// One parent with 100000 empty elements and then a single text, so a search from either end has to
// pass a long run of siblings.
class DOMTraversalWideTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        parent = addDocumentElement(u"parent");
        const XStr name("e");
        for (int i = 0; i < kWidth; ++i)
            parent->appendChild(doc->createElement(name));
        last = doc->createTextNode(XStr("last"));
        parent->appendChild(last);
    }

    DOMElement* parent = nullptr;
    DOMText* last = nullptr;
};

TEST_F(DOMTraversalWideTest, AHundredThousandHiddenChildren)
{
    EXPECT_LT(runOnSmallStack(kSmallStack, [&] {
        TypeFilter rejectElements;
        rejectElements.elements = DOMNodeFilter::FILTER_REJECT;
        rejectElements.accepted = parent;
        DOMTreeWalker* const walker = doc->createTreeWalker(parent, DOMNodeFilter::SHOW_ALL, &rejectElements, false);
        EXPECT_EQ(walker->firstChild(), last);
        // Passes all the rejected elements and finds nothing. The walker stays on the text, which
        // the next call relies on.
        EXPECT_EQ(walker->previousSibling(), nullptr);
        EXPECT_EQ(walker->parentNode(), parent);
        EXPECT_EQ(walker->lastChild(), last);
        // A hidden node may be made the current one, and the search then starts from there.
        walker->setCurrentNode(parent->getFirstChild());
        EXPECT_EQ(walker->nextSibling(), last);
        walker->setCurrentNode(parent);
        EXPECT_EQ(walker->nextNode(), last);
        EXPECT_EQ(walker->previousNode(), parent);

        DOMNodeIterator* const it = doc->createNodeIterator(parent, DOMNodeFilter::SHOW_ALL, &rejectElements, false);
        EXPECT_EQ(it->nextNode(), parent);
        EXPECT_EQ(it->nextNode(), last);
        // Running off the end leaves the position behind the text, so the next previousNode()
        // returns the text again and not the parent.
        EXPECT_EQ(it->nextNode(), nullptr);
        EXPECT_EQ(it->previousNode(), last);
        EXPECT_EQ(it->previousNode(), parent);

        DOMRange* const range = doc->createRange();
        range->selectNodeContents(parent);
        EXPECT_EQ(range->getEndOffset(), static_cast<unsigned long>(kWidth + 1));
        EXPECT_EQ(u16(range->toString()), u"last");
        // Offsets count children: 50000 of the 100001 stay, and the other 50000 elements and the
        // text move. They are moved whole, so the fragment ends in the same text node.
        range->setStart(parent, kWidth / 2);
        DOMDocumentFragment* const moved = range->extractContents();
        EXPECT_EQ(moved->getLastChild(), last);
        EXPECT_EQ(parent->getChildNodes()->getLength(), static_cast<unsigned long>(kWidth / 2));
        EXPECT_TRUE(range->getCollapsed());
    }), 20.0);
}

} // namespace
} // namespace tolvar::test
