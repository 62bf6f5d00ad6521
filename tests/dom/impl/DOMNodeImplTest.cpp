/*
 * Checks what DOM nodes share whatever their type: user data and its handlers, the read-only flag,
 * owner document and base URI, and the queries for tree position, text content and namespaces.
 * User data is set on a node but can also be asked for through the document, while the node
 * carries a flag that says whether to look. Cloning and releasing nodes pass through that store
 * and call the handlers, which record what they are told. The second fixture builds small trees
 * and compares the answers with tables of expected values, including null arguments and nodes
 * outside the tree.
 */
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMProcessingInstruction.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMNodeImpl.hpp>
#include <tolvar/dom/impl/DOMProcessingInstructionImpl.hpp>

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMCDATASection.hpp>
#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tolvar::test {
namespace {

class DOMNodeImplTest : public DocumentFixture {
protected:
    const XStr key { "k" };
    const XStr other { "o" };
    // Only the addresses of d1 and d2 are used, as two distinct data pointers; their values play
    // no part.
    int d1 = 1, d2 = 2;
    RecordingUserDataHandler handler;
};

TEST_F(DOMNodeImplTest, UserDataReplacesAndReturnsTheOldData)
{
    DOMElement* const e = doc->createElement(XStr("e"));
    const DOMNodeImpl* const base = castToNodeImpl(e);

    // Null data means removal, so this call has nothing to remove and must not set the flag.
    EXPECT_EQ(e->setUserData(key, 0, &handler), nullptr);
    EXPECT_FALSE(base->hasUserData()) << "clearing nothing sets nothing";

    EXPECT_EQ(e->setUserData(key, &d1, &handler), nullptr);
    EXPECT_TRUE(base->hasUserData());
    // A second set under the same key replaces the entry and hands back the old pointer. Replacing
    // and clearing do not call the handler, as the empty call list at the end confirms.
    EXPECT_EQ(e->setUserData(key, &d2, &handler), &d1);
    EXPECT_EQ(e->getUserData(key), &d2);
    EXPECT_EQ(e->getUserData(other), nullptr);

    e->setUserData(other, &d1, 0);
    // Removing one of two entries keeps the flag, because other still has data. The flag falls
    // with the last entry.
    EXPECT_EQ(e->setUserData(key, 0, 0), &d2);
    EXPECT_TRUE(base->hasUserData()) << "one entry is left";
    EXPECT_EQ(e->setUserData(other, 0, 0), &d1);
    EXPECT_FALSE(base->hasUserData()) << "the last entry is gone";
    EXPECT_EQ(e->getUserData(other), nullptr);
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(DOMNodeImplTest, UserDataMovesToAnotherNode)
{
    DOMElement* const from = doc->createElement(XStr("from"));
    DOMElement* const to = doc->createElement(XStr("to"));
    from->setUserData(key, &d1, &handler);
    // The handler moves along with the data: releasing the new holder later produces the one
    // NODE_DELETED call.
    doc->transferUserData(castToNodeImpl(from), castToNodeImpl(to));
    EXPECT_FALSE(castToNodeImpl(from)->hasUserData());
    EXPECT_EQ(from->getUserData(key), nullptr);
    EXPECT_EQ(to->getUserData(key), &d1);
    to->release();
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].operation, DOMUserDataHandler::NODE_DELETED);
}

TEST_F(DOMNodeImplTest, UserDataOfTheDocumentItself)
{
    doc->setUserData(key, &d1, &handler);
    EXPECT_EQ(doc->getUserData(key), &d1);
    EXPECT_TRUE(castToNodeImpl(doc)->hasUserData());
}

