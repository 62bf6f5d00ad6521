/*
 * Checks how parent nodes link, move, refuse, count, merge, clone and compare their children, and
 * how the node vector grows. The children form a ring backwards: the previous link of the first
 * child names the last one, and a flag marks where the list begins. Public getters hide this, so
 * the tests read raw links and flags through the casts and call childLinksHold after many of the
 * changes. Most tests start from the fixture's small tree and compare the names of the children in
 * order. Nodes left without a parent are released by hand in several of them.
 */
#include <tolvar/dom/DOMCDATASection.hpp>
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNodeList.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMNodeVector.hpp>
#include <tolvar/dom/impl/DOMRangeImpl.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

#include <new>

namespace tolvar::test {
namespace {

// A small tree: root holds a, b and c; b holds the text "t".
class DOMParentNodeTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        root = addDocumentElement();
        a = append(root, u"a");
        b = append(root, u"b");
        c = append(root, u"c");
        t = doc->createTextNode(XStr("t"));
        b->appendChild(t);
    }

    DOMElement* make(const char16_t* name) { return doc->createElement(XStr(name)); }
    // The child is created by the fixture's doc, so parent has to belong to that document too; a
    // node of another one is refused.
    DOMElement* append(DOMNode* parent, const char16_t* name)
    {
        DOMElement* const element = make(name);
        parent->appendChild(element);
        return element;
    }

    DOMElement* root = nullptr;
    DOMElement *a = nullptr, *b = nullptr, *c = nullptr;
    DOMText* t = nullptr;
};

TEST_F(DOMParentNodeTest, AppendingKeepsTheRing)
{
    EXPECT_TRUE(childLinksHold(root));
    EXPECT_TRUE(childLinksHold(b));
    EXPECT_TRUE(castToNodeImpl(t)->isFirstChild());
    // Null although the raw link is set: for a first child that link names the last child, as the
    // check on a below shows.
    EXPECT_EQ(t->getPreviousSibling(), nullptr);
    EXPECT_EQ(b->getLastChild(), t);
    EXPECT_EQ(b->getFirstChild(), t);
    EXPECT_EQ(root->getLastChild(), c);
    EXPECT_EQ(castToChildImpl(a)->fPreviousSibling, c) << "the first child's previous link names the last";
}

TEST_F(DOMParentNodeTest, InsertingAndRemovingMoveTheFirstChildFlag)
{
    DOMElement* const front = make(u"front");
    root->insertBefore(front, a);
    EXPECT_EQ(childNames(root), "front,a,b,c");
    // front has taken over the flag. If a kept it as well, its previous sibling would still read
    // as null.
    EXPECT_FALSE(castToNodeImpl(a)->isFirstChild());
    EXPECT_TRUE(childLinksHold(root));

    DOMElement* const middle = make(u"mid");
    root->insertBefore(middle, c);
    EXPECT_EQ(childNames(root), "front,a,b,mid,c");
    EXPECT_TRUE(childLinksHold(root));

    root->removeChild(front);
    EXPECT_EQ(childNames(root), "a,b,mid,c");
    EXPECT_TRUE(castToNodeImpl(a)->isFirstChild());
    EXPECT_TRUE(childLinksHold(root));

    root->removeChild(c);
    EXPECT_EQ(childNames(root), "a,b,mid");
    // With c gone the last child is mid, and the back link of the first child has to follow, or
    // the ring would still lead to the removed node.
    EXPECT_EQ(castToChildImpl(a)->fPreviousSibling, middle);
    EXPECT_TRUE(childLinksHold(root));

    // Removes the last child, then the first, then the one that is left, so that each way of
    // unlinking is met.
    root->removeChild(middle);
    root->removeChild(a);
    root->removeChild(b);
    EXPECT_FALSE(root->hasChildNodes());
    EXPECT_EQ(root->getLastChild(), nullptr);
    EXPECT_TRUE(childLinksHold(root));

    // front was removed as a first child and c as a last one; both must come away without flags or
    // links.
    for (DOMNode* removed : { static_cast<DOMNode*>(front), static_cast<DOMNode*>(c) }) {
        const DOMNodeImpl* const base = castToNodeImpl(removed);
        EXPECT_FALSE(base->isOwned());
        EXPECT_FALSE(base->isFirstChild());
        // With isOwned false, the owner node is the document and not a parent, which is why
        // getParentNode gives null below.
        EXPECT_EQ(base->fOwnerNode, doc);
        EXPECT_EQ(removed->getParentNode(), nullptr);
        EXPECT_EQ(removed->getNextSibling(), nullptr);
        EXPECT_EQ(removed->getPreviousSibling(), nullptr);
    }
}

