/*
 * Tests how a tree walker moves through a tree when a node mask and a filter hide parts of it. The
 * first tests build small trees from a text notation and compare the labels of the nodes reached,
 * one rule at a time. The last test builds random trees, filters and roots, and compares each of
 * the seven moves, from every node, with a second walker written as plain recursion. A walker
 * carries its current node from call to call and a failed move leaves it in place, so the checks
 * inside a test depend on their order.
 */
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNodeFilter.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/DOMTreeWalker.hpp>
#include <tolvar/dom/impl/DOMTreeWalkerImpl.hpp>

#include "support/DOMTestSupport.hpp"
#include "support/DOMTreeText.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// Answers by label, accept for the rest.
class LabelFilter : public DOMNodeFilter {
public:
    // Looked up afresh on each call, so a change here also reaches walkers already created with
    // this filter. Nodes with equal labels share an answer.
    std::map<std::string, short> answers;

    short acceptNode(const DOMNode* node) const override
    {
        const auto found = answers.find(label(node));
        return found == answers.end() ? static_cast<short>(FILTER_ACCEPT) : found->second;
    }
};

class DOMTreeWalkerTest : public DocumentFixture {
protected:
    DOMTreeWalker* walk(DOMNode* root, unsigned long mask = DOMNodeFilter::SHOW_ALL, DOMNodeFilter* filter = nullptr)
    {
        return doc->createTreeWalker(root, mask, filter, false);
    }

    // Repeats one move until it returns null and joins the labels with spaces. The walker is left
    // on the last node reached, so a second call with the opposite move starts from there.
    static std::string moves(DOMTreeWalker* walker, DOMNode* (DOMTreeWalker::*move)())
    {
        std::string out;
        while (DOMNode* const node = (walker->*move)())
            out += (out.empty() ? "" : " ") + label(node);
        return out;
    }
};

TEST_F(DOMTreeWalkerTest, NextAndPreviousNodeVisitTheVisibleNodesInOrder)
{
    DOMNode* const root = buildTree(doc, "r[a['a1',!'a2',b['b1']],c,'t']");
    DOMTreeWalker* const walker = walk(root);
    EXPECT_EQ(walker->getCurrentNode(), root);
    EXPECT_EQ(walker->parentNode(), nullptr);
    EXPECT_EQ(walker->getCurrentNode(), root) << "a failed move stays";
    // The root is the starting point and so is not in the list.
    EXPECT_EQ(moves(walker, &DOMTreeWalker::nextNode), "a a1 a2 b b1 c t");
    EXPECT_EQ(label(walker->getCurrentNode()), "t");
    // Starts from t, which is therefore missing, while the root is reached as a parent at the end.
    // The last descendant comes before its element: b1, then b.
    EXPECT_EQ(moves(walker, &DOMTreeWalker::previousNode), "c b1 b a2 a1 a r");
    EXPECT_EQ(walker->getCurrentNode(), root);
}

