/*
 * Checks DOM ranges from setting and comparing boundary points, through the operations that copy,
 * cut, insert and wrap content, to the way live ranges follow edits of the tree and its text.
 * Trees are written as short strings and built under a holder element, nodes are looked up by
 * label, and both the tree and the range are turned back into strings to be compared. Tests that
 * run through a table take down the holder after a row, because the document accepts just one
 * element. Edits that should succeed and calls that should be refused go through two shared
 * checkers, which build the row's tree and range, run the call, compare and clean up.
 */
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMCDATASection.hpp>
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMRange.hpp>
#include <tolvar/dom/DOMRangeException.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMRangeImpl.hpp>
#include <tolvar/util/RefVectorOf.hpp>

#include "support/DOMTestSupport.hpp"
#include "support/DOMTreeText.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace tolvar::test {
namespace {

// Use as EXPECT_TRUE(throwsRange([&] { ... }, DOMRangeException::BAD_BOUNDARYPOINTS_ERR)).
template <class TCall>
::testing::AssertionResult throwsRange(TCall&& call, const DOMRangeException::RangeExceptionCode code)
{
    // A plain DOMException counts as a failure even when its number equals the expected one,
    // because the two kinds of code come from separate enumerations. An exception of some other
    // type passes through to the test.
    try {
        call();
    } catch (const DOMRangeException& e) {
        if (e.code != code)
            return ::testing::AssertionFailure() << "range code " << e.code << ", expected " << code;
        return ::testing::AssertionSuccess();
    } catch (const DOMException& e) {
        return ::testing::AssertionFailure() << "DOMException " << e.code;
    }
    return ::testing::AssertionFailure() << "nothing was thrown";
}

// Sets the flag on this one node and leaves its descendants alone, so a test can choose exactly
// which node of a tree has to refuse. A mark stays until it is cleared, which checkRefusal does
// with unmarkAll.
void markReadOnly(DOMNode* node)
{
    castToNodeImpl(node)->setFlag(DOMNodeImpl::READONLY, true);
}

// A tree under the holder and a range over it, boundaries by label.
struct Span {
    // In the notation, p[...] is an element with its children, 'x' a text, !'x' a comment, %'x' a
    // CDATA section and ?t'x' a processing instruction with target t. Several nodes may stand side
    // by side at the top.
    const char* tree;
    const char* start;
    // Counts characters in text, comments, CDATA sections and instructions, and children in
    // elements.
    unsigned long startOffset;
    const char* end;
    unsigned long endOffset;
};

// Both expected strings use the labels as they are after the edit. If 'abcd' is split into 'ab'
// and 'cd', the bounds must name ab and cd.
struct EditCase {
    const char* name;
    Span span;
    const char* after;  // the tree inside the holder
    const char* bounds; // the range
};

// Works on the doc that the fixture base supplies. One holder can stand in the document at a time,
// so a test that calls tree() twice has to remove the first holder in between.
class DOMRangeTest : public DocumentFixture {
protected:
    // Builds the tree under a holder element of the document and returns
    // the holder.
    DOMNode* tree(const char* text)
    {
        DOMElement* const holder = addDocumentElement(u"holder");
        // When the text names several top nodes, as in p['ab','cd'],q[n], buildTree gives a
        // fragment, and appending it moves its children under the holder.
        holder->appendChild(buildTree(doc, text));
        return holder;
    }

    // Finds a node of the document by its current label, which for text is its data. After an edit
    // the new data must be used: 'abc' cut down to 'a' answers to a. Nodes outside the document
    // need findNode with their own root.
    DOMNode* at(const char* name) { return findNode(doc, name); }

    DOMRange* range(const char* start, unsigned long startOffset, const char* end, unsigned long endOffset)
    {
        // The start is set first and drags the end along, since a new range lies collapsed at the
        // start of the document; setEnd then puts the end in place. The end must not lie before
        // the start, or setEnd would collapse the range onto the end.
        DOMRange* const r = doc->createRange();
        r->setStart(at(start), startOffset);
        r->setEnd(at(end), endOffset);
        return r;
    }

    // Gives the range as start label, offset, dash, end label, offset, for example abcd,1-b,0. It
    // reads through the public getters, so calling it on a detached range throws
    // INVALID_STATE_ERR.
    static std::string where(const DOMRange* r)
    {
        return label(r->getStartContainer()) + "," + std::to_string(r->getStartOffset()) + "-"
            + label(r->getEndContainer()) + "," + std::to_string(r->getEndOffset());
    }

    // Gives access to what the DOMRange interface lacks: setters that store a container or offset
    // unchecked, the update calls for text edits, and a removal made on the range's behalf.
    DOMRangeImpl* impl(DOMRange* r) { return static_cast<DOMRangeImpl*>(r); }

    // An edit of each span's range, checked by what the tree (inside the
    // holder) and the range are afterwards.
    void checkEdits(std::initializer_list<EditCase> cases, const std::function<void(DOMRange*)>& edit)
    {
        for (const EditCase& c : cases) {
            DOMNode* const holder = tree(c.span.tree);
            DOMRange* const r = range(c.span.start, c.span.startOffset, c.span.end, c.span.endOffset);
            edit(r);
            EXPECT_EQ(treeText(holder), std::string("holder[") + c.after + "]") << c.name;
            EXPECT_EQ(where(r), c.bounds) << c.name;
            // The range is detached before its tree goes, and the holder must leave the document
            // before the next row adds its own.
            r->detach();
            doc->removeChild(holder)->release();
        }
    }

    // refused makes the range over span (set up, then prepare run) refuse
    // a call, and says whether it refused as it should; the tree and the
    // range must be as they were.
    void checkRefusal(const char* name, const Span& span, const std::function<void()>& prepare,
        const std::function<::testing::AssertionResult(DOMRange*)>& refused)
    {
        DOMNode* const holder = tree(span.tree);
        DOMRange* const r = range(span.start, span.startOffset, span.end, span.endOffset);
        // Runs once the tree and the range exist, so that it can look up nodes by label, and
        // before the two strings are taken, so that its own changes belong to the state that must
        // survive the refusal.
        prepare();
        const std::string before = treeText(holder);
        const std::string bounds = where(r);
        // The exception alone is not enough: a call that cut a text and then threw would pass here
        // and be caught by the two comparisons that follow.
        EXPECT_TRUE(refused(r)) << name;
        EXPECT_EQ(treeText(holder), before) << name;
        EXPECT_EQ(where(r), bounds) << name;
        r->detach();
        // Marks set by prepare are cleared first, so that no read-only node gets in the way of
        // taking the holder down.
        unmarkAll(holder);
        doc->removeChild(holder)->release();
    }

