/*
 * Walks a small tree with node iterators and checks which nodes come back, in which order, and
 * where an iterator stands after a turn, a removal, a detach or a copy. The fixture puts the tree
 * into the document, and a drained iterator becomes a string of labels, so that a whole walk
 * compares with one literal. Draining runs until null and leaves the iterator at that end, so a
 * backward drain has something to return after forward moves and nothing on a fresh iterator. The
 * filter used here records whom it was asked about as well as answering, which shows what the mask
 * has already kept from it.
 */
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNodeFilter.hpp>
#include <tolvar/dom/DOMNodeIterator.hpp>
#include <tolvar/dom/impl/DOMNodeIteratorImpl.hpp>
#include <tolvar/util/RefVectorOf.hpp>

#include "support/DOMTestSupport.hpp"
#include "support/DOMTreeText.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tolvar::test {
namespace {

// Answers by label, accept for the rest, and notes whom it was asked about.
class LabelFilter : public DOMNodeFilter {
public:
    // With no answers given every node is accepted, and the filter serves as a plain recorder.
    LabelFilter(std::map<std::string, short> answers = {})
        : fAnswers(std::move(answers))
    {
    }

    short acceptNode(const DOMNode* node) const override
    {
        // Noted before the answer is looked up, so rejected and skipped nodes are recorded too.
        // Each label is followed by a space, the last one included.
        asked += label(node) + ' ';
        const auto found = fAnswers.find(label(node));
        return found == fAnswers.end() ? static_cast<short>(FILTER_ACCEPT) : found->second;
    }

    // Mutable because acceptNode is const and still has to write here.
    mutable std::string asked;

private:
    std::map<std::string, short> fAnswers;
};

class DOMNodeIteratorTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        root = buildTree(doc, "r[a['a1',!'a2',b['b1']],c,'t']");
        doc->appendChild(root);
    }

    // The last argument leaves entity reference expansion off; the test that wants it on calls
    // createNodeIterator itself.
    DOMNodeIterator* iterate(DOMNode* from, unsigned long mask = DOMNodeFilter::SHOW_ALL,
        DOMNodeFilter* filter = nullptr)
    {
        return doc->createNodeIterator(from, mask, filter, false);
    }

    // The labels of the nodes nextNode (or previousNode) returns, up to null.
    static std::string forwards(DOMNodeIterator* it)
    {
        std::string out;
        // Labels are joined by single spaces with none at the end, unlike LabelFilter::asked.
        while (DOMNode* const node = it->nextNode())
            out += (out.empty() ? "" : " ") + label(node);
        return out;
    }
    static std::string backwards(DOMNodeIterator* it)
    {
        std::string out;
        while (DOMNode* const node = it->previousNode())
            out += (out.empty() ? "" : " ") + label(node);
        return out;
    }

    DOMNode* node(const char* name) { return findNode(root, name); }

    static std::string reversed(const std::string& words)
    {
        std::string out;
        std::string rest = words;
        // Takes words off the end one at a time: "r a b" yields b, then a, then the remaining r,
        // giving "b a r". An empty input skips the loop, which fits the cases that show no node.
        while (!rest.empty()) {
            const std::size_t space = rest.rfind(' ');
            out += (out.empty() ? "" : " ") + (space == std::string::npos ? rest : rest.substr(space + 1));
            rest = space == std::string::npos ? "" : rest.substr(0, space);
        }
        return out;
    }

    DOMNode* root = nullptr;
};