TEST_F(DOMTreeWalkerTest, HiddenKindsAreSkippedUnlessTheFilterRejectsThem)
{
    DOMNode* const root = buildTree(doc, "r[e['x1',f['x2']],'y']");
    LabelFilter filter;
    // The mask hides the elements but not what is in them, so x2 is found two hidden levels down.
    DOMTreeWalker* const texts = walk(root, DOMNodeFilter::SHOW_TEXT);
    EXPECT_EQ(moves(texts, &DOMTreeWalker::nextNode), "x1 x2 y");
    EXPECT_EQ(moves(texts, &DOMTreeWalker::previousNode), "x2 x1") << "the root is hidden too";

    // The filter is heard even for a node the mask already hides: a reject for e drops its whole
    // subtree, x1 and x2 included, and only y is left.
    filter.answers["e"] = DOMNodeFilter::FILTER_REJECT;
    DOMTreeWalker* const rejecting = walk(root, DOMNodeFilter::SHOW_TEXT, &filter);
    EXPECT_EQ(moves(rejecting, &DOMTreeWalker::nextNode), "y");

    filter.answers["e"] = DOMNodeFilter::FILTER_SKIP;
    DOMTreeWalker* const skipping = walk(root, DOMNodeFilter::SHOW_ALL, &filter);
    EXPECT_EQ(label(skipping->firstChild()), "x1") << "a skipped element's children take its place";
    // From here each step uses the position the last one left: f has no next sibling, so the
    // search climbs out of the skipped e to y, and going back enters e from its end and finds f
    // again.
    EXPECT_EQ(label(skipping->nextSibling()), "f");
    EXPECT_EQ(label(skipping->nextSibling()), "y") << "the skipped parent's sibling follows";
    EXPECT_EQ(label(skipping->previousSibling()), "f");
    EXPECT_EQ(label(skipping->parentNode()), "r");
    EXPECT_EQ(label(skipping->lastChild()), "y");

    // 7 is none of the three filter answers. Taken as a skip it would let x2 through, and the walk
    // would read "x1 x2 y".
    filter.answers["f"] = 7;
    DOMTreeWalker* const odd = walk(root, DOMNodeFilter::SHOW_ALL, &filter);
    EXPECT_EQ(moves(odd, &DOMTreeWalker::nextNode), "x1 y") << "an unknown answer hides like reject";
}

TEST_F(DOMTreeWalkerTest, TheCurrentNodeCanBeSetAnywhereButNotToNull)
{
    DOMNode* const root = buildTree(doc, "top[r[a['a1'],b],c]");
    DOMNode* const r = findNode(root, "r");
    // The walker's root lies inside a larger tree, so there are nodes above it and beside it to
    // try.
    DOMTreeWalker* const walker = walk(r);
    EXPECT_TRUE(throwsDOM([&] { walker->setCurrentNode(nullptr); }, DOMException::NOT_SUPPORTED_ERR));
    // The refused null left the current node as it was.
    EXPECT_EQ(walker->getCurrentNode(), r);

    // c is a sibling of the root r, so climbing from it never meets r and nothing stops the walk
    // before the top of the tree.
    walker->setCurrentNode(findNode(root, "c"));
    EXPECT_EQ(label(walker->parentNode()), "top") << "outside the root the walk climbs freely";
    EXPECT_EQ(walker->parentNode(), nullptr) << "top of the tree";
    EXPECT_EQ(label(walker->getCurrentNode()), "top");

    walker->setCurrentNode(findNode(root, "a1"));
    EXPECT_EQ(label(walker->parentNode()), "a");
    EXPECT_EQ(label(walker->parentNode()), "r");
    // r has a parent, top, but the walk started inside r and ends there.
    EXPECT_EQ(walker->parentNode(), nullptr) << "never above the root";
    walker->release();
    EXPECT_EQ(walker->getCurrentNode(), r) << "release changes nothing";
}

TEST_F(DOMTreeWalkerTest, TheChildrenOfASkippedCurrentNodeStayInsideIt)
{
    DOMNode* const root = buildTree(doc, "p[x['h1','h2'],y]");
    LabelFilter filter;
    // With both children rejected, a sibling search that starts inside the skipped x runs out of
    // siblings, climbs out of x and arrives at y.
    filter.answers = { { "x", DOMNodeFilter::FILTER_SKIP }, { "h1", DOMNodeFilter::FILTER_REJECT },
        { "h2", DOMNodeFilter::FILTER_REJECT } };
    DOMTreeWalker* const walker = walk(root, DOMNodeFilter::SHOW_ALL, &filter);
    // From the parent, the skipped x shows nothing and y follows.
    EXPECT_EQ(label(walker->firstChild()), "y");

    walker->setCurrentNode(findNode(root, "x"));
    // That y is not a descendant of x, so it must not be returned as its child.
    EXPECT_EQ(walker->firstChild(), nullptr);
    EXPECT_EQ(walker->lastChild(), nullptr);
    EXPECT_EQ(label(walker->getCurrentNode()), "x");
    // Here leaving x is right: nextNode() wants the next visible node in document order, wherever
    // it is.
    EXPECT_EQ(label(walker->nextNode()), "y") << "the next node in order is still its sibling";
}