    // Visits top and its whole subtree, whichever nodes were marked. Clearing a flag that was not
    // set does no harm.
    static void unmarkAll(DOMNode* top)
    {
        for (DOMNode* node = top; node; node = nextOf(node, top))
            castToNodeImpl(node)->setFlag(DOMNodeImpl::READONLY, false);
    }

    // Gives the next node in document order within the subtree of top, or null at its end. In
    // p[a[x],b] with p as top, x leads up to a and on to b, and b leads up to p, which ends the
    // walk.
    static DOMNode* nextOf(DOMNode* node, const DOMNode* top)
    {
        if (node->getFirstChild())
            return node->getFirstChild();
        // The test for top comes first, so that a sibling of top is not taken for part of the
        // subtree.
        while (node != top && !node->getNextSibling())
            node = node->getParentNode();
        return node == top ? nullptr : node->getNextSibling();
    }
};

// ---------------------------------------------------------------------------
//  Boundary points
// ---------------------------------------------------------------------------

TEST_F(DOMRangeTest, ANewRangeIsCollapsedAtTheStartOfTheDocument)
{
    DOMRange* const r = doc->createRange();
    EXPECT_EQ(r->getStartContainer(), doc);
    EXPECT_EQ(r->getEndContainer(), doc);
    EXPECT_TRUE(r->getCollapsed());
    EXPECT_EQ(r->getCommonAncestorContainer(), doc);
    EXPECT_EQ(u16(r->toString()), u"");
    // The document is at hand through the implementation class without going through a boundary
    // container.
    EXPECT_EQ(impl(r)->getDocument(), doc);
}

TEST_F(DOMRangeTest, SettingABoundaryChecksTheNodeAndTheOffset)
{
    // p has five children here, so 5 is its last legal offset, just as 4 is for 'abcd'. An offset
    // equal to the length is a valid place, after the last character or child.
    tree("p['abcd',!'c',?pi'xy',b,i]");
    // A second document, to have nodes that doc must refuse. It is created with the fixture's
    // memory manager and has to be released at the end of the test.
    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    DOMNode* const foreign = other->createTextNode(XStr("abc"));
    struct Case {
        const char* name;
        const DOMNode* node;
        unsigned long offset;
        int code;        // DOMException code, 0 for none
        int rangeCode;   // DOMRangeException code, 0 for none
    };
    const Case cases[] = {
        { "past the text", at("abcd"), 5, DOMException::INDEX_SIZE_ERR, 0 },
        { "at the end of the text", at("abcd"), 4, 0, 0 },
        { "past the comment", at("c"), 2, DOMException::INDEX_SIZE_ERR, 0 },
        { "past the instruction's data", at("xy"), 3, DOMException::INDEX_SIZE_ERR, 0 },
        { "after the last child", at("p"), 5, 0, 0 },
        { "past the children", at("p"), 6, DOMException::INDEX_SIZE_ERR, 0 },
        { "no node", nullptr, 0, 0, DOMRangeException::INVALID_NODE_TYPE_ERR },
        { "the document", doc, 1, 0, 0 },
        { "another document's node", foreign, 1, DOMException::WRONG_DOCUMENT_ERR, 0 },
    };
    for (const Case& c : cases) {
        // The same row must hold for both setters, and a fresh range per run keeps one result from
        // leaking into the next.
        for (const bool start : { true, false }) {
            DOMRange* const r = range("abcd", 1, "b", 0);
            const std::string before = where(r);
            const auto set = [&] { start ? r->setStart(c.node, c.offset) : r->setEnd(c.node, c.offset); };
            if (c.rangeCode) {
                EXPECT_TRUE(throwsRange(set, static_cast<DOMRangeException::RangeExceptionCode>(c.rangeCode)))
                    << c.name;
                EXPECT_EQ(where(r), before) << c.name;
            } else if (c.code == DOMException::WRONG_DOCUMENT_ERR) {
                // This refusal does change the range: the exception arrives with both boundaries
                // on the old place of the one being set, abcd,1 for setStart and b,0 for setEnd.
                EXPECT_TRUE(throwsDOM(set, DOMException::WRONG_DOCUMENT_ERR)) << c.name;
                EXPECT_EQ(where(r), start ? "abcd,1-abcd,1" : "b,0-b,0") << c.name << ": collapsed onto the old boundary";
            } else if (c.code) {
                EXPECT_TRUE(throwsDOM(set, static_cast<DOMException::ExceptionCode>(c.code))) << c.name;
                EXPECT_EQ(where(r), before) << c.name;
            } else {
                set();
                // The opposite boundary is left out of the check because it may have moved.
                // Setting the start to p,5 passes the old end b,0 and so takes the end along.
                EXPECT_EQ(start ? r->getStartContainer() : r->getEndContainer(), c.node) << c.name;
                EXPECT_EQ(start ? r->getStartOffset() : r->getEndOffset(), c.offset) << c.name;
            }
            r->detach();
        }
    }
    other->release();
}

TEST_F(DOMRangeTest, ABoundaryOnTheWrongSideCollapsesTheRange)
{
    tree("p['abcd',b['xy'],'ef']");
    DOMRange* const r = range("abcd", 1, "xy", 1);
    // The boundary set last wins: the other one is moved onto it, rather than the two being
    // swapped or the call refused.
    r->setStart(at("ef"), 1);
    EXPECT_EQ(where(r), "ef,1-ef,1") << "a start after the end";
    r->setEnd(at("abcd"), 2);
    EXPECT_EQ(where(r), "abcd,2-abcd,2") << "an end before the start";
    // Offset 3 of p lies behind 'ef', its third child, and therefore after abcd,2, so the start
    // stays where it is.
    r->setEnd(at("p"), 3);
    EXPECT_EQ(where(r), "abcd,2-p,3");

    // An element without a parent is accepted by setStart. It cannot be ordered against an end in
    // the document's tree, so the end has to follow it.
    DOMElement* const loose = doc->createElement(XStr("loose"));
    r->setStart(loose, 0);
    EXPECT_EQ(where(r), "loose,0-loose,0") << "a start in another tree";
}

TEST_F(DOMRangeTest, RelativeSettersTakeTheIndexInTheParent)
{
    tree("p[a,b,c]");
    DOMRange* const r = range("p", 0, "p", 3);
    // b is child 1 of p, so before it means offset 1 and after it means offset 2.
    r->setStartBefore(at("b"));
    EXPECT_EQ(where(r), "p,1-p,3");
    r->setEndAfter(at("b"));
    EXPECT_EQ(where(r), "p,1-p,2");
    r->setEndBefore(at("b"));
    EXPECT_EQ(where(r), "p,1-p,1");
    // The end still stands at p,1 from the call before, so a start at p,2 overtakes it and
    // collapses the range there.
    r->setStartAfter(at("b"));
    EXPECT_EQ(where(r), "p,2-p,2") << "the start passed the end";

    // Unlike setStart, the relative setters look at the root of the node's tree. An element as
    // root is refused, while a fragment, the document and, in a later test, an attribute are
    // accepted.
    DOMNode* const loose = buildTree(doc, "top[x]");
    EXPECT_TRUE(throwsRange([&] { r->setStartBefore(findNode(loose, "x")); }, DOMRangeException::INVALID_NODE_TYPE_ERR))
        << "a tree that hangs from an element";
    EXPECT_TRUE(throwsRange([&] { r->setEndAfter(nullptr); }, DOMRangeException::INVALID_NODE_TYPE_ERR));
    // The document has no parent in which it could have an index.
    EXPECT_TRUE(throwsRange([&] { r->setStartAfter(doc); }, DOMRangeException::INVALID_NODE_TYPE_ERR));
    DOMNode* const fragment = buildTree(doc, "f1,f2");
    // The fragment is another tree than the one the range was in, so the end comes along and the
    // range collapses behind f1.
    r->setStartAfter(findNode(fragment, "f1"));
    EXPECT_EQ(where(r), "#document-fragment,1-#document-fragment,1") << "a fragment's tree is legal";
}

TEST_F(DOMRangeTest, SelectingANodeOrItsContents)
{
    tree("p['abcd',!'c',?pi'xyz',b['1','2']]");
    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    DOMNode* const foreign = other->createElement(XStr("f"));
    DOMRange* const r = doc->createRange();
    struct Case {
        const char* name;
        // Kept as a function so that the call runs inside the loop, in table order, on the one
        // shared range.
        std::function<void()> select;
        const char* result;
    };
    // Selecting a node normally means its place in the parent: b is child 3 of p, which gives
    // p,3-p,4. Text and comments are selected by their characters instead, so 'abcd' gives
    // abcd,0-abcd,4 and not p,0-p,1.
    const Case cases[] = {
        { "an element", [&] { r->selectNode(at("b")); }, "p,3-p,4" },
        { "a text node by its data", [&] { r->selectNode(at("abcd")); }, "abcd,0-abcd,4" },
        { "a comment by its data", [&] { r->selectNode(at("c")); }, "c,0-c,1" },
        { "an element's contents", [&] { r->selectNodeContents(at("p")); }, "p,0-p,4" },
        { "an instruction's contents", [&] { r->selectNodeContents(at("xyz")); }, "xyz,0-xyz,3" },
        { "the document's contents", [&] { r->selectNodeContents(doc); }, "#document,0-#document,1" },
    };
    for (const Case& c : cases) {
        // The range is not reset between rows, so each selection must set both boundaries whatever
        // the row before left behind.
        c.select();
        EXPECT_EQ(where(r), c.result) << c.name;
    }

    // Puts the range in a known place, against which the calls below are compared.
    r->selectNode(at("b"));
    DOMElement* const loose = doc->createElement(XStr("loose"));
    // A missing parent passes silently, whereas the document, a fragment and null below are
    // answered with an exception.
    r->selectNode(loose);
    EXPECT_EQ(where(r), "p,3-p,4") << "a node without parent changes nothing";
    EXPECT_TRUE(throwsRange([&] { r->selectNode(doc); }, DOMRangeException::INVALID_NODE_TYPE_ERR));
    EXPECT_TRUE(throwsRange([&] { r->selectNode(buildTree(doc, "f1,f2")); }, DOMRangeException::INVALID_NODE_TYPE_ERR));
    EXPECT_TRUE(throwsRange([&] { r->selectNode(nullptr); }, DOMRangeException::INVALID_NODE_TYPE_ERR));
    EXPECT_TRUE(throwsRange([&] { r->selectNodeContents(nullptr); }, DOMRangeException::INVALID_NODE_TYPE_ERR));
    EXPECT_TRUE(throwsDOM([&] { r->selectNode(foreign); }, DOMException::WRONG_DOCUMENT_ERR));
    EXPECT_TRUE(throwsDOM([&] { r->selectNodeContents(foreign); }, DOMException::WRONG_DOCUMENT_ERR));
    EXPECT_EQ(where(r), "p,3-p,4") << "refusals change nothing";
    other->release();
}

TEST_F(DOMRangeTest, CompareBoundaryPointsSaysWhereThisRangesPointLies)
{
    tree("p['abcdef',b['xy'],'gh']");
    struct Case {
        const char* name;
        DOMRange::CompareHow how;
        const char* sourceNode;
        unsigned long sourceOffset;
        const char* thisNode;
        unsigned long thisOffset;
        // 1 when this range's point lies after the source's, -1 when it lies before, and 0 when
        // both are the same place.
        short result;
    };
    // Both ranges collapsed, so every CompareHow compares the two points.
    const Case cases[] = {
        { "same node, later", DOMRange::START_TO_END, "abcdef", 2, "abcdef", 5, 1 },
        { "same node, equal", DOMRange::START_TO_START, "abcdef", 2, "abcdef", 2, 0 },
        { "same node, earlier", DOMRange::END_TO_END, "abcdef", 4, "abcdef", 2, -1 },
        { "inside a child before the offset", DOMRange::END_TO_START, "xy", 1, "p", 2, 1 },
        { "inside a child at the offset", DOMRange::END_TO_START, "xy", 1, "p", 1, -1 },
        { "this point inside a child before the offset", DOMRange::START_TO_START, "p", 2, "xy", 0, -1 },
        { "this point inside a child at the offset", DOMRange::START_TO_START, "p", 1, "xy", 0, 1 },
        { "a following sibling", DOMRange::START_TO_START, "abcdef", 6, "gh", 0, 1 },
        { "a preceding cousin", DOMRange::START_TO_START, "gh", 0, "xy", 2, -1 },
    };
    // When one container holds the other, the index of the child decides. b is child 1 of p, so a
    // point in 'xy' lies after p,1 and before p,2, however far into the text it is.
    for (const Case& c : cases) {
        DOMRange* const source = range(c.sourceNode, c.sourceOffset, c.sourceNode, c.sourceOffset);
        DOMRange* const self = range(c.thisNode, c.thisOffset, c.thisNode, c.thisOffset);
        EXPECT_EQ(self->compareBoundaryPoints(c.how, source), c.result) << c.name;
        source->detach();
        self->detach();
    }

    DOMRange* const wide = range("abcdef", 1, "gh", 1);
    DOMRange* const inner = range("xy", 0, "xy", 2);
    // With wide ranges it matters which ends are taken. The first word of the constant names the
    // source's point and the second this range's, so START_TO_END sets inner's end xy,2 against
    // wide's start abcdef,1 and gives 1.
    EXPECT_EQ(inner->compareBoundaryPoints(DOMRange::START_TO_START, wide), 1);
    EXPECT_EQ(inner->compareBoundaryPoints(DOMRange::END_TO_END, wide), -1);
    EXPECT_EQ(inner->compareBoundaryPoints(DOMRange::START_TO_END, wide), 1);
    EXPECT_EQ(wide->compareBoundaryPoints(DOMRange::END_TO_START, inner), -1);

    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    DOMRange* const foreign = other->createRange();
    EXPECT_TRUE(throwsDOM([&] { wide->compareBoundaryPoints(DOMRange::START_TO_START, foreign); },
        DOMException::WRONG_DOCUMENT_ERR));
    // A null source is reported with the same code as a range of another document.
    EXPECT_TRUE(throwsDOM([&] { wide->compareBoundaryPoints(DOMRange::START_TO_START, nullptr); },
        DOMException::WRONG_DOCUMENT_ERR));
    // Here the range passed as source is detached and the one being called is still live; the
    // state error is raised all the same.
    inner->detach();
    EXPECT_TRUE(throwsDOM([&] { wide->compareBoundaryPoints(DOMRange::START_TO_START, inner); },
        DOMException::INVALID_STATE_ERR));
    other->release();
}

TEST_F(DOMRangeTest, TheCommonAncestorIsTheDeepestNodeHoldingBothBoundaries)
{
    tree("p[q['ab',r['cd']],s['ef']]");
    EXPECT_EQ(label(range("ab", 1, "cd", 1)->getCommonAncestorContainer()), "q");
    EXPECT_EQ(label(range("cd", 1, "ef", 1)->getCommonAncestorContainer()), "p");
    // With both boundaries in one text, the text itself is the answer and not its parent.
    EXPECT_EQ(label(range("cd", 0, "cd", 2)->getCommonAncestorContainer()), "cd");
    // One container holds the other here, so the outer one is the answer.
    EXPECT_EQ(label(range("p", 0, "ef", 2)->getCommonAncestorContainer()), "p");
}

TEST_F(DOMRangeTest, ToStringGathersTheTextInside)
{
    tree("p['abcdef',!'xy','ghij',b['kl',?t'mn'],'op']");
    struct Case {
        const char* start;
        unsigned long startOffset;
        const char* end;
        unsigned long endOffset;
        const char16_t* text;
    };
    // Comment and instruction data count as text here, but the instruction's target does not: from
    // p,3 to op,1 come kl, mn and o, without the t. An end text whose offset leaves nothing adds
    // nothing, so abcdef,6-ghij,0 still yields the xy between them.
    const Case cases[] = {
        { "abcdef", 2, "ghij", 3, u"cdefxyghi" },
        { "abcdef", 1, "abcdef", 4, u"bcd" },
        { "abcdef", 6, "ghij", 0, u"xy" },
        { "p", 0, "p", 5, u"abcdefxyghijklmnop" },
        { "p", 3, "op", 1, u"klmno" },
        { "b", 1, "p", 4, u"mn" },
        { "ghij", 4, "kl", 0, u"" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(u16(range(c.start, c.startOffset, c.end, c.endOffset)->toString()), c.text)
            << c.start << "," << c.startOffset << "-" << c.end << "," << c.endOffset;

    // The result is the document's pooled copy.
    DOMRange* const r = range("abcdef", 2, "ghij", 3);
    // Compares the two pointers, not the characters: equal text in two separate buffers would
    // fail.
    EXPECT_EQ(r->toString(), r->toString());
}

TEST_F(DOMRangeTest, OffsetsStoredUncheckedAreNeverReadPastTheText)
{
    tree("p['abc','de']");
    DOMRangeImpl* const r = impl(doc->createRange());
    // These setters take what they are given, without the length check of setStart and without
    // collapsing the range, which is how offsets past the end can get in at all.
    r->setStartContainer(at("abc"));
    r->setStartOffset(1000);
    r->setEndContainer(at("abc"));
    r->setEndOffset(2000);
    EXPECT_EQ(u16(r->toString()), u"");
    r->setStartOffset(1);
    // The end still holds 2000 and is taken as 3, the length of 'abc', so that b and c remain.
    EXPECT_EQ(u16(r->toString()), u"bc");
    r->setEndContainer(at("de"));
    EXPECT_EQ(u16(r->toString()), u"bcde");
    EXPECT_EQ(treeText(r->cloneContents()), "'bc','de'");
    // The two boundary texts are shortened and stay in the tree, even the second one, which ends
    // up empty.
    r->deleteContents();
    EXPECT_EQ(treeText(at("p")), "p['a','']");

    // Boundaries in two trees have nothing between them to take.
    r->setStartContainer(doc->createTextNode(XStr("loose")));
    r->setStartOffset(1);
    // The first text now reads 'a' and is found by that label. It hangs in the document while the
    // start's text is loose, so the two share no ancestor.
    r->setEndContainer(at("a"));
    r->setEndOffset(1);
    EXPECT_TRUE(throwsRange([&] { r->extractContents(); }, DOMRangeException::BAD_BOUNDARYPOINTS_ERR));
    EXPECT_TRUE(throwsRange([&] { r->deleteContents(); }, DOMRangeException::BAD_BOUNDARYPOINTS_ERR));
}

TEST_F(DOMRangeTest, CloningARangeCopiesItsBoundaries)
{
    tree("p['abc',b]");
    DOMRange* const r = range("abc", 1, "p", 2);
    DOMRange* const copy = r->cloneRange();
    EXPECT_NE(copy, r);
    EXPECT_EQ(where(copy), "abc,1-p,2");
    // The document keeps a list of its live ranges, and the copy is entered there beside the
    // original.
    EXPECT_EQ(doc->getRanges()->size(), 2u);
    // Replacing the whole value moves a boundary inside that text to offset 0, here from 1, while
    // the end in p is not touched.
    at("abc")->setNodeValue(XStr("xyz"));
    EXPECT_EQ(where(copy), "xyz,0-p,2") << "the copy hears of changes too";
}

TEST_F(DOMRangeTest, ADetachedRangeRefusesEverything)
{
    tree("p['abc']");
    DOMRange* const r = range("abc", 0, "abc", 1);
    // Stays attached, so that comparing can be tried with the detached range on either side.
    DOMRange* const other = range("abc", 0, "abc", 1);
    DOMNode* const b = doc->createElement(XStr("b"));
    r->detach();
    // Detaching takes the range off the document's list, which leaves the other one.
    EXPECT_EQ(doc->getRanges()->size(), 1u);
    const std::function<void()> calls[] = {
        [&] { r->getStartContainer(); },
        [&] { r->getStartOffset(); },
        [&] { r->getEndContainer(); },
        [&] { r->getEndOffset(); },
        [&] { r->getCollapsed(); },
        [&] { r->getCommonAncestorContainer(); },
        [&] { r->setStart(at("abc"), 0); },
        [&] { r->setEnd(at("abc"), 0); },
        [&] { r->setStartBefore(at("abc")); },
        [&] { r->setStartAfter(at("abc")); },
        [&] { r->setEndBefore(at("abc")); },
        [&] { r->setEndAfter(at("abc")); },
        [&] { r->collapse(true); },
        [&] { r->selectNode(at("abc")); },
        [&] { r->selectNodeContents(at("abc")); },
        [&] { r->compareBoundaryPoints(DOMRange::START_TO_START, other); },
        [&] { other->compareBoundaryPoints(DOMRange::START_TO_START, r); },
        [&] { r->deleteContents(); },
        [&] { r->extractContents(); },
        [&] { r->cloneContents(); },
        [&] { r->insertNode(b); },
        [&] { r->surroundContents(b); },
        [&] { r->cloneRange(); },
        [&] { r->toString(); },
        [&] { r->detach(); },
        [&] { r->release(); },
        [&] { impl(r)->setStartContainer(at("abc")); },
        [&] { impl(r)->setStartOffset(0); },
        [&] { impl(r)->setEndContainer(at("abc")); },
        [&] { impl(r)->setEndOffset(0); },
    };
    int index = 0;
    for (const auto& call : calls)
        EXPECT_TRUE(throwsDOM(call, DOMException::INVALID_STATE_ERR)) << "call " << index++;
    // Null is looked at before the state, so these two calls return quietly even on a detached
    // range.
    r->insertNode(nullptr);
    r->surroundContents(nullptr);
    // Asking for the document keeps working after the range is detached.
    EXPECT_EQ(impl(r)->getDocument(), doc);
    // The tree no longer tells it anything.
    at("abc")->setNodeValue(XStr("x"));
    EXPECT_EQ(u16(at("p")->getFirstChild()->getNodeValue()), u"x");
}

TEST_F(DOMRangeTest, AnAttributeHoldsRangesButIsNoBoundaryNode)
{
    tree("p['abc']");
    DOMAttr* const attribute = doc->createAttribute(XStr("a"));
    attribute->setValue(XStr("xyz"));
    static_cast<DOMElement*>(at("p"))->setAttributeNode(attribute);
    DOMRange* const r = range("abc", 0, "abc", 1);
    // An attribute has no place among the children of its element, so it cannot be selected,
    // inserted, wrapped around content or used to place a boundary beside it.
    const std::function<void()> refused[] = {
        [&] { r->selectNode(attribute); },
        [&] { r->insertNode(attribute); },
        [&] { r->surroundContents(attribute); },
        [&] { r->setStartBefore(attribute); },
        [&] { r->setEndAfter(attribute); },
    };
    for (const auto& call : refused)
        EXPECT_TRUE(throwsRange(call, DOMRangeException::INVALID_NODE_TYPE_ERR));
    EXPECT_EQ(where(r), "abc,0-abc,1");

    // Its value's text is a tree of its own, hanging from the attribute.
    DOMNode* const value = attribute->getFirstChild();
    // As a container it is accepted, and its value's text is its one child, hence a,0-a,1.
    r->selectNodeContents(attribute);
    EXPECT_EQ(where(r), "a,0-a,1");
    r->setStart(value, 1);
    r->setEnd(value, 2);
    EXPECT_EQ(u16(r->toString()), u"y");
    // Legal because the root of the text's tree is an attribute. The text is child 0, so the start
    // moves out to a,0 while the end stays inside the text.
    r->setStartBefore(value);
    EXPECT_EQ(where(r), "a,0-xyz,2");
    EXPECT_EQ(r->getCommonAncestorContainer(), attribute);
}

// ---------------------------------------------------------------------------
//  Content operations
// ---------------------------------------------------------------------------

struct ContentCase {
    const char* name;
    Span span;
    const char* contents;  // the fragment of clone and extract
    const char* after;     // the tree after extract and delete
    // In one text, or where the start container holds the end, the range collapses onto its start.
    // Otherwise it collapses in the common ancestor, just behind the branch that held the start:
    // with 'ab' as child 0 of p, that is p,1.
    const char* collapsed; // the range after extract and delete
};

// An element cut by a boundary stays in the tree, and a copy of it goes into the fragment around
// the part taken. Between cousins, p and q are copied around 'y' and 'zw', while m, lying wholly
// inside, leaves the tree. From the end of p to the start of q nothing is taken, yet empty copies
// of p and q come out.
const ContentCase kContentCases[] = {
    { "across an element", { "p['ab',b['cd'],'ef']", "ab", 1, "ef", 1 }, "'b',b['cd'],'e'", "p['a','f']", "p,1-p,1" },
    { "inside one text", { "p['abcdef']", "abcdef", 2, "abcdef", 4 }, "'cd'", "p['abef']", "abef,2-abef,2" },
    { "collapsed", { "p['abcdef']", "abcdef", 3, "abcdef", 3 }, "", "p['abcdef']", "abcdef,3-abcdef,3" },
    { "children of one element", { "p['a',b,'c',d]", "p", 1, "p", 3 }, "b,'c'", "p['a',d]", "p,1-p,1" },
    { "the start holds the end", { "p[x,'abc',y]", "p", 0, "abc", 2 }, "x,'ab'", "p['c',y]", "p,0-p,0" },
    { "the end holds the start", { "p['abc',x,y]", "abc", 1, "p", 2 }, "'bc',x", "p['a',y]", "p,1-p,1" },
    { "between cousins", { "r[p['a1',q['xy','zw']],m,s['uv',t]]", "xy", 1, "uv", 1 }, "p[q['y','zw']],m,s['u']",
        "r[p['a1',q['x']],s['v',t]]", "r,1-r,1" },
    { "from the end of an element", { "r[p[a],q[b]]", "p", 1, "q", 0 }, "p,q", "r[p[a],q[b]]", "r,1-r,1" },
    { "comment and instruction", { "r[!'abc',x,?t'def']", "abc", 1, "def", 2 }, "!'bc',x,?t'de'", "r[!'a',?t'f']",
        "r,1-r,1" },
    { "CDATA sections", { "r[%'abc',%'def']", "abc", 2, "def", 1 }, "%'c',%'d'", "r[%'ab',%'ef']", "r,1-r,1" },
};

TEST_F(DOMRangeTest, CloningContentsCopiesWithoutChangingTheTree)
{
    for (const ContentCase& c : kContentCases) {
        DOMNode* const holder = tree(c.span.tree);
        const std::string before = treeText(holder);
        DOMRange* const r = range(c.span.start, c.span.startOffset, c.span.end, c.span.endOffset);
        const std::string bounds = where(r);
        // The same strings serve for extraction, so a clone must look just like what extracting
        // would give, with the tree and the range left as they were.
        EXPECT_EQ(treeText(r->cloneContents()), c.contents) << c.name;
        EXPECT_EQ(treeText(holder), before) << c.name;
        EXPECT_EQ(where(r), bounds) << c.name;
        r->detach();
        doc->removeChild(holder)->release();
    }
}

TEST_F(DOMRangeTest, ExtractingContentsMovesThemIntoAFragment)
{
    for (const ContentCase& c : kContentCases) {
        // Filled by the edit and read after checkEdits has released the holder, so the fragment
        // has to stand on its own, apart from the tree it came from.
        DOMDocumentFragment* contents = nullptr;
        checkEdits({ { c.name, c.span, c.after, c.collapsed } }, [&](DOMRange* r) { contents = r->extractContents(); });
        EXPECT_EQ(treeText(contents), c.contents) << c.name;
        contents->release();
    }
}

TEST_F(DOMRangeTest, DeletingContentsRemovesThem)
{
    // Has to leave the same tree and the same range as extraction, with no fragment to show for
    // it.
    for (const ContentCase& c : kContentCases)
        checkEdits({ { c.name, c.span, c.after, c.collapsed } }, [](DOMRange* r) { r->deleteContents(); });
}

TEST_F(DOMRangeTest, OtherRangesFollowAnExtraction)
{
    DOMNode* const holder = tree("p['ab',b['cd'],'ef',x]");
    DOMRange* const r = range("ab", 1, "ef", 1);
    // Lies in the text of b, which is child 1 of p and leaves as a whole. The range is pushed out
    // to the place b had, p,1.
    DOMRange* const inside = range("cd", 1, "cd", 2);
    // Stands behind x. One child in front of it goes, so 4 becomes 3.
    DOMRange* const after = range("p", 4, "p", 4);
    r->extractContents();
    EXPECT_EQ(treeText(holder), "holder[p['a','f',x]]");
    EXPECT_EQ(where(inside), "p,1-p,1") << "a range inside what left collapses where it was";
    EXPECT_EQ(where(after), "p,3-p,3");
}

TEST_F(DOMRangeTest, ExtractionRefusesBeforeAnythingMoves)
{
    struct Case {
        const char* name;
        Span span;
        // Label of the single node to mark; the rest of the tree stays writable.
        const char* readOnly;
    };
    // Whatever is to be cut, moved or lose a child has to be writable: the two boundary texts, the
    // nodes between them down to their descendants, and the parents they leave. In
    // r['ab',p[a,b,c]] with the end at p,3 the check has to reach c, the last child before the
    // offset.
    const Case cases[] = {
        { "a read-only end text", { "r[s['ab',x],q['cd']]", "ab", 1, "cd", 1 }, "cd" },
        { "a read-only start text", { "r[s['ab',x],q['cd']]", "ab", 1, "cd", 1 }, "ab" },
        { "a read-only node inside", { "r[s['ab',x],m,q['cd']]", "ab", 1, "cd", 1 }, "m" },
        { "a read-only descendant", { "r[s['ab',x],m['deep'],q['cd']]", "ab", 1, "cd", 1 }, "deep" },
        { "a read-only element end container", { "r[s['ab'],p[a,b]]", "ab", 1, "p", 1 }, "p" },
        { "the last child of an element end container", { "r['ab',p[a,b,c]]", "ab", 1, "p", 3 }, "c" },
        { "a read-only parent of the start text", { "r[s['ab',x],'cd']", "ab", 1, "cd", 1 }, "s" },
        { "a read-only text in one element", { "p['abcdef']", "abcdef", 1, "abcdef", 3 }, "abcdef" },
        { "a read-only child of one element", { "p[a,b,c]", "p", 0, "p", 3 }, "c" },
    };
    for (const Case& c : cases) {
        checkRefusal(c.name, c.span, [&] { markReadOnly(at(c.readOnly)); }, [](DOMRange* r) {
            return throwsDOM([&] { r->extractContents(); }, DOMException::NO_MODIFICATION_ALLOWED_ERR);
        });
    }
}

TEST_F(DOMRangeTest, DeletionChecksNothingFirst)
{
    // As the node operations meet it: the start is cut before the
    // read-only end refuses.
    DOMNode* const holder = tree("r[s['ab',x],q['cd']]");
    markReadOnly(at("cd"));
    DOMRange* const r = range("ab", 1, "cd", 1);
    EXPECT_TRUE(throwsDOM([&] { r->deleteContents(); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    // The 'b' and x are already gone while 'cd' is whole. Code that catches this exception has to
    // reckon with a half-finished deletion, which extractContents would have refused up front.
    EXPECT_EQ(treeText(holder), "holder[r[s['a'],q['cd']]]");
}

TEST_F(DOMRangeTest, InsertingANodeAtTheStart)
{
    // Text-like nodes are split at the start offset and the node goes between the halves; at
    // offset 0 there is no split and no empty half. An end behind the split moves into the second
    // half, so abcd,3 cut at 2 becomes cd,1. Among children the start stays and a later end moves
    // on, p,2 to p,3, while a collapsed range stays collapsed in front of the node.
    checkEdits(
        {
            { "into text", { "p['abcdef']", "abcdef", 3, "abcdef", 3 }, "p['abc',n,'def']", "abc,3-abc,3" },
            { "before text", { "p['abcdef']", "abcdef", 0, "abcdef", 2 }, "p[n,'abcdef']", "abcdef,0-abcdef,2" },
            { "into a comment", { "p[!'abcd']", "abcd", 2, "abcd", 3 }, "p[!'ab',n,!'cd']", "ab,2-cd,1" },
            { "into an instruction", { "p[?t'abcd']", "abcd", 1, "abcd", 1 }, "p[?t'a',n,?t'bcd']", "a,1-a,1" },
            { "among children", { "p[a,b]", "p", 1, "p", 2 }, "p[a,n,b]", "p,1-p,3" },
            { "after the last child", { "p[a,b]", "p", 2, "p", 2 }, "p[a,b,n]", "p,2-p,2" },
        },
        [&](DOMRange* r) { r->insertNode(doc->createElement(XStr("n"))); });

    // A fragment's children go in, in order.
    DOMNode* const holder = tree("p[a,b]");
    // Insertion at index 1 puts both children of the fragment between a and b; the fragment itself
    // does not show up in the tree.
    range("p", 1, "p", 1)->insertNode(buildTree(doc, "x,'y'"));
    EXPECT_EQ(treeText(holder), "holder[p[a,x,'y',b]]");
}

TEST_F(DOMRangeTest, InsertNodeRefusals)
{
    DOMNode* const holder = tree("p['abcd',q]");
    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    DOMRange* const r = range("abcd", 2, "abcd", 2);
    EXPECT_TRUE(throwsRange([&] { r->insertNode(doc); }, DOMRangeException::INVALID_NODE_TYPE_ERR));
    // p holds the start container, so inserting it there would put it inside itself.
    EXPECT_TRUE(throwsDOM([&] { r->insertNode(at("p")); }, DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_TRUE(throwsDOM([&] { r->insertNode(other->createElement(XStr("f"))); }, DOMException::WRONG_DOCUMENT_ERR));
    // Splitting the text would add a child to p, so a read-only p must stop the call before the
    // text is cut. The tree comparison below would show two halves otherwise.
    markReadOnly(at("p"));
    EXPECT_TRUE(throwsDOM([&] { r->insertNode(doc->createElement(XStr("n"))); },
        DOMException::NO_MODIFICATION_ALLOWED_ERR));
    castToNodeImpl(at("p"))->setFlag(DOMNodeImpl::READONLY, false);
    EXPECT_EQ(treeText(holder), "holder[p['abcd',q]]");

    // A text-like start container without parent has nowhere to put the
    // node: it is left whole.
    DOMText* const loose = doc->createTextNode(XStr("loose"));
    DOMRange* const inLoose = doc->createRange();
    inLoose->setStart(loose, 2);
    // Returns without an exception, although the node ends up nowhere.
    inLoose->insertNode(doc->createElement(XStr("n")));
    EXPECT_EQ(u16(loose->getData()), u"loose");
    // A split would have left the second half as the next sibling.
    EXPECT_EQ(loose->getNextSibling(), nullptr);

    // A comment of the document is not split for an element the document
    // cannot take.
    DOMNode* const comment = doc->insertBefore(doc->createComment(XStr("abcd")), holder);
    DOMRange* const inComment = doc->createRange();
    inComment->setStart(comment, 2);
    EXPECT_TRUE(throwsDOM([&] { inComment->insertNode(doc->createElement(XStr("n"))); },
        DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_EQ(treeText(doc), "!'abcd',holder[p['abcd',q]]");
    other->release();
}

TEST_F(DOMRangeTest, SurroundingWrapsTheContentsInTheNewParent)
{
    // The contents are taken out, the new parent goes in at that place and receives them, and the
    // range ends up around the new parent. For ab,1-cd,1 the texts 'a' and 'd' stay, n becomes
    // child 1 of p, and the range is p,1-p,2. A collapsed range yields an empty n.
    checkEdits(
        {
            { "sibling texts", { "p['ab','cd']", "ab", 1, "cd", 1 }, "p['a',n['b','c'],'d']", "p,1-p,2" },
            { "one text", { "p['abcdef']", "abcdef", 2, "abcdef", 4 }, "p['ab',n['cd'],'ef']", "p,1-p,2" },
            { "children", { "p[a,b,c]", "p", 1, "p", 3 }, "p[a,n[b,c]]", "p,1-p,2" },
            { "collapsed", { "p[a,b]", "p", 1, "p", 1 }, "p[a,n,b]", "p,1-p,2" },
        },
        [&](DOMRange* r) { r->surroundContents(doc->createElement(XStr("n"))); });

    // The new parent keeps its own children in front.
    DOMNode* const holder = tree("p['abc']");
    range("abc", 1, "abc", 2)->surroundContents(buildTree(doc, "n['old']"));
    EXPECT_EQ(treeText(holder), "holder[p['a',n['old','b'],'c']]");
}

TEST_F(DOMRangeTest, SurroundingRefusesBeforeAnythingMoves)
{
    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    struct Case {
        const char* name;
        Span span;
        // A function, because most of these nodes can be found or marked only once the row's tree
        // exists; checkRefusal calls it as the prepare step.
        std::function<DOMNode*()> newParent;
        int code;
        // Set for a DOMRangeException and 0 otherwise, when code holds the expected DOMException.
        int rangeCode;
    };
    const auto element = [&] { return doc->createElement(XStr("n")); };
    const Span texts = { "p['ab','cd']", "ab", 1, "cd", 1 };
    const Span oneText = { "p['ab']", "ab", 0, "ab", 1 };
    // Texts may be cut by a boundary, but not two different elements, since the new parent could
    // then not wrap whole nodes. The new parent must be able to hold the contents, must not
    // contain the place it goes to, and must be writable. The document is refused with
    // WRONG_DOCUMENT_ERR here, while insertNode answers it with INVALID_NODE_TYPE_ERR.
    const Case cases[] = {
        { "boundaries in two elements", { "r[a['x'],b['y']]", "x", 0, "y", 1 }, element, 0,
            DOMRangeException::BAD_BOUNDARYPOINTS_ERR },
        { "the start's parent", texts, [&] { return at("p"); }, DOMException::HIERARCHY_REQUEST_ERR, 0 },
        { "an ancestor", { "r[p['ab','cd']]", "ab", 1, "cd", 1 }, [&] { return at("r"); },
            DOMException::HIERARCHY_REQUEST_ERR, 0 },
        { "a text node", texts, [&] { return doc->createTextNode(XStr("t")); }, DOMException::HIERARCHY_REQUEST_ERR,
            0 },
        { "a CDATA section for text", texts, [&] { return doc->createCDATASection(XStr("t")); },
            DOMException::HIERARCHY_REQUEST_ERR, 0 },
        { "a read-only end text", texts,
            [&] {
                markReadOnly(at("cd"));
                return element();
            },
            DOMException::NO_MODIFICATION_ALLOWED_ERR, 0 },
        { "a read-only new parent", texts,
            [&] {
                DOMNode* const n = element();
                // It would receive the contents as children, so it has to be writable as well.
                markReadOnly(n);
                return n;
            },
            DOMException::NO_MODIFICATION_ALLOWED_ERR, 0 },
        { "a new parent in a read-only parent", { "p['ab','cd'],q[n]", "ab", 1, "cd", 1 },
            [&] {
                // n has to be taken out of q before it can go elsewhere, which a read-only q
                // forbids.
                markReadOnly(at("q"));
                return at("n");
            },
            DOMException::NO_MODIFICATION_ALLOWED_ERR, 0 },
        { "another document's node", oneText, [&] { return other->createElement(XStr("f")); },
            DOMException::WRONG_DOCUMENT_ERR, 0 },
        { "the document", oneText, [&] { return static_cast<DOMNode*>(doc); }, DOMException::WRONG_DOCUMENT_ERR, 0 },
        { "a fragment", oneText, [&] { return doc->createDocumentFragment(); }, 0,
            DOMRangeException::INVALID_NODE_TYPE_ERR },
    };
    for (const Case& c : cases) {
        // Captured by reference in both functions: the prepare step fills it, and the refused call
        // then uses it.
        DOMNode* newParent = nullptr;
        checkRefusal(c.name, c.span, [&] { newParent = c.newParent(); }, [&](DOMRange* r) {
            const auto surround = [&] { r->surroundContents(newParent); };
            if (c.rangeCode)
                return throwsRange(surround, static_cast<DOMRangeException::RangeExceptionCode>(c.rangeCode));
            return throwsDOM(surround, static_cast<DOMException::ExceptionCode>(c.code));
        });
    }

    // The document cannot take a second element where a comment of it is
    // cut.
    DOMNode* const holder = addDocumentElement(u"holder");
    // The document already has its one element, so n has no place beside the comment. Cutting out
    // characters 1 to 3 first would leave the comment in pieces after the refusal.
    DOMNode* const comment = doc->insertBefore(doc->createComment(XStr("abcd")), holder);
    DOMRange* const r = doc->createRange();
    r->setStart(comment, 1);
    r->setEnd(comment, 3);
    EXPECT_TRUE(throwsDOM([&] { r->surroundContents(doc->createElement(XStr("n"))); },
        DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_EQ(treeText(doc), "!'abcd',holder");
    other->release();
}

// ---------------------------------------------------------------------------
//  Updates
// ---------------------------------------------------------------------------

TEST_F(DOMRangeTest, ChildInsertionsMoveOnlyTheBoundariesAfterThem)
{
    struct Case {
        const char* name;
        const char* reference; // insert before this child, or append for null
        unsigned long offset;
    };
    // A collapsed range at offset 2 of p[a,b,c].
    const Case cases[] = {
        { "before the child at index 1", "b", 3 },
        { "before the child at index 2", "c", 2 },
        { "before the first child", "a", 3 },
        { "after the last child", nullptr, 2 },
    };
    // A boundary moves when its offset is greater than the index of the new child. Inserting
    // before b, at index 1, turns 2 into 3; inserting before c, at index 2, leaves 2 alone, so the
    // new child lands behind a collapsed range.
    for (const Case& c : cases) {
        DOMNode* const holder = tree("p[a,b,c]");
        DOMRange* const r = range("p", 2, "p", 2);
        at("p")->insertBefore(doc->createElement(XStr("n")), c.reference ? at(c.reference) : nullptr);
        EXPECT_EQ(where(r), "p," + std::to_string(c.offset) + "-p," + std::to_string(c.offset)) << c.name;
        r->detach();
        doc->removeChild(holder)->release();
    }
}

TEST_F(DOMRangeTest, ChildRemovalsMoveTheBoundaries)
{
    struct Case {
        const char* name;
        const char* start;
        unsigned long startOffset;
        const char* end;
        unsigned long endOffset;
        const char* removed;
        const char* result;
    };
    // Taking out child i lowers offsets greater than i by one and moves a boundary inside the
    // removed subtree to offset i of the parent. With b, child 1, gone, a start in 'xy' becomes
    // p,1 and an end at p,4 becomes p,3. Removing 'xy' itself leaves the start in b, at 0.
    const Case cases[] = {
        { "an earlier sibling", "p", 2, "p", 3, "a", "p,1-p,2" },
        { "a later sibling", "p", 1, "p", 2, "c", "p,1-p,2" },
        { "the element holding the start", "xy", 1, "p", 4, "b", "p,1-p,3" },
        { "the element holding both", "xy", 0, "xy", 2, "b", "p,1-p,1" },
        { "the start container", "xy", 1, "zw", 1, "xy", "b,0-zw,1" },
        { "between the boundaries", "xy", 1, "zw", 1, "c", "xy,1-zw,1" },
    };
    for (const Case& c : cases) {
        DOMNode* const holder = tree("p[a,b['xy'],c,d['zw']]");
        DOMRange* const r = range(c.start, c.startOffset, c.end, c.endOffset);
        DOMNode* const removed = at(c.removed);
        // The parent is asked for, since the removed node need not be a child of p: 'xy' hangs
        // from b.
        removed->getParentNode()->removeChild(removed);
        EXPECT_EQ(where(r), c.result) << c.name;
        r->detach();
        doc->removeChild(holder)->release();
    }
}

TEST_F(DOMRangeTest, ARangeDoesNotHearOfItsOwnRemovals)
{
    tree("p[a,b]");
    DOMRange* const r = range("p", 1, "p", 2);
    DOMRange* const other = range("p", 1, "p", 2);
    // The range carrying out the removal is left out of the update, so its offsets stay as they
    // were and the calling operation has to settle them. Other ranges on the same tree are updated
    // as usual.
    impl(r)->removeChild(at("p"), at("a"));
    EXPECT_EQ(where(r), "p,1-p,2");
    EXPECT_EQ(where(other), "p,0-p,1");
    // b is now child 0, so both offsets of r drop by one.
    at("p")->removeChild(at("b"));
    EXPECT_EQ(where(r), "p,0-p,1") << "later removals are heard again";
}

TEST_F(DOMRangeTest, TextEditsOfHugeCountsDoNotWrap)
{
    DOMText* const text = doc->createTextNode(XStr("abcdef"));
    DOMRangeImpl* const r = impl(doc->createRange());
    // The unchecked setters are needed because the offsets used below lie far beyond the six
    // characters of the text.
    r->setStartContainer(text);
    r->setStartOffset(2);
    r->setEndContainer(text);
    r->setEndOffset(4);
    // Start 2 and end 4 both lie inside the deleted stretch and fall back to its beginning. A
    // comparison with 1 plus the count would see 0 after wrapping and take both for lying behind
    // the deletion.
    r->updateRangeForDeletedText(text, 1, ~0UL);
    EXPECT_EQ(where(r), "abcdef,1-abcdef,1") << "the offset plus the count would wrap";
    r->setEndOffset(~0UL);
    // The start is at 1, inside the three deleted characters, and goes to 0; the end lies far
    // behind them and drops by exactly 3.
    r->updateRangeForDeletedText(text, 0, 3);
    EXPECT_EQ(r->getEndOffset(), ~0UL - 3);
    // A boundary right at the place of insertion stays put, so the start remains 0. The end grows
    // by 2, from three below the largest value to one below it, without passing it.
    r->updateRangeForInsertedText(text, 0, 2);
    EXPECT_EQ(r->getStartOffset(), 0u);
    EXPECT_EQ(r->getEndOffset(), ~0UL - 1);
}

} // namespace
} // namespace tolvar::test
