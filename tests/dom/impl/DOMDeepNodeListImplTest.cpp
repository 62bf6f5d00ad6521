/*
 * Tests the live lists that getElementsByTagName and getElementsByTagNameNS return. A list walks
 * the descendants of its root in document order and remembers the last place it reached, so
 * reading forward is cheap. That place becomes wrong as soon as the tree or a name changes, and
 * several tests first fill it and then make such a change. Lists are also shared: asking the same
 * root for the same name returns the same object. The final test runs listing, cloning and
 * comparing on a very deep tree with little stack.
 */
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNodeList.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMDeepNodeListImpl.hpp>
#include <tolvar/dom/DOMDocumentType.hpp>
#include <tolvar/dom/DOMEntity.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMNotation.hpp>
#include <tolvar/dom/impl/DOMElementNSImpl.hpp>

#include "support/DOMTestSupport.hpp"
#include "support/SmallStack.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace tolvar::test {
namespace {

class DOMDeepNodeListTest : public DocumentFixture {
protected:
    // The new element is returned so that calls can be nested to build a deeper tree, as in
    // add(add(b, "c"), "a").
    DOMElement* add(DOMNode* parent, const char* name)
    {
        DOMElement* const element = doc->createElement(XStr(name));
        parent->appendChild(element);
        return element;
    }
    DOMElement* addNS(DOMNode* parent, const XMLCh* uri, const char* name)
    {
        DOMElement* const element = doc->createElementNS(uri, XStr(name));
        parent->appendChild(element);
        return element;
    }
};

// The node names of a list's members, read front to back, as "a,b,c".
std::string names(const DOMNodeList* list)
{
    std::string text;
    // The loop relies on item returning null one past the last member, and does not ask for the
    // length, which would move the place kept in the list.
    for (unsigned long i = 0; DOMNode* const node = list->item(i); ++i) {
        if (i)
            text += ',';
        text += narrow(node->getNodeName());
    }
    return text;
}

TEST_F(DOMDeepNodeListTest, ListsTheMatchingDescendantsInDocumentOrderButNeverTheRoot)
{
    // The tree is a(b(a, "t", c(a)), a). Elements appear in the order of their start tags, and the
    // text node is passed over.
    DOMElement* const root = addDocumentElement(u"a");
    DOMElement* const b = add(root, "b");
    DOMElement* const leaf = add(b, "a");
    b->appendChild(doc->createTextNode(XStr("t")));
    add(add(b, "c"), "a");
    add(root, "a");
    root->setAttribute(XStr("a"), XStr("attributes are never visited"));

    EXPECT_EQ(names(doc->getElementsByTagName(XStr("*"))), "a,b,a,c,a,a") << "the document's element is listed";
    EXPECT_EQ(names(root->getElementsByTagName(XStr("*"))), "b,a,c,a,a");
    const DOMNodeList* const as = root->getElementsByTagName(XStr("a"));
    // Four elements are named "a", but the root of the list is one of them and does not count.
    EXPECT_EQ(names(as), "a,a,a");
    EXPECT_EQ(as->getLength(), 3u);
    EXPECT_EQ(as->item(3), nullptr);
    // Finding member i takes i + 1 matches, and for ULONG_MAX that sum wraps to 0. The answer must
    // still be null.
    EXPECT_EQ(as->item(ULONG_MAX), nullptr) << "an index whose successor wraps";
    // The earlier requests ran past the end, so the list cannot walk on from where it stands and
    // has to begin again at its root.
    EXPECT_EQ(as->item(0), b->getFirstChild()) << "an earlier index after the last starts again";

    const DOMNodeList* const none = leaf->getElementsByTagName(XStr("*"));
    EXPECT_EQ(none->getLength(), 0u);
    EXPECT_EQ(none->item(0), nullptr);
    EXPECT_EQ(root->getElementsByTagName(XStr("zz"))->getLength(), 0u);
}

TEST_F(DOMDeepNodeListTest, IsLive)
{
    DOMElement* const root = addDocumentElement();
    DOMElement* const first = add(root, "x");
    DOMElement* const second = add(root, "x");
    const DOMNodeList* const list = doc->getElementsByTagName(XStr("x"));
    // This read makes the list remember "second" as member 1, which the insertion below turns into
    // a wrong answer.
    EXPECT_EQ(list->item(1), second);

    // Inserted before the cached place: the same index names another node.
    DOMElement* const inserted = doc->createElement(XStr("x"));
    root->insertBefore(inserted, first);
    // The members are now inserted, first, second. Returning the remembered node would give
    // "second" here.
    EXPECT_EQ(list->item(1), first);
    EXPECT_EQ(list->item(0), inserted);
    EXPECT_EQ(list->getLength(), 3u);

    root->removeChild(first);
    EXPECT_EQ(list->item(1), second);
    EXPECT_EQ(list->getLength(), 2u);

    // Still live once its root has left the tree.
    const DOMNodeList* const under = root->getElementsByTagName(XStr("x"));
    doc->removeChild(root);
    add(root, "x");
    // "first" is gone, so the three members are inserted, second and the one just added. The list
    // depends on its root alone, not on the document that the root was taken from.
    EXPECT_EQ(under->getLength(), 3u);
}

TEST_F(DOMDeepNodeListTest, TheSameRequestGivesTheSameList)
{
    DOMElement* const root = addDocumentElement();
    DOMElement* const other = add(root, "o");
    const XStr uri("urn:u");
    const XStr empty("");
    DOMNodeList* const byName = doc->getElementsByTagName(XStr("a"));
    // The two requests pass separate strings with equal text, so the list is found by content and
    // not by the address of the name.
    EXPECT_EQ(doc->getElementsByTagName(XStr("a")), byName);
    EXPECT_NE(doc->getElementsByTagName(XStr("b")), byName);
    EXPECT_NE(root->getElementsByTagName(XStr("a")), byName) << "another root";
    EXPECT_EQ(root->getElementsByTagName(XStr("a")), root->getElementsByTagName(XStr("a")));
    EXPECT_NE(other->getElementsByTagName(XStr("a")), root->getElementsByTagName(XStr("a")));

    DOMNodeList* const byNamespace = doc->getElementsByTagNameNS(uri, XStr("a"));
    EXPECT_EQ(doc->getElementsByTagNameNS(XStr("urn:u"), XStr("a")), byNamespace);
    // The two lists differ as objects although they match the same elements, as the table of
    // namespace cases further down shows.
    EXPECT_NE(doc->getElementsByTagNameNS(0, XStr("a")), doc->getElementsByTagNameNS(empty, XStr("a")))
        << "a null and an empty namespace URI are different lists";
    EXPECT_EQ(doc->getElementsByTagNameNS(0, XStr("a")), doc->getElementsByTagNameNS(0, XStr("a")));
}

// Elements made without namespace support match lists by tag name only, so
// the two forms of one name are different lists whichever comes first.
TEST_F(DOMDeepNodeListTest, NameListsAndNullNamespaceListsAreKeptApart)
{
    for (const bool nameListFirst : { true, false }) {
        // Each round needs a new document. In a shared one the lists of the first round would be
        // found again, and the order of the requests would no longer matter.
        DOMDocumentImpl* const d = new (&mm) DOMDocumentImpl(&mm);
        DOMElement* const root = d->createElement(XStr("root"));
        d->appendChild(root);
        DOMElement* const plain = d->createElement(XStr("a"));
        DOMElement* const namespaced = d->createElementNS(0, XStr("a"));
        root->appendChild(plain);
        root->appendChild(namespaced);

        const DOMNodeList* byName = 0;
        const DOMNodeList* byNamespace = 0;
        if (nameListFirst) {
            byName = d->getElementsByTagName(XStr("a"));
            byNamespace = d->getElementsByTagNameNS(0, XStr("a"));
        } else {
            byNamespace = d->getElementsByTagNameNS(0, XStr("a"));
            byName = d->getElementsByTagName(XStr("a"));
        }
        EXPECT_NE(byName, byNamespace);
        // The tag name "a" fits both elements. The namespace list below takes only the second,
        // because the first has no local name to compare.
        ASSERT_EQ(byName->getLength(), 2u) << nameListFirst;
        EXPECT_EQ(byName->item(0), plain);
        EXPECT_EQ(byName->item(1), namespaced);
        ASSERT_EQ(byNamespace->getLength(), 1u) << nameListFirst;
        EXPECT_EQ(byNamespace->item(0), namespaced);
        // This document was made by the test and not by the fixture, so it is released here.
        d->release();
    }
}

TEST_F(DOMDeepNodeListTest, MatchesNamespaceURIAndLocalName)
{
    const XStr u("urn:u");
    const XStr v("urn:v");
    const XStr empty("");
    const XStr star("*");
    DOMElement* const root = addDocumentElement();
    addNS(root, u, "p:a");
    addNS(root, v, "q:a");
    addNS(root, u, "b");
    addNS(root, 0, "a");
    add(root, "a");

    // The element made without namespace support is found by the wildcard but not by the local
    // name "a", so a null URI gives two elements for "*" and one for "a". A null and an empty URI
    // match alike. The wildcard URI accepts elements in no namespace as well.
    const struct {
        const XMLCh* uri;
        const char* localName;
        const char* expected;
    } cases[] = {
        { star, "*", "p:a,q:a,b,a,a" },
        { u, "*", "p:a,b" },
        { u, "a", "p:a" },
        { star, "a", "p:a,q:a,a" },
        { 0, "a", "a" },
        { empty, "a", "a" },
        { 0, "*", "a,a" },
    };
    for (const auto& c : cases) {
        const DOMNodeList* const list = root->getElementsByTagNameNS(c.uri, XStr(c.localName));
        EXPECT_EQ(names(list), c.expected) << narrow(c.uri) << " " << c.localName;
    }
}

TEST_F(DOMDeepNodeListTest, AnElementRenamedInPlaceLeavesTheListsOfItsOldName)
{
    const XStr uri("urn:u");
    DOMElement* const root = addDocumentElement();
    DOMElement* const plain = add(root, "a");
    DOMElement* const namespaced = addNS(root, uri, "p:b");

    const DOMNodeList* const as = doc->getElementsByTagName(XStr("a"));
    // Reading the member first matters: the list now remembers a node that stays at its place in
    // the tree and changes only its name.
    EXPECT_EQ(as->item(0), plain);
    // The same node comes back, so it was renamed in place. No child was inserted or removed, and
    // the list must still notice the change.
    EXPECT_EQ(doc->renameNode(plain, 0, XStr("z")), plain);
    EXPECT_EQ(as->item(0), nullptr);
    EXPECT_EQ(as->getLength(), 0u);

    const DOMNodeList* const pbs = doc->getElementsByTagName(XStr("p:b"));
    EXPECT_EQ(pbs->item(0), namespaced);
    // A new prefix changes the tag name from "p:b" to "q:b", so the node moves from one list to
    // the other while its namespace and local name stay.
    namespaced->setPrefix(XStr("q"));
    EXPECT_EQ(pbs->item(0), nullptr);
    EXPECT_EQ(doc->getElementsByTagName(XStr("q:b"))->item(0), namespaced);

    const DOMNodeList* const byNamespace = doc->getElementsByTagNameNS(uri, XStr("b"));
    EXPECT_EQ(byNamespace->item(0), namespaced);
    // Here the local name changes from "b" to "c", which takes the node out of the namespace list.
    doc->renameNode(namespaced, uri, XStr("q:c"));
    EXPECT_EQ(byNamespace->item(0), nullptr);
}

TEST_F(DOMDeepNodeListTest, ReadingFrontToBackWalksOnFromThePlaceItKept)
{
    DOMElement* const root = addDocumentElement();
    for (int i = 0; i < 1000; ++i)
        add(root, "e");
    // The cast gives access to cacheItem, which is not called through the public list interface in
    // these tests.
    DOMDeepNodeListImpl* const list = static_cast<DOMDeepNodeListImpl*>(doc->getElementsByTagName(XStr("e")));
    // The place kept after each step is the member just read, so asking
    // for it again, or for the next, costs at most one step.
    for (unsigned long i = 0; i < 1000; ++i) {
        // Starting from the root for each index would take 1 + 2 + ... + 1000 = 500500 steps in
        // all. Walking on from the kept place takes about 1000.
        DOMNode* const node = list->item(i);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(list->cacheItem(i), node);
    }
    // Counting the members must not spoil later reads: the last member is still found afterwards.
    EXPECT_EQ(list->getLength(), 1000u);
    EXPECT_EQ(list->item(999), root->getLastChild());
}

// A chain as deep as a hostile document can make it is listed, and its
// document cloned and compared, on a small stack.
TEST_F(DOMDeepNodeListTest, AHundredThousandDeepChainIsListedAndItsDocumentClonedOnASmallStack)
{
    constexpr unsigned long kDepth = 100000;
    DOMDocumentType* const doctype = doc->createDocumentType(XStr("e"), XStr("pub"), XStr("sys"));
    // One entity and one notation are added so that the clone has maps to copy and compare besides
    // the long chain.
    doctype->getEntities()->setNamedItem(doc->createEntity(XStr("ent")));
    doctype->getNotations()->setNamedItem(doc->createNotation(XStr("gif")));
    doc->appendChild(doctype);

    // The results are collected in these variables and checked once the work on the small stack
    // has finished.
    unsigned long length = 0;
    unsigned long underRoot = 0;
    bool lastIsDeepest = false;
    bool cloneEqual = false;
    unsigned long cloneLength = 0;
    unsigned long cloneEntities = 0;
    // 262144 bytes for 100000 levels leave fewer than 3 bytes a level. Any step that called itself
    // once for each level would overflow this stack.
    runOnSmallStack(256 * 1024, [&] {
        // The document element is level 1 and the loop adds the other 99999, each under the one
        // before, so the last node made is member kDepth - 1.
        DOMNode* node = addDocumentElement(u"e");
        for (unsigned long i = 1; i < kDepth; ++i)
            node = add(node, "e");
        const DOMNodeList* const all = doc->getElementsByTagName(XStr("*"));
        length = all->getLength();
        lastIsDeepest = all->item(kDepth - 1) == node;
        underRoot = doc->getDocumentElement()->getElementsByTagName(XStr("e"))->getLength();

        DOMDocument* const clone = static_cast<DOMDocument*>(doc->cloneNode(true));
        // Equality is asked in both directions, so a difference that only one side notices would
        // still show.
        cloneEqual = clone->isEqualNode(doc) && doc->isEqualNode(clone);
        cloneLength = clone->getElementsByTagNameNS(XStr("*"), XStr("*"))->getLength();
        cloneEntities = clone->getDoctype()->getEntities()->getLength();
        // The clone is a document of its own and is released here, so that taking down the deep
        // tree also happens on the small stack.
        clone->release();
    });
    EXPECT_EQ(length, kDepth);
    EXPECT_TRUE(lastIsDeepest);
    EXPECT_EQ(underRoot, kDepth - 1) << "the root is not its own member";
    EXPECT_TRUE(cloneEqual);
    EXPECT_EQ(cloneLength, kDepth);
    EXPECT_EQ(cloneEntities, 1u);
}

} // namespace
} // namespace tolvar::test