TEST_F(DOMTreeWalkerTest, AnAttributesValueCanBeWalked)
{
    DOMNode* const root = buildTree(doc, "e");
    DOMAttr* const attribute = doc->createAttribute(XStr("a"));
    attribute->setValue(XStr("xyz"));
    static_cast<DOMElement*>(root)->setAttributeNode(attribute);
    // The attribute itself is the root, and its value is met as a text child.
    DOMTreeWalker* const walker = walk(attribute);
    EXPECT_EQ(moves(walker, &DOMTreeWalker::nextNode), "xyz");
    EXPECT_EQ(label(walker->parentNode()), "a");
    EXPECT_EQ(walk(root)->firstChild(), nullptr) << "attributes are not children";
}

TEST_F(DOMTreeWalkerTest, CopiesAndAssignmentsTakeEverySetting)
{
    DOMNode* const root = buildTree(doc, "r[a,b]");
    LabelFilter filter;
    // The mask, the filter and the true flag all differ from what the assignment target below
    // starts with, so a setting left out would show.
    DOMTreeWalkerImpl* const walker
        = static_cast<DOMTreeWalkerImpl*>(doc->createTreeWalker(root, DOMNodeFilter::SHOW_ELEMENT, &filter, true));
    // Moves off the root, so that a copy which took the root as its current node would be noticed.
    walker->firstChild();
    DOMTreeWalkerImpl copy(*walker);
    EXPECT_EQ(label(copy.getCurrentNode()), "a");
    // Moves the copy alone: the original is still on a, as the assignment below shows.
    EXPECT_EQ(label(copy.nextSibling()), "b");
    DOMTreeWalkerImpl assigned(findNode(root, "b"), 0, nullptr, false);
    assigned = *walker;
    // Assigning to itself must leave every setting in place.
    assigned = assigned;
    EXPECT_EQ(label(assigned.getCurrentNode()), "a");
    EXPECT_EQ(assigned.getRoot(), root);
    EXPECT_EQ(assigned.getFilter(), &filter);
    EXPECT_EQ(assigned.getWhatToShow(), static_cast<unsigned long>(DOMNodeFilter::SHOW_ELEMENT));
    EXPECT_TRUE(assigned.getExpandEntityReferences());
}

// The walker's rules as first written down: recursive lookups, with the
// children of a node confined to it.
class ReferenceWalker {
public:
    // Mask and filter are already merged into one verdict by the caller. The methods keep no
    // current node: each one maps a node to a result, so they can be called in any order.
    enum Verdict { ACCEPT, REJECT, SKIP };

    ReferenceWalker(DOMNode* root, std::function<Verdict(const DOMNode*)> verdict)
        : fRoot(root)
        , fVerdict(std::move(verdict))
    {
    }