TEST_F(DOMNodeImplTest, AReleaseTellsTheHandlerOnceAndDropsTheEntries)
{
    DOMText* const text = doc->createTextNode(XStr("t"));
    text->setUserData(key, &d1, &handler);
    // This entry has no handler, so the release drops it silently and one call is recorded, not
    // two.
    text->setUserData(other, &d2, 0);
    const DOMNodeImpl* const base = castToNodeImpl(text);
    text->release();

    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].operation, DOMUserDataHandler::NODE_DELETED);
    EXPECT_EQ(handler.calls[0].key, u"k");
    EXPECT_EQ(handler.calls[0].data, &d1);
    EXPECT_EQ(handler.calls[0].src, nullptr);
    EXPECT_EQ(handler.calls[0].dst, nullptr);
    // The document is asked with the released node's address, which serves here as a key. An entry
    // left under it would show up as data of the next node placed at that address.
    EXPECT_EQ(doc->getUserData(base, key), nullptr);
    EXPECT_EQ(doc->getUserData(base, other), nullptr);

    // The memory serves a new text node, which has no data.
    DOMText* const again = doc->createTextNode(0);
    // The checks after this rest on the address being reused, so the test stops if the new node
    // lies elsewhere.
    ASSERT_EQ(again, text);
    EXPECT_EQ(again->getUserData(key), nullptr);
}

TEST_F(DOMNodeImplTest, AReleasedSubtreeTellsParentsBeforeChildren)
{
    DOMElement* const parent = doc->createElement(XStr("p"));
    DOMElement* const child = doc->createElement(XStr("c"));
    DOMText* const leaf = doc->createTextNode(XStr("t"));
    parent->appendChild(child);
    child->appendChild(leaf);
    parent->setUserData(key, &d1, &handler);
    child->setUserData(key, &d2, &handler);
    leaf->setUserData(key, &d1, &handler);
    // Releasing the top node releases its subtree too, so one call here leads to three handler
    // calls. The child holds d2, which tells its call from the other two.
    parent->release();

    ASSERT_EQ(handler.calls.size(), 3u);
    EXPECT_EQ(handler.calls[0].data, &d1);
    EXPECT_EQ(handler.calls[1].data, &d2);
    EXPECT_EQ(handler.calls[2].data, &d1);
    for (const UserDataCall& call : handler.calls)
        EXPECT_EQ(call.operation, DOMUserDataHandler::NODE_DELETED);
}

TEST_F(DOMNodeImplTest, AClonesHandlerCallNamesBothAndTheCloneHasNoData)
{
    DOMElement* const e = doc->createElement(XStr("e"));
    e->setUserData(key, &d1, &handler);
    DOMNode* const clone = e->cloneNode(false);

    // The handler is told after the clone exists, so it gets both nodes and could copy the data
    // itself. Nothing is copied for it.
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].operation, DOMUserDataHandler::NODE_CLONED);
    EXPECT_EQ(handler.calls[0].data, &d1);
    EXPECT_EQ(handler.calls[0].src, e);
    EXPECT_EQ(handler.calls[0].dst, clone);
    // A set flag means that there may be data, not that there is. The clone has the flag but no
    // entry, so a lookup has to cope with finding nothing.
    EXPECT_TRUE(castToNodeImpl(clone)->hasUserData()) << "the flag is copied";
    EXPECT_EQ(clone->getUserData(key), nullptr);
    EXPECT_EQ(e->getUserData(key), &d1);
}

// Records, at each NODE_CLONED call, how many children the clone has.
class ChildCountingHandler : public DOMUserDataHandler {
public:
    void handle(DOMOperationType operation, const XMLCh*, void*, const DOMNode* src, const DOMNode* dst) override
    {
        // The operation is tested before dst is used, because a deletion passes null for both
        // nodes.
        if (operation != NODE_CLONED)
            return;
        unsigned long count = 0;
        for (const DOMNode* kid = dst->getFirstChild(); kid; kid = kid->getNextSibling())
            ++count;
        seen.push_back({ narrow(src->getNodeName()), count });
    }

    std::vector<std::pair<std::string, unsigned long>> seen;
};