TEST_F(DOMNodeIteratorTest, MasksAndFiltersChooseWhatIsReturned)
{
    LabelFilter rejectA({ { "a", DOMNodeFilter::FILTER_REJECT } });
    LabelFilter skipA({ { "a", DOMNodeFilter::FILTER_SKIP } });
    LabelFilter oddAnswer({ { "b", 7 } });
    struct Case {
        const char* name;
        const char* from;
        unsigned long mask;
        DOMNodeFilter* filter;
        const char* sequence;
    };
    // An iterator sees the tree as a flat sequence, so rejecting a hides a alone and a1 still
    // comes. The walk from a ends after b1, although c follows in document order, because c lies
    // outside that subtree.
    const Case cases[] = {
        { "everything", "r", DOMNodeFilter::SHOW_ALL, nullptr, "r a a1 a2 b b1 c t" },
        { "elements", "r", DOMNodeFilter::SHOW_ELEMENT, nullptr, "r a b c" },
        { "text", "r", DOMNodeFilter::SHOW_TEXT, nullptr, "a1 b1 t" },
        { "comments", "r", DOMNodeFilter::SHOW_COMMENT, nullptr, "a2" },
        { "nothing", "r", 0, nullptr, "" },
        { "a rejected keeps its descendants", "r", DOMNodeFilter::SHOW_ALL, &rejectA, "r a1 a2 b b1 c t" },
        { "a skipped the same", "r", DOMNodeFilter::SHOW_ALL, &skipA, "r a1 a2 b b1 c t" },
        { "an answer other than accept hides", "r", DOMNodeFilter::SHOW_ALL, &oddAnswer, "r a a1 a2 b1 c t" },
        { "a subtree", "a", DOMNodeFilter::SHOW_ALL, nullptr, "a a1 a2 b b1" },
        { "a leaf", "a1", DOMNodeFilter::SHOW_ALL, nullptr, "a1" },
        { "the document", "#document", DOMNodeFilter::SHOW_ALL, nullptr, "#document r a a1 a2 b b1 c t" },
    };
    for (const Case& c : cases) {
        // Searched from doc and not from root, so that #document can be found as well.
        DOMNode* const from = findNode(doc, c.from);
        DOMNodeIterator* const it = iterate(from, c.mask, c.filter);
        EXPECT_EQ(forwards(it), c.sequence) << c.name;
        // This extra call past the end must also leave the position alone, because the backward
        // walk below expects the last node first.
        EXPECT_EQ(it->nextNode(), nullptr) << c.name << ": the end stays the end";
        // Backwards the same nodes come in reverse, the last one first.
        EXPECT_EQ(backwards(it), reversed(c.sequence)) << c.name;
        it->detach();
    }
}

TEST_F(DOMNodeIteratorTest, AnAttributesValueCanBeIterated)
{
    DOMAttr* const attribute = doc->createAttribute(XStr("a"));
    // The value becomes a text node below the attribute, which gives the iterator two nodes to
    // return.
    attribute->setValue(XStr("xyz"));
    static_cast<DOMElement*>(root)->setAttributeNode(attribute);
    DOMNodeIterator* const it = iterate(attribute);
    EXPECT_EQ(forwards(it), "a xyz");
    EXPECT_EQ(backwards(it), "xyz a");
    // The single a is the element; had the walk entered attributes, a second a and an xyz would
    // appear.
    EXPECT_EQ(forwards(iterate(root)), "r a a1 a2 b b1 c t") << "attributes are not children";
}

TEST_F(DOMNodeIteratorTest, TheFilterHearsOnlyOfShownKinds)
{
    LabelFilter filter;
    DOMNodeIterator* const it = iterate(root, DOMNodeFilter::SHOW_ELEMENT, &filter);
    EXPECT_EQ(forwards(it), "r a b c");
    // The text and comment nodes are missing because the mask drops them before the filter is
    // asked.
    EXPECT_EQ(filter.asked, "r a b c ");
}

TEST_F(DOMNodeIteratorTest, ATurnReturnsTheReferenceNodeAgain)
{
    DOMNodeIterator* const it = iterate(root);
    EXPECT_EQ(it->previousNode(), nullptr) << "a fresh iterator has nothing behind it";
    EXPECT_EQ(label(it->nextNode()), "r");
    EXPECT_EQ(label(it->nextNode()), "a");
    // The position lies between two nodes. After r and a it stands behind a, so turning back
    // passes a once more, and turning again does the same; a second move in one direction is what
    // reaches a new node.
    EXPECT_EQ(label(it->previousNode()), "a");
    EXPECT_EQ(label(it->nextNode()), "a");
    EXPECT_EQ(label(it->nextNode()), "a1");
    EXPECT_EQ(label(it->previousNode()), "a1");
    EXPECT_EQ(label(it->previousNode()), "a");
    EXPECT_EQ(label(it->previousNode()), "r");
    EXPECT_EQ(it->previousNode(), nullptr);
    EXPECT_EQ(label(it->nextNode()), "r");
}