    // Finds the nearest accepted ancestor, passing rejected ones just like skipped ones. It ends
    // at the root, but a node outside the root climbs to the top of the tree.
    DOMNode* parent(DOMNode* n)
    {
        if (!n || n == fRoot)
            return nullptr;
        DOMNode* const p = n->getParentNode();
        if (!p)
            return nullptr;
        return fVerdict(p) == ACCEPT ? p : parent(p);
    }
    // The search may climb out of n when n is skipped and shows nothing, so the result is checked
    // to lie below n.
    DOMNode* firstChild(DOMNode* n) { return inside(n, first(n)); }
    DOMNode* lastChild(DOMNode* n) { return inside(n, last(n)); }
    DOMNode* nextSibling(DOMNode* n)
    {
        if (!n || n == fRoot)
            return nullptr;
        DOMNode* const s = n->getNextSibling();
        if (!s) {
            DOMNode* const p = n->getParentNode();
            if (!p)
                return nullptr;
            // Only a skipped parent is transparent, so that its siblings count as those of n. An
            // accepted or rejected parent ends the search.
            return fVerdict(p) == SKIP ? nextSibling(p) : nullptr;
        }
        switch (fVerdict(s)) {
        case ACCEPT:
            return s;
        case SKIP:
            // With s skipped, its children stand in its place.
            if (DOMNode* const c = first(s))
                return c;
            // When s has children, the search through them has already climbed out of s and tried
            // what follows it, so null is final. Only an empty s has to be passed here.
            return s->getFirstChild() ? nullptr : nextSibling(s);
        default:
            return nextSibling(s);
        }
    }
    // The mirror image of nextSibling(): it enters skipped elements from their last child. In
    // r[e['x1',f['x2']],'y'] with e skipped, y leads to f.
    DOMNode* previousSibling(DOMNode* n)
    {
        if (!n || n == fRoot)
            return nullptr;
        DOMNode* const s = n->getPreviousSibling();
        if (!s) {
            DOMNode* const p = n->getParentNode();
            if (!p)
                return nullptr;
            return fVerdict(p) == SKIP ? previousSibling(p) : nullptr;
        }
        switch (fVerdict(s)) {
        case ACCEPT:
            return s;
        case SKIP:
            if (DOMNode* const c = last(s))
                return c;
            return s->getLastChild() ? nullptr : previousSibling(s);
        default:
            return previousSibling(s);
        }
    }
    DOMNode* nextNode(DOMNode* current)
    {
        // Uses the unconfined search, because a node after the current one is as good a result as
        // one inside it.
        if (DOMNode* const c = first(current))
            return c;
        if (DOMNode* const s = nextSibling(current))
            return s;
        // The sibling search stops at accepted and rejected parents, so it is started again from
        // each visible ancestor in turn.
        for (DOMNode* p = parent(current); p; p = parent(p)) {
            if (DOMNode* const s = nextSibling(p))
                return s;
        }
        return nullptr;
    }
    DOMNode* previousNode(DOMNode* current)
    {
        DOMNode* s = previousSibling(current);
        if (!s)
            return parent(current);
        // The node before this one in order is the deepest last descendant of the previous
        // sibling. s is accepted here, so last() cannot climb out of it and the loop only goes
        // down.
        while (DOMNode* const l = last(s))
            s = l;
        return s;
    }

private:
    // Returns the first visible node from the first child on. A rejected or empty skipped child
    // hands over to nextSibling(), which may leave n if n itself is skipped.
    DOMNode* first(DOMNode* n)
    {
        if (!n || !n->getFirstChild())
            return nullptr;
        DOMNode* const c = n->getFirstChild();
        const Verdict v = fVerdict(c);
        if (v == ACCEPT)
            return c;
        if (v == SKIP && c->getFirstChild())
            return first(c);
        return nextSibling(c);
    }
    DOMNode* last(DOMNode* n)
    {
        if (!n || !n->getLastChild())
            return nullptr;
        DOMNode* const c = n->getLastChild();
        const Verdict v = fVerdict(c);
        if (v == ACCEPT)
            return c;
        if (v == SKIP && c->getLastChild())
            return last(c);
        return previousSibling(c);
    }
    static DOMNode* inside(const DOMNode* n, DOMNode* found)
    {
        // Starts at the parent of the found node, so n does not count as being inside itself.
        for (const DOMNode* up = found ? found->getParentNode() : nullptr; up; up = up->getParentNode()) {
            if (up == n)
                return found;
        }
        return nullptr;
    }

    DOMNode* fRoot;
    std::function<Verdict(const DOMNode*)> fVerdict;
};