TEST_F(DOMNodeImplTest, ADeepCloneTellsEachNodeOnceItsChildrenAreCopied)
{
    DOMElement* const top = doc->createElement(XStr("top"));
    DOMElement* const mid = doc->createElement(XStr("mid"));
    DOMText* const leaf = doc->createTextNode(XStr("t"));
    DOMElement* const last = doc->createElement(XStr("last"));
    top->appendChild(mid);
    mid->appendChild(leaf);
    mid->appendChild(doc->createComment(XStr("c")));
    top->appendChild(last);
    ChildCountingHandler counting;
    // The casts give the list one element type, which a braced list in a range for needs.
    for (DOMNode* node : { static_cast<DOMNode*>(top), static_cast<DOMNode*>(mid), static_cast<DOMNode*>(leaf),
             static_cast<DOMNode*>(last) })
        node->setUserData(key, &d1, &counting);

    top->cloneNode(true);
    // Children come before their parent: the text first, then mid with its text and comment, then
    // last, then top with mid and last. The comment is copied and counted but has no user data, so
    // it has no line of its own.
    const std::vector<std::pair<std::string, unsigned long>> expected
        = { { "#text", 0 }, { "mid", 2 }, { "last", 0 }, { "top", 2 } };
    EXPECT_EQ(counting.seen, expected);
}

TEST_F(DOMNodeImplTest, AReleasedDocumentTellsOnlyChildlessNodes)
{
    DOMElement* const root = addDocumentElement();
    DOMElement* const empty = doc->createElement(XStr("empty"));
    DOMText* const text = doc->createTextNode(XStr("t"));
    DOMComment* const comment = doc->createComment(XStr("c"));
    root->appendChild(empty);
    root->appendChild(text);
    doc->appendChild(comment);
    DOMElement* const loose = doc->createElement(XStr("loose"));

    RecordingUserDataHandler rootHandler, emptyHandler, textHandler, commentHandler, docHandler, looseHandler;
    root->setUserData(key, &d1, &rootHandler);
    empty->setUserData(key, &d1, &emptyHandler);
    text->setUserData(key, &d1, &textHandler);
    comment->setUserData(key, &d1, &commentHandler);
    doc->setUserData(key, &d1, &docHandler);
    loose->setUserData(key, &d1, &looseHandler);

    // The handlers are locals that outlive this release, so they can be read afterwards. The
    // pointer is cleared because the document it named is gone.
    doc->release();
    doc = nullptr;
    EXPECT_TRUE(rootHandler.calls.empty()) << "an element with children is not told";
    EXPECT_TRUE(looseHandler.calls.empty()) << "a node outside the tree is not told";
    // The document is told about its own entry although it has children; the other three are
    // childless nodes inside the tree.
    for (RecordingUserDataHandler* told : { &emptyHandler, &textHandler, &commentHandler, &docHandler }) {
        ASSERT_EQ(told->calls.size(), 1u);
        EXPECT_EQ(told->calls[0].operation, DOMUserDataHandler::NODE_DELETED);
    }
}