TEST_F(DOMNodeIteratorTest, RemovalsMoveTheReferenceNodeOffTheRemovedSubtree)
{
    struct Case {
        const char* name;
        const char* forwardTo;  // nextNode up to this node
        const char* backTo;     // then previousNode up to this one (or none)
        const char* removed;
        const char* next;       // what the next move returns
        bool moveForward;
    };
    // In the third case the walk goes to t and back over t, c and b1, so the position is just
    // before b1. Removing b takes b1 along, and the next node backwards is a2.
    const Case cases[] = {
        { "reference removed going forwards", "b", nullptr, "b", "c", true },
        { "an ancestor removed going forwards", "b1", nullptr, "b", "c", true },
        { "an ancestor removed going backwards", "t", "b1", "b", "a2", false },
        { "the reference removed going backwards", "t", "b", "b", "a2", false },
        { "the last node removed going backwards", "t", "t", "t", "c", false },
        { "an unrelated node", "b", nullptr, "c", "b1", true },
        { "a node before the reference", "b", nullptr, "a1", "b1", true },
    };
    for (const Case& c : cases) {
        // Each case cuts its tree up and so gets a new one, under a holder outside the iterated
        // subtree.
        DOMNode* const tree = buildTree(doc, "r[a['a1',!'a2',b['b1']],c,'t']");
        DOMElement* const holder = doc->createElement(XStr("holder"));
        holder->appendChild(tree);
        DOMNodeIterator* const it = iterate(tree);
        // The move happens in the condition, hence the empty body. The bound of 20 ends a walk
        // that misses the label; the tree has eight nodes.
        for (int step = 0; step < 20 && label(it->nextNode()) != c.forwardTo; ++step) {
        }
        // A null backTo skips this loop. The first step back returns the forwardTo node again, so
        // t with t takes one step.
        for (int step = 0; c.backTo && step < 20 && label(it->previousNode()) != c.backTo; ++step) {
        }
        DOMNode* const removed = findNode(tree, c.removed);
        removed->getParentNode()->removeChild(removed);
        DOMNode* const next = c.moveForward ? it->nextNode() : it->previousNode();
        EXPECT_EQ(label(next), c.next) << c.name;
        it->detach();
    }
}

TEST_F(DOMNodeIteratorTest, AnIteratorThatNeverMovedIsNotDisturbed)
{
    DOMNodeIterator* const it = iterate(root);
    DOMNode* const c = node("c");
    root->removeChild(c);
    EXPECT_EQ(forwards(it), "r a a1 a2 b b1 t");
    // The root leaves the document but keeps its own subtree, so the position behind t survives.
    doc->removeChild(root);
    EXPECT_EQ(it->nextNode(), nullptr);
    EXPECT_EQ(label(it->previousNode()), "t") << "the subtree of a removed root is still iterated";
}

TEST_F(DOMNodeIteratorTest, ADetachedIteratorRefusesToMoveButAnswersItsSettings)
{
    LabelFilter filter;
    DOMNodeIterator* const it = doc->createNodeIterator(root, DOMNodeFilter::SHOW_ELEMENT, &filter, true);
    it->nextNode();
    // Releasing also takes the iterator off the document's list, which is why the count below is
    // zero.
    it->release();
    EXPECT_TRUE(throwsDOM([&] { it->nextNode(); }, DOMException::INVALID_STATE_ERR));
    EXPECT_TRUE(throwsDOM([&] { it->previousNode(); }, DOMException::INVALID_STATE_ERR));
    EXPECT_EQ(it->getRoot(), root);
    EXPECT_EQ(it->getWhatToShow(), static_cast<unsigned long>(DOMNodeFilter::SHOW_ELEMENT));
    EXPECT_EQ(it->getFilter(), &filter);
    EXPECT_TRUE(it->getExpandEntityReferences());
    EXPECT_EQ(doc->getNodeIterators()->size(), 0u);
    // Removals no longer reach it.
    root->removeChild(node("c"));
}

TEST_F(DOMNodeIteratorTest, CopiesKeepTheirPlaceAndAssignmentsStartAtTheRoot)
{
    DOMNodeIteratorImpl* const it = static_cast<DOMNodeIteratorImpl*>(iterate(root));
    it->nextNode();
    it->nextNode();
    // Copied after r and a were returned, so it goes on with a1.
    DOMNodeIteratorImpl copy(*it);
    EXPECT_EQ(label(copy.nextNode()), "a1");
    // Starts with another root and a mask that shows nothing, so the assignment has to bring over
    // both before a can come back.
    DOMNodeIteratorImpl assigned(doc, node("c"), 0, nullptr, false);
    assigned = *it;
    EXPECT_EQ(assigned.getRoot(), root);
    // The root counts as already passed: a comes next, where the copy gave a1 and a fresh iterator
    // would give r.
    EXPECT_EQ(label(assigned.nextNode()), "a") << "the reference node is the root";
}

} // namespace
} // namespace tolvar::test