TEST_F(DOMTreeWalkerTest, EveryMoveAgreesWithTheRecursiveRulesOnRandomTrees)
{
    // A fixed seed gives the same trees on each run, so a failure can be repeated.
    std::mt19937 random(25);
    for (int round = 0; round < 300; ++round) {
        // A random tree of elements and text, each labelled n<i>.
        std::vector<DOMNode*> nodes;
        DOMElement* const top = doc->createElement(XStr("n0"));
        nodes.push_back(top);
        // 2 to 26 nodes.
        const int size = 2 + static_cast<int>(random() % 25);
        for (int i = 1; i < size; ++i) {
            DOMNode* parent = nodes[random() % nodes.size()];
            // A text cannot take children, so the new node goes under the top element instead.
            if (parent->getNodeType() != DOMNode::ELEMENT_NODE)
                parent = top;
            // The numbers make labels unique, so each node gets its own filter answer.
            const std::string name = "n" + std::to_string(i);
            DOMNode* const node = random() % 3 == 0 ? static_cast<DOMNode*>(doc->createTextNode(XStr(name.c_str())))
                                                    : doc->createElement(XStr(name.c_str()));
            parent->appendChild(node);
            nodes.push_back(node);
        }
        LabelFilter filter;
        for (DOMNode* node : nodes) {
            // One node in six is rejected, two in six are skipped, and the rest are left to the
            // filter's default, accept.
            const unsigned pick = random() % 6;
            if (pick == 0)
                filter.answers[label(node)] = DOMNodeFilter::FILTER_REJECT;
            else if (pick <= 2)
                filter.answers[label(node)] = DOMNodeFilter::FILTER_SKIP;
        }
        const unsigned long mask = random() % 4 == 0 ? DOMNodeFilter::SHOW_TEXT : DOMNodeFilter::SHOW_ALL;
        // Any node can be the root, even a text, and the current nodes below are taken from the
        // whole tree, so many walks start outside the root.
        DOMNode* const root = nodes[random() % nodes.size()];
        DOMTreeWalker* const walker = walk(root, mask, &filter);
        ReferenceWalker reference(root, [&](const DOMNode* n) {
            // Node type t is shown by bit t - 1 of the mask: a text has type 3, so bit 2, which is
            // the value 4 of SHOW_TEXT.
            const bool shown = (mask >> (n->getNodeType() - 1)) & 1;
            const short answer = filter.acceptNode(n);
            // A node hidden by the mask counts as skipped, unless the filter rejects it and with
            // it the whole subtree.
            if (!shown)
                return answer == DOMNodeFilter::FILTER_REJECT ? ReferenceWalker::REJECT : ReferenceWalker::SKIP;
            return answer == DOMNodeFilter::FILTER_ACCEPT
                ? ReferenceWalker::ACCEPT
                : (answer == DOMNodeFilter::FILTER_REJECT ? ReferenceWalker::REJECT : ReferenceWalker::SKIP);
        });

        for (DOMNode* current : nodes) {
            struct Move {
                const char* name;
                DOMNode* (DOMTreeWalker::*move)();
                DOMNode* expected;
            };
            const Move moves[] = {
                { "parentNode", &DOMTreeWalker::parentNode, reference.parent(current) },
                { "firstChild", &DOMTreeWalker::firstChild, reference.firstChild(current) },
                { "lastChild", &DOMTreeWalker::lastChild, reference.lastChild(current) },
                { "nextSibling", &DOMTreeWalker::nextSibling, reference.nextSibling(current) },
                { "previousSibling", &DOMTreeWalker::previousSibling, reference.previousSibling(current) },
                { "nextNode", &DOMTreeWalker::nextNode, reference.nextNode(current) },
                { "previousNode", &DOMTreeWalker::previousNode, reference.previousNode(current) },
            };
            for (const Move& m : moves) {
                // Each move shifts the walker, so it is put back before the next one.
                walker->setCurrentNode(current);
                DOMNode* const got = (walker->*m.move)();
                ASSERT_EQ(got, m.expected) << m.name << " from " << label(current) << " under root "
                                           << label(root) << " in " << treeText(top) << ": got " << label(got)
                                           << ", expected " << label(m.expected);
                // A move that finds nothing must leave the walker where it was.
                EXPECT_EQ(walker->getCurrentNode(), got ? got : current);
            }
        }
    }
}

} // namespace
} // namespace tolvar::test