TEST_F(DOMNodeImplTest, ReadOnlyMarksTheSubtreeWhenDeep)
{
    DOMElement* const root = addDocumentElement();
    DOMElement* const child = doc->createElement(XStr("c"));
    DOMText* const first = doc->createTextNode(XStr("1"));
    DOMText* const second = doc->createTextNode(XStr("2"));
    root->appendChild(child);
    child->appendChild(first);
    root->appendChild(second);

    // Without the deep argument the flag is set on this node alone, and the child stays writable.
    castToNodeImpl(root)->setReadOnly(true, false);
    EXPECT_TRUE(castToNodeImpl(root)->isReadOnly());
    EXPECT_FALSE(castToNodeImpl(child)->isReadOnly());

    // The deep call reaches first, two levels down, as well as the direct children. It goes
    // downwards only: the document above keeps its own state.
    static_cast<DOMElementImpl*>(root)->setReadOnly(true, true);
    for (DOMNode* node : { static_cast<DOMNode*>(child), static_cast<DOMNode*>(first),
             static_cast<DOMNode*>(second) })
        EXPECT_TRUE(castToNodeImpl(node)->isReadOnly());
    EXPECT_FALSE(castToNodeImpl(doc)->isReadOnly());
    EXPECT_TRUE(throwsDOM([&] { first->appendData(XStr("x")); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    EXPECT_TRUE(throwsDOM([&] { root->appendChild(doc->createComment(0)); },
        DOMException::NO_MODIFICATION_ALLOWED_ERR));

    // Taken while the whole source subtree is still read-only, so the flag must be cleared on the
    // copied child as well as on the copied root.
    DOMNode* const copy = root->cloneNode(true);
    EXPECT_FALSE(castToNodeImpl(copy)->isReadOnly()) << "a clone is writable";
    EXPECT_FALSE(castToNodeImpl(copy->getFirstChild())->isReadOnly());

    // Clearing the flag deeply makes first writable again. Its data is 1x and not 1xx, because the
    // refused append above left it unchanged.
    static_cast<DOMElementImpl*>(root)->setReadOnly(false, true);
    first->appendData(XStr("x"));
    EXPECT_EQ(u16(first->getData()), u"1x");
}

TEST_F(DOMNodeImplTest, OwnerDocumentAndBaseURIFollowThePlaceInTheTree)
{
    doc->setDocumentURI(XStr("http://h/d.xml"));
    DOMElement* const root = addDocumentElement();
    DOMElement* const loose = doc->createElement(XStr("loose"));
    DOMText* const text = doc->createTextNode(XStr("t"));
    DOMText* const freeText = doc->createTextNode(XStr("f"));
    DOMProcessingInstruction* const pi = doc->createProcessingInstruction(XStr("p"), 0);
    root->appendChild(text);

    EXPECT_EQ(text->getOwnerDocument(), doc);
    EXPECT_EQ(freeText->getOwnerDocument(), doc);
    EXPECT_EQ(loose->getOwnerDocument(), doc);
    // The text node has no base URI of its own and takes its parent's, which here leads up to the
    // document's URI.
    EXPECT_EQ(u16(text->getBaseURI()), u"http://h/d.xml");
    EXPECT_EQ(freeText->getBaseURI(), nullptr) << "a free text node has no parent to ask";
    EXPECT_EQ(u16(loose->getBaseURI()), u"http://h/d.xml") << "a free element asks its document";
    // The instruction is not in the tree yet and still answers with the document's URI.
    EXPECT_EQ(u16(pi->getBaseURI()), u"http://h/d.xml");

    root->appendChild(pi);
    // A base URI set on the instruction itself wins over the one its place in the tree would give.
    static_cast<DOMProcessingInstructionImpl*>(pi)->setBaseURI(XStr("http://o/p"));
    EXPECT_EQ(u16(pi->getBaseURI()), u"http://o/p");
}

TEST_F(DOMNodeImplTest, NodeBaseDefaults)
{
    DOMText* const text = doc->createTextNode(XStr("t"));
    EXPECT_EQ(text->getFirstChild(), nullptr);
    EXPECT_EQ(text->getLastChild(), nullptr);
    EXPECT_EQ(text->getAttributes(), nullptr);
    EXPECT_EQ(text->getNamespaceURI(), nullptr);
    EXPECT_EQ(text->getPrefix(), nullptr);
    EXPECT_EQ(text->getLocalName(), nullptr);
    EXPECT_FALSE(text->hasChildNodes());
    EXPECT_FALSE(text->hasAttributes());
    EXPECT_TRUE(text->isSupported(XStr("Core"), 0));
    EXPECT_FALSE(text->isSupported(XStr("Events"), 0));
    // On a node without children this has nothing to merge; the call just has to return.
    text->normalize();
    // A text node refuses children whatever the arguments are, so even null ones give the
    // hierarchy error.
    EXPECT_TRUE(throwsDOM([&] { text->insertBefore(0, 0); }, DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_TRUE(throwsDOM([&] { text->replaceChild(0, 0); }, DOMException::HIERARCHY_REQUEST_ERR));
    EXPECT_TRUE(throwsDOM([&] { text->setPrefix(XStr("p")); }, DOMException::NAMESPACE_ERR));
    EXPECT_TRUE(throwsDOM([&] { text->getInterface(0); }, DOMException::NOT_SUPPORTED_ERR));
    EXPECT_TRUE(text->isSameNode(text));
    EXPECT_FALSE(text->isSameNode(doc));

    EXPECT_EQ(u16(DOMNodeImpl::getXmlString()), u"xml");
    EXPECT_EQ(u16(DOMNodeImpl::getXmlnsString()), u"xmlns");
    EXPECT_EQ(u16(DOMNodeImpl::getXmlURIString()), u"http://www.w3.org/XML/1998/namespace");
    EXPECT_EQ(u16(DOMNodeImpl::getXmlnsURIString()), u"http://www.w3.org/2000/xmlns/");
}

} // namespace
} // namespace tolvar::test

namespace tolvar::test {
namespace {

class DOMNodeQueriesTest : public DocumentFixture {
protected:
    const XStr uri { "http://u" };
    const XStr otherUri { "http://o" };
};

TEST_F(DOMNodeQueriesTest, TreePositionsOfNodesAndAttributes)
{
    DOMElement* const root = addDocumentElement();
    DOMElement* const first = doc->createElement(XStr("first"));
    DOMElement* const second = doc->createElement(XStr("second"));
    root->appendChild(first);
    root->appendChild(second);
    DOMNode* const deep = doc->createTextNode(XStr("t"));
    first->appendChild(deep);
    first->setAttribute(XStr("a"), XStr("1"));
    first->setAttribute(XStr("b"), XStr("2"));
    DOMAttr* const a = first->getAttributeNode(XStr("a"));
    DOMAttr* const b = first->getAttributeNode(XStr("b"));
    second->setAttribute(XStr("c"), XStr("3"));
    DOMAttr* const c = second->getAttributeNode(XStr("c"));
    DOMElement* const loose = doc->createElement(XStr("loose"));
    // A second document gives nodes of another tree. The fixture holds only doc, so this one is
    // released by hand at the end of the test.
    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    DOMElement* const elsewhere = other->createElement(XStr("x"));
    other->appendChild(elsewhere);

    // The position tells where other lies as seen from node. 0x01 is before and 0x02 after; 0x04
    // is added for a node above and 0x08 for one below, so a parent gives 0x01 + 0x04 = 0x05 and a
    // child 0x02 + 0x08 = 0x0A. An attribute is ordered after its element and before the element's
    // children, but gets no above or below bit against them. Two attributes of one element have no
    // order and give 0x10. Nodes with no common tree give 0.
    const struct {
        const char* what;
        const DOMNode* node;
        const DOMNode* other;
        short position;
    } cases[] = {
        { "itself", first, first, 0x30 },
        { "its parent", first, root, 0x05 },
        { "its child", first, deep, 0x0A },
        { "the document", deep, doc, 0x05 },
        { "later sibling", first, second, 0x02 },
        { "earlier sibling", second, first, 0x01 },
        { "cousin", deep, second, 0x02 },
        { "two attributes of one element", a, b, 0x10 },
        { "element and its attribute", first, a, 0x02 },
        { "attribute and its element", a, first, 0x01 },
        { "attribute and the element's child", a, deep, 0x02 },
        { "attribute and an ancestor", a, root, 0x01 },
        { "attributes of two elements", a, c, 0x02 },
        { "later element and an attribute", second, a, 0x01 },
        { "attribute and its value", a, a->getFirstChild(), 0x0A },
        { "a free node", first, loose, 0x00 },
        { "another document", first, elsewhere, 0x00 },
        { "null", first, nullptr, 0x00 },
    };
    for (const auto& t : cases)
        EXPECT_EQ(t.node->compareTreePosition(t.other), t.position) << t.what;

    // Nodes under one attribute are ordered among themselves.
    DOMNode* const more = doc->createTextNode(XStr("x"));
    // The attribute now has two text children, its value and this one. They are compared as
    // siblings, unlike two attributes of one element.
    a->appendChild(more);
    EXPECT_EQ(a->getFirstChild()->compareTreePosition(more), 0x02);
    other->release();
}

TEST_F(DOMNodeQueriesTest, ReversedPatternsSwapTheRelation)
{
    // Swaps before with after and above with below, which turns the position of one node seen from
    // another into the opposite view: 0x05 becomes 0x0A. Patterns without those bits come back
    // unchanged.
    const struct {
        short pattern;
        short reversed;
    } cases[] = { { 0x05, 0x0A }, { 0x0A, 0x05 }, { 0x30, 0x30 }, { 0x01, 0x02 }, { 0x02, 0x01 }, { 0x10, 0x10 },
        { 0x00, 0x00 }, { 0x40, 0x40 } };
    for (const auto& c : cases)
        EXPECT_EQ(DOMNodeImpl::reverseTreeOrderBitPattern(c.pattern), c.reversed) << c.pattern;
}

TEST_F(DOMNodeQueriesTest, TextContentSkipsCommentsAndInstructions)
{
    // The walk goes into inner and joins a and b. The comment, the instruction and the attribute
    // add nothing, and the empty element adds an empty piece.
    DOMElement* const e = doc->createElement(XStr("e"));
    e->appendChild(doc->createTextNode(XStr("a")));
    e->appendChild(doc->createComment(XStr("x")));
    DOMElement* const inner = doc->createElement(XStr("inner"));
    inner->appendChild(doc->createCDATASection(XStr("b")));
    inner->appendChild(doc->createProcessingInstruction(XStr("pi"), XStr("y")));
    e->appendChild(inner);
    e->appendChild(doc->createElement(XStr("empty")));
    e->setAttribute(XStr("attr"), XStr("not content"));
    EXPECT_EQ(u16(e->getTextContent()), u"ab");
    // Comments and instructions are left out of an element's content, but asked directly they
    // answer with their own data.
    EXPECT_EQ(u16(doc->createComment(XStr("c"))->getTextContent()), u"c");
    EXPECT_EQ(u16(e->getAttributeNode(XStr("attr"))->getTextContent()), u"not content");
    EXPECT_EQ(u16(doc->createProcessingInstruction(XStr("t"), XStr("d"))->getTextContent()), u"d");
    DOMDocumentFragment* const fragment = doc->createDocumentFragment();
    fragment->appendChild(doc->createTextNode(XStr("f")));
    EXPECT_EQ(u16(fragment->getTextContent()), u"f");
    doc->appendChild(e);
    // Null and an empty string are different answers: the document must give the empty string,
    // even with a document element that has content.
    ASSERT_NE(doc->getTextContent(), nullptr);
    EXPECT_EQ(u16(doc->getTextContent()), u"") << "a document has no text content";
}

TEST_F(DOMNodeQueriesTest, TextContentIntoABufferWritesNoMoreThanItsRoom)
{
    DOMNode* const text = doc->createTextNode(XStr("abc"));
    DOMElement* const e = doc->createElement(XStr("e"));
    e->appendChild(doc->createTextNode(XStr("ab")));
    e->appendChild(doc->createTextNode(XStr("cd")));
    // The room includes the terminating zero, so a room of 4 holds three characters. For the
    // element with ab and cd that cuts inside the second text node and gives abc.
    const struct {
        const DOMNode* node;
        unsigned long room;
        const char16_t* written;
    } cases[] = {
        { text, 0, u"" },
        { text, 1, u"" },
        { text, 2, u"a" },
        { text, 3, u"ab" },
        { text, 4, u"abc" },
        { text, 9, u"abc" },
        { e, 4, u"abc" },
        { e, 5, u"abcd" },
    };
    for (const auto& c : cases) {
        // The filler shows which units were written. The buffer has 12 units, more than the
        // largest room of 9, so that a write past the room lands inside it and is seen.
        std::vector<XMLCh> buffer(12, 0x7777);
        // Goes in as the room and comes back as the number of characters written, without the
        // zero.
        unsigned long length = c.room;
        castToNodeImpl(c.node)->getTextContent(buffer.data(), length);
        const std::u16string expected(c.written);
        EXPECT_EQ(length, expected.size()) << "room " << c.room;
        if (c.room == 0) {
            EXPECT_EQ(buffer[0], 0x7777) << "a room of 0 is not written";
            continue;
        }
        EXPECT_EQ(std::u16string(buffer.begin(), buffer.begin() + expected.size()), expected);
        EXPECT_EQ(buffer[expected.size()], 0) << "room " << c.room;
        for (std::size_t i = c.room; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0x7777) << "written past the room " << c.room << " at " << i;
    }
    // A null buffer asks for the length alone: ab and cd give 4, without a terminating zero.
    unsigned long measured = 0;
    castToNodeImpl(e)->getTextContent(0, measured);
    EXPECT_EQ(measured, 4u);
}

TEST_F(DOMNodeQueriesTest, NamespacesAreLookedUpThroughTheElementsAbove)
{
    DOMElement* const root = doc->createElementNS(uri, XStr("root"));
    doc->appendChild(root);
    root->setAttributeNS(XMLUni::fgXMLNSURIName, XStr("xmlns:o"), otherUri);
    DOMElement* const plain = doc->createElement(XStr("plain"));
    root->appendChild(plain);
    // This element was made without a namespace, so its xmlns attribute is the one thing that
    // gives it a default. That makes the two default lookups below differ.
    plain->setAttributeNS(XMLUni::fgXMLNSURIName, XStr("xmlns"), XStr("http://v"));
    DOMElement* const prefixed = doc->createElementNS(otherUri, XStr("o:p"));
    plain->appendChild(prefixed);
    DOMNode* const text = doc->createTextNode(XStr("t"));
    prefixed->appendChild(text);
    prefixed->setAttribute(XStr("a"), XStr("1"));
    const DOMNode* const attr = prefixed->getAttributeNode(XStr("a"));

    // The root has no xmlns attribute. Its own namespace and missing prefix answer for the
    // default.
    EXPECT_EQ(u16(root->lookupNamespaceURI(0)), u"http://u");
    EXPECT_EQ(u16(plain->lookupNamespaceURI(0)), u"http://v") << "its xmlns attribute";
    EXPECT_EQ(u16(prefixed->lookupNamespaceURI(XStr("o"))), u"http://o");
    EXPECT_EQ(u16(text->lookupNamespaceURI(XStr("o"))), u"http://o");
    // The attribute asks its element. That one has a prefix and so says nothing about the default,
    // and the search moves up to plain.
    EXPECT_EQ(u16(attr->lookupNamespaceURI(0)), u"http://v");
    EXPECT_EQ(u16(doc->lookupNamespaceURI(XStr("o"))), u"http://o");
    EXPECT_EQ(text->lookupNamespaceURI(XStr("none")), nullptr);
    // A fragment and an attribute without an element have nothing above them to ask, so they
    // answer null.
    EXPECT_EQ(doc->createDocumentFragment()->lookupNamespaceURI(0), nullptr);
    EXPECT_EQ(doc->createAttribute(XStr("free"))->lookupNamespaceURI(0), nullptr);

    EXPECT_TRUE(root->isDefaultNamespace(uri));
    EXPECT_FALSE(text->isDefaultNamespace(XStr("http://v"))) << "an unprefixed element answers by its namespace";
    EXPECT_FALSE(prefixed->isDefaultNamespace(otherUri));
    prefixed->setAttributeNS(XMLUni::fgXMLNSURIName, XStr("xmlns"), XStr("http://w"));
    EXPECT_TRUE(text->isDefaultNamespace(XStr("http://w"))) << "a prefixed element answers by its declaration";
    // Takes the declaration away again, so that the lookups that follow see the tree as it was
    // built.
    prefixed->removeAttributeNS(XMLUni::fgXMLNSURIName, XStr("xmlns"));
    EXPECT_TRUE(doc->isDefaultNamespace(uri));

    EXPECT_EQ(u16(text->lookupNamespacePrefix(otherUri, false)), u"o");
    EXPECT_EQ(u16(prefixed->lookupNamespacePrefix(otherUri, false)), u"o");
    EXPECT_EQ(root->lookupNamespacePrefix(uri, false), nullptr) << "the default namespace has no prefix";
    EXPECT_EQ(root->lookupNamespacePrefix(0, true), nullptr);
    EXPECT_EQ(doc->lookupNamespacePrefix(XStr("http://none"), true), nullptr);

    // Without a document element the document answers nothing.
    doc->removeChild(root);
    EXPECT_EQ(doc->lookupNamespaceURI(XStr("o")), nullptr);
    EXPECT_FALSE(doc->isDefaultNamespace(uri));
    EXPECT_EQ(doc->lookupNamespacePrefix(otherUri, false), nullptr);
}

TEST_F(DOMNodeQueriesTest, MapPrefixKeepsTheReservedPrefixesToTheirNamespaces)
{
    const XMLCh* const xml = XMLUni::fgXMLURIName;
    const XMLCh* const xmlns = XMLUni::fgXMLNSURIName;
    // A named object keeps the empty string alive for the loop over the table that points to it.
    const XStr empty("");
    // Accepted pairs come back as the URI that was passed in. xmlns is held to its own namespace
    // for attributes but not for elements, which is why the same prefix with uri passes here for
    // an element and fails below for an attribute.
    const struct {
        const char* prefix;
        const XMLCh* uri;
        short type;
        const XMLCh* mapped;
    } good[] = {
        { nullptr, nullptr, DOMNode::ELEMENT_NODE, nullptr },
        { nullptr, uri, DOMNode::ELEMENT_NODE, uri },
        { "xml", xml, DOMNode::ELEMENT_NODE, xml },
        { "xmlns", xmlns, DOMNode::ATTRIBUTE_NODE, xmlns },
        { "xmlns", xmlns, DOMNode::ELEMENT_NODE, xmlns },
        { "xmlns", uri, DOMNode::ELEMENT_NODE, uri },
        { "p", uri, DOMNode::ATTRIBUTE_NODE, uri },
    };
    for (const auto& c : good) {
        const XStr held(c.prefix ? c.prefix : "");
        // Restores a null prefix, which the string object cannot express: null means no prefix and
        // may go with a null URI.
        const XMLCh* const prefix = c.prefix ? held.get() : nullptr;
        const XMLCh* const mapped = DOMNodeImpl::mapPrefix(prefix, c.uri, c.type);
        EXPECT_EQ(u16(mapped), u16(c.mapped)) << (c.prefix ? c.prefix : "(null)");
        // Null and empty are told apart here, in addition to the comparison of the text.
        EXPECT_EQ(mapped == nullptr, c.mapped == nullptr);
    }
    // xml needs its own namespace for either node type, so another URI and a null one both fail.
    // An ordinary prefix needs a namespace to stand for, and an empty string counts as none, just
    // like null.
    const struct {
        const char* prefix;
        const XMLCh* uri;
        short type;
    } bad[] = {
        { "xml", uri, DOMNode::ELEMENT_NODE },
        { "xml", nullptr, DOMNode::ATTRIBUTE_NODE },
        { "xmlns", uri, DOMNode::ATTRIBUTE_NODE },
        { "p", nullptr, DOMNode::ELEMENT_NODE },
        { "p", empty, DOMNode::ATTRIBUTE_NODE },
    };
    for (const auto& c : bad) {
        const XStr prefix(c.prefix);
        EXPECT_TRUE(throwsDOM([&] { DOMNodeImpl::mapPrefix(prefix, c.uri, c.type); }, DOMException::NAMESPACE_ERR))
            << c.prefix;
    }
}

} // namespace
} // namespace tolvar::test