TEST_F(DOMParentNodeTest, AppendingANodeOfAnotherParentMovesIt)
{
    DOMRange* const range = doc->createRange();
    DOMRangeImpl* const impl = static_cast<DOMRangeImpl*>(range);
    // Both ends of the range stand behind the third child. Taking out a, which lies before them,
    // must pull them from 3 to 2.
    impl->setStartContainer(root);
    impl->setStartOffset(3);
    impl->setEndContainer(root);
    impl->setEndOffset(3);

    DOMElement* const other = make(u"other");
    other->appendChild(a);
    EXPECT_EQ(a->getParentNode(), other);
    EXPECT_EQ(childNames(root), "b,c");
    EXPECT_EQ(range->getStartOffset(), 2u) << "the old parent's range heard of the removal";
    EXPECT_TRUE(childLinksHold(root));
    EXPECT_TRUE(childLinksHold(other));

    // Moving within the same parent.
    root->appendChild(b);
    // b is first taken out of "b,c" and then put at the end.
    EXPECT_EQ(childNames(root), "c,b");
    root->insertBefore(b, c);
    EXPECT_EQ(childNames(root), "b,c");
    EXPECT_TRUE(childLinksHold(root));
}

TEST_F(DOMParentNodeTest, RefusalsComeInTheirOrderAndChangeNothing)
{
    // Made by the test and not by the fixture, so it is released at the end.
    DOMDocumentImpl* const otherDoc = new (&mm) DOMDocumentImpl(&mm);
    DOMElement* const foreign = otherDoc->createElement(XStr("f"));

    EXPECT_TRUE(throwsDOM([&] { b->appendChild(b); }, DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_TRUE(throwsDOM([&] { b->appendChild(root); }, DOMException::HIERARCHY_REQUEST_ERR));
    // A text node cannot hold children, whatever the new node is.
    EXPECT_TRUE(throwsDOM([&] { t->appendChild(make(u"x")); }, DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_TRUE(throwsDOM([&] { b->appendChild(0); }, DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_TRUE(throwsDOM([&] { b->appendChild(foreign); }, DOMException::WRONG_DOCUMENT_ERR));
    EXPECT_TRUE(throwsDOM([&] { b->insertBefore(make(u"x"), a); }, DOMException::NOT_FOUND_ERR));
    EXPECT_TRUE(throwsDOM([&] { b->removeChild(a); }, DOMException::NOT_FOUND_ERR));
    EXPECT_TRUE(throwsDOM([&] { b->removeChild(0); }, DOMException::NOT_FOUND_ERR));
    // The document is refused as a node of another document and not as an ancestor, although b
    // lies inside it.
    EXPECT_TRUE(throwsDOM([&] { b->appendChild(doc); }, DOMException::WRONG_DOCUMENT_ERR));
    EXPECT_TRUE(throwsDOM([&] { t->removeChild(t); }, DOMException::NOT_FOUND_ERR));

    castToNodeImpl(b)->setFlag(DOMNodeImpl::READONLY, true);
    EXPECT_TRUE(throwsDOM([&] { b->appendChild(foreign); }, DOMException::NO_MODIFICATION_ALLOWED_ERR))
        << "read-only comes before the other document";
    EXPECT_TRUE(throwsDOM([&] { b->removeChild(t); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    castToNodeImpl(b)->setFlag(DOMNodeImpl::READONLY, false);

    // root is an ancestor of b and cannot go into it. The new child must be checked before t is
    // taken out, or the failure would leave b empty.
    EXPECT_TRUE(throwsDOM([&] { b->replaceChild(root, t); }, DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_EQ(childValues(b), "t") << "a failed replacement removes nothing";
    EXPECT_EQ(childNames(root), "a,b,c");
    EXPECT_TRUE(childLinksHold(root));
    EXPECT_TRUE(childLinksHold(b));
    otherDoc->release();
}

TEST_F(DOMParentNodeTest, ReplacingANodeThatIsNoChildAppendsNothing)
{
    DOMElement* const x = make(u"x");
    // insertBefore reads a null reference as "append", so a null old child has to be refused
    // before the new one is inserted.
    EXPECT_TRUE(throwsDOM([&] { root->replaceChild(x, 0); }, DOMException::NOT_FOUND_ERR));
    EXPECT_TRUE(throwsDOM([&] { root->replaceChild(x, t); }, DOMException::NOT_FOUND_ERR));
    EXPECT_EQ(childNames(root), "a,b,c");
    EXPECT_EQ(x->getParentNode(), nullptr);

    EXPECT_EQ(root->replaceChild(x, b), b);
    EXPECT_EQ(childNames(root), "a,x,c");
    EXPECT_EQ(b->getParentNode(), nullptr);
    // a is itself a child and moves from the front to the place of c: "a,x,c" becomes "x,a".
    EXPECT_EQ(root->replaceChild(a, c), c) << "a child may replace its sibling";
    EXPECT_EQ(childNames(root), "x,a");
    EXPECT_TRUE(childLinksHold(root));
    // A replaced node has no parent any more, so the test releases it itself.
    b->release();
    c->release();
}

TEST_F(DOMParentNodeTest, AChildPutInItsOwnPlaceStays)
{
    const int changes = doc->changes();
    for (DOMNode* kid : { static_cast<DOMNode*>(a), static_cast<DOMNode*>(b), static_cast<DOMNode*>(c) }) {
        EXPECT_EQ(root->insertBefore(kid, kid), kid);
        EXPECT_EQ(root->replaceChild(kid, kid), kid);
        EXPECT_EQ(kid->getParentNode(), root);
    }
    EXPECT_EQ(childNames(root), "a,b,c");
    // Putting a child in its own place is not carried out as a removal and an insertion, which
    // would have raised the count.
    EXPECT_EQ(doc->changes(), changes);
    EXPECT_TRUE(childLinksHold(root));
    // a is no child of b, so the case of two equal arguments may not be settled before the
    // reference is checked.
    EXPECT_TRUE(throwsDOM([&] { b->insertBefore(a, a); }, DOMException::NOT_FOUND_ERR));
}

TEST_F(DOMParentNodeTest, AFragmentMovesItsChildrenInOrder)
{
    DOMDocumentFragment* const fragment = doc->createDocumentFragment();
    append(fragment, u"x");
    append(fragment, u"y");
    append(fragment, u"z");
    EXPECT_EQ(fragment->getParentNode(), nullptr);
    EXPECT_EQ(u16(fragment->getNodeName()), u"#document-fragment");

    const int changes = doc->changes();
    EXPECT_EQ(root->insertBefore(fragment, b), fragment);
    EXPECT_EQ(childNames(root), "a,x,y,z,b,c");
    // The children were moved and not copied, so the fragment is empty and can be filled again.
    EXPECT_FALSE(fragment->hasChildNodes());
    EXPECT_EQ(doc->changes(), changes + 7) << "three removals, three insertions, and the fragment";
    EXPECT_TRUE(childLinksHold(root));
    EXPECT_TRUE(childLinksHold(fragment));

    // A child the parent may not hold stops the whole fragment.
    append(fragment, u"p");
    fragment->appendChild(doc->createTextNode(XStr("q")));
    EXPECT_TRUE(throwsDOM([&] { doc->appendChild(fragment); }, DOMException::HIERARCHY_REQUEST_ERR));
    // Both children are still in the fragment: they are checked before the first one is moved.
    EXPECT_EQ(childNames(fragment), "p,#text");
}

TEST_F(DOMParentNodeTest, EveryChangeCounts)
{
    const int start = doc->changes();
    DOMElement* const x = make(u"x");
    root->appendChild(x);
    EXPECT_EQ(doc->changes(), start + 1);
    root->removeChild(x);
    EXPECT_EQ(doc->changes(), start + 2);
    root->replaceChild(x, a);
    // x had no parent, so the replacement counts as two changes: x goes in and a goes out.
    EXPECT_EQ(doc->changes(), start + 4);
    b->appendChild(x);
    EXPECT_EQ(doc->changes(), start + 6) << "a move is a removal and an insertion";
    // A parent keeps no separate count here; it answers with that of the document.
    EXPECT_EQ(castToParentImpl(root)->changes(), doc->changes());
    a->release();
}

TEST_F(DOMParentNodeTest, NormalizeMergesAdjacentTextOnly)
{
    DOMElement* const e = append(c, u"e");
    e->appendChild(doc->createTextNode(XStr("a")));
    e->appendChild(doc->createTextNode(XStr("b")));
    e->appendChild(doc->createCDATASection(XStr("c")));
    e->appendChild(doc->createTextNode(XStr("d")));
    DOMElement* const inner = append(e, u"inner");
    inner->appendChild(doc->createTextNode(XStr("1")));
    inner->appendChild(doc->createTextNode(XStr("")));
    inner->appendChild(doc->createTextNode(XStr("2")));
    e->appendChild(doc->createTextNode(XStr("")));
    append(e, u"end");
    DOMText* const lonely = doc->createTextNode(XStr(""));
    c->appendChild(lonely);

    doc->normalize();
    // a and b merge into "ab", while the CDATA section keeps d apart from them. The elements inner
    // and end have a null value, and the empty text between them has no text neighbour and stays.
    EXPECT_EQ(childValues(e), "ab|c|d|(null)||(null)");
    EXPECT_EQ(childNames(e), "#text,#cdata-section,#text,inner,#text,end");
    EXPECT_EQ(childValues(inner), "12");
    EXPECT_EQ(lonely->getParentNode(), c) << "an empty text node without a neighbour stays";
    EXPECT_TRUE(childLinksHold(e));
    EXPECT_TRUE(childLinksHold(inner));
}

TEST_F(DOMParentNodeTest, ChildListsAreLive)
{
    // Fetched once and kept, so that the later checks show whether the same list follows changes
    // to the tree.
    DOMNodeList* const list = root->getChildNodes();
    EXPECT_EQ(list->getLength(), 3u);
    EXPECT_EQ(list->item(2), c);
    // One past the end, then further out; both give null.
    EXPECT_EQ(list->item(3), nullptr);
    EXPECT_EQ(list->item(5), nullptr);
    root->removeChild(b);
    EXPECT_EQ(list->getLength(), 2u);
    // Index 1 was b before the removal, so a position or length remembered from the earlier calls
    // must not be used again.
    EXPECT_EQ(list->item(1), c);
    EXPECT_EQ(root->getChildNodes(), list);

    DOMNodeList* const empty = t->getChildNodes();
    EXPECT_EQ(empty->getLength(), 0u);
    EXPECT_EQ(empty->item(0), nullptr);
    EXPECT_EQ(doc->createComment(0)->getChildNodes(), empty) << "leaves share one empty list";
    b->release();
}

TEST_F(DOMParentNodeTest, DeepClonesCopyTheSubtreeWithoutItsPlace)
{
    DOMNode* const copy = root->cloneNode(true);
    EXPECT_EQ(copy->getParentNode(), nullptr);
    EXPECT_EQ(copy->getOwnerDocument(), doc);
    EXPECT_FALSE(castToNodeImpl(copy)->isOwned());
    EXPECT_EQ(childNames(copy), "a,b,c");
    EXPECT_EQ(childValues(copy->getFirstChild()->getNextSibling()), "t");
    EXPECT_NE(copy->getFirstChild(), a);
    EXPECT_TRUE(root->isEqualNode(copy));
    EXPECT_TRUE(childLinksHold(copy));

    DOMNode* const shallow = root->cloneNode(false);
    EXPECT_FALSE(shallow->hasChildNodes());
    EXPECT_FALSE(root->isEqualNode(shallow));

    // A clone of a first child is not a first child anywhere else.
    DOMNode* const firstCopy = a->cloneNode(false);
    EXPECT_FALSE(castToNodeImpl(firstCopy)->isFirstChild());
    root->appendChild(firstCopy);
    // Had the clone carried a's first-child flag along, this would be null.
    EXPECT_EQ(firstCopy->getPreviousSibling(), c);
    EXPECT_TRUE(childLinksHold(root));

    // These two have no parent and are released separately; firstCopy now belongs to root.
    copy->release();
    shallow->release();
}

TEST_F(DOMParentNodeTest, EqualityLooksAtTypesNamesValuesAndChildren)
{
    DOMElement* const twin = make(u"b");
    twin->appendChild(doc->createTextNode(XStr("t")));
    EXPECT_TRUE(b->isEqualNode(twin)) << "equal wherever they are";
    EXPECT_TRUE(twin->isEqualNode(b));

    twin->appendChild(doc->createComment(XStr("more")));
    EXPECT_FALSE(b->isEqualNode(twin)) << "one more child";
    // Takes the comment off again, so that the changed text is the one difference in the next
    // check.
    twin->removeChild(twin->getLastChild());
    static_cast<DOMText*>(twin->getFirstChild())->appendData(XStr("!"));
    EXPECT_FALSE(b->isEqualNode(twin)) << "a different value";
    EXPECT_FALSE(b->isEqualNode(a));
    EXPECT_FALSE(b->isEqualNode(t));
    EXPECT_FALSE(b->isEqualNode(0));

    DOMText* const text = doc->createTextNode(XStr("t"));
    EXPECT_TRUE(t->isEqualNode(text));
    // The same text in another node type is not equal.
    EXPECT_FALSE(t->isEqualNode(doc->createCDATASection(XStr("t"))));
    EXPECT_FALSE(t->isEqualNode(doc->createComment(XStr("t"))));

    // The base URI takes part: an element outside the tree inherits the
    // document's, a text node outside it has none.
    doc->setDocumentURI(XStr("http://h/d.xml"));
    // Undoes the appended "!", so that the base URI alone can make a difference from here on.
    static_cast<DOMText*>(twin->getFirstChild())->setData(XStr("t"));
    EXPECT_TRUE(b->isEqualNode(twin));
    EXPECT_FALSE(t->isEqualNode(text));
    // Without a document URI, t and the loose text no longer differ in their base URI.
    doc->setDocumentURI(0);
    EXPECT_TRUE(t->isEqualNode(text));
    twin->release();
}

TEST(DOMNodeVectorTest, GrowsByHalfAndAtLeastFifty)
{
    XMLPlatformUtils::Initialize();
    {
        // The inner block ends before Terminate is called, so the memory manager and the vectors
        // are gone while the platform is still up.
        CountingMemoryManager mm;
        DOMDocumentImpl* const doc = new (&mm) DOMDocumentImpl(&mm);
        DOMNode* const node = doc->createComment(0);
        struct Case {
            unsigned long initial;
            unsigned long grown;
        };
        // The growth is half the capacity or 50, whichever is more: 10 + 50 = 60, 100 + 50 = 150
        // where both agree, and 150 + 75 = 225.
        for (const Case& c : { Case { 10, 60 }, Case { 100, 150 }, Case { 150, 225 } }) {
            DOMNodeVector vector(doc, c.initial);
            for (unsigned long i = 0; i < c.initial; ++i)
                vector.addElement(node);
            // An exactly full vector has not grown yet; the next element makes it grow.
            EXPECT_EQ(vector.capacity(), c.initial);
            vector.addElement(node);
            EXPECT_EQ(vector.capacity(), c.grown) << c.initial;
            EXPECT_EQ(vector.size(), c.initial + 1);
        }
        DOMNodeVector defaulted(doc);
        EXPECT_EQ(defaulted.capacity(), 10u);

        DOMNode* const n[] = { doc->createComment(0), doc->createComment(0), doc->createComment(0) };
        // Room for two, so the third insertion has to grow the vector as well.
        DOMNodeVector v(doc, 2);
        EXPECT_EQ(v.lastElement(), nullptr);
        v.addElement(n[0]);
        v.insertElementAt(n[1], 0);
        // An index equal to the size appends. The order is now n[1], n[0], n[2].
        v.insertElementAt(n[2], 2);
        EXPECT_EQ(v.size(), 3u);
        EXPECT_EQ(v.elementAt(0), n[1]);
        EXPECT_EQ(v.elementAt(1), n[0]);
        EXPECT_EQ(v.lastElement(), n[2]);
        EXPECT_EQ(v.elementAt(3), nullptr);
        // Leaves n[0], n[2]; setting index 1 then overwrites n[2] without changing the size.
        v.removeElementAt(0);
        EXPECT_EQ(v.elementAt(0), n[0]);
        v.setElementAt(n[1], 1);
        EXPECT_EQ(v.lastElement(), n[1]);
        v.reset();
        EXPECT_EQ(v.size(), 0u);
        EXPECT_EQ(v.elementAt(0), nullptr);
        doc->release();
    }
    XMLPlatformUtils::Terminate();
}

} // namespace
} // namespace tolvar::test
