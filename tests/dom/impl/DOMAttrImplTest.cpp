/*
 * Exercises attribute nodes made by the fixture's document: their value, kept as child text nodes,
 * their names and prefixes, their place in an element's map, their ID registration, and their
 * release. The tests share no state, but within each one the document's ID map and memory arena
 * carry effects from step to step. Several checks compare node addresses, because a released
 * node's memory goes to the next node of its kind. An extra node created or released in between
 * can therefore change their result.
 */
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/DOMTypeInfo.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMNodeIDMap.hpp>
#include <tolvar/util/XMLException.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolvar::test {
namespace {

const XMLCh* const kXmlNS = XMLUni::fgXMLURIName;
const XMLCh* const kXmlnsNS = XMLUni::fgXMLNSURIName;

class DOMAttrImplTest : public DocumentFixture {
protected:
    // Without a value the attribute gets no child at all, since setValue is not called. The
    // document owns the result. It is returned as the implementation type so that tests can reach
    // registerId and setSpecified.
    DOMAttrImpl* attr(const char* name, const char* value = 0)
    {
        DOMAttr* const a = doc->createAttribute(XStr(name));
        if (value)
            a->setValue(XStr(value));
        return static_cast<DOMAttrImpl*>(a);
    }

    // Held as a member because the tables below store the bare pointer it converts to, which must
    // stay valid for the whole test.
    const XStr uri { "http://u" };
};

TEST_F(DOMAttrImplTest, ANewAttributeIsSpecifiedAndReadsEmpty)
{
    DOMAttr* const a = attr("a");
    EXPECT_EQ(a->getNodeType(), DOMNode::ATTRIBUTE_NODE);
    EXPECT_EQ(u16(a->getName()), u"a");
    EXPECT_EQ(a->getName(), a->getNodeName());
    // An attribute with no children reads as an empty string, never as null, whereas the local
    // name is null because createAttribute takes no namespace.
    ASSERT_NE(a->getValue(), nullptr);
    EXPECT_EQ(u16(a->getValue()), u"");
    EXPECT_EQ(u16(a->getNodeValue()), u"");
    EXPECT_TRUE(a->getSpecified());
    EXPECT_FALSE(a->isId());
    EXPECT_EQ(a->getOwnerElement(), nullptr);
    EXPECT_EQ(a->getParentNode(), nullptr);
    EXPECT_EQ(a->getOwnerDocument(), doc);
    EXPECT_EQ(a->getLocalName(), nullptr);
    ASSERT_NE(a->getTypeInfo(), nullptr);
    EXPECT_EQ(a->getTypeInfo()->getName(), nullptr);

    a->setValue(XStr("v"));
    ASSERT_NE(a->getFirstChild(), nullptr);
    EXPECT_EQ(a->getFirstChild()->getNodeType(), DOMNode::TEXT_NODE);
    EXPECT_EQ(a->getValue(), a->getFirstChild()->getNodeValue()) << "one text child is read in place";
    // A null value removes the text child instead of leaving an empty one, and still counts as
    // specified.
    a->setValue(0);
    EXPECT_FALSE(a->hasChildNodes());
    EXPECT_EQ(u16(a->getValue()), u"");
    EXPECT_TRUE(a->getSpecified());
}

TEST_F(DOMAttrImplTest, AValueOfSeveralChildrenIsTheirTextInOrder)
{
    DOMAttr* const a = attr("a", "A");
    a->appendChild(doc->createTextNode(XStr("B")));
    a->appendChild(doc->createTextNode(XStr("")));
    a->appendChild(doc->createTextNode(XStr("CD")));
    EXPECT_EQ(u16(a->getValue()), u"ABCD");
    // With four text children there is no single string to point at, so the value is put together.
    // Both calls return the same pointer, so repeated reads don't add new copies.
    EXPECT_EQ(a->getValue(), a->getValue()) << "collected values are pooled";
    EXPECT_TRUE(throwsDOM([&] { a->appendChild(doc->createComment(XStr("c"))); }, DOMException::HIERARCHY_REQUEST_ERR));
}

TEST_F(DOMAttrImplTest, SetValueReplacesTheChildrenAndReleasesThem)
{
    DOMAttr* const a = attr("a", "old");
    DOMNode* const oldText = a->getFirstChild();
    // The handler serves as its own user data here; only its record of calls matters.
    RecordingUserDataHandler handler;
    oldText->setUserData(XStr("k"), &handler, &handler);
    const int changes = doc->changes();
    // The value may be the attribute's own.
    a->setValue(a->getValue());
    EXPECT_EQ(u16(a->getValue()), u"old");
    // The new text node must be made before the old one is released. In the other order the value
    // passed in, which is the old child's own text, would be lost, and the new node could land on
    // the old address.
    EXPECT_NE(a->getFirstChild(), oldText);
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].operation, DOMUserDataHandler::NODE_DELETED);
    EXPECT_GT(doc->changes(), changes);
    EXPECT_EQ(doc->createTextNode(XStr("t")), oldText) << "the old child was parked";

    // Setting a value turns the specified flag back on, even after it was cleared by hand.
    static_cast<DOMAttrImpl*>(a)->setSpecified(false);
    a->setValue(XStr("x"));
    EXPECT_TRUE(a->getSpecified());
    castToNodeImpl(a)->setReadOnly(true, true);
    EXPECT_TRUE(throwsDOM([&] { a->setValue(XStr("y")); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    EXPECT_EQ(u16(a->getValue()), u"x");
}

TEST_F(DOMAttrImplTest, IDsAreRegisteredOnceAndFollowTheirValue)
{
    DOMElement* const root = addDocumentElement();
    root->setAttribute(XStr("id"), XStr("one"));
    root->setIdAttribute(XStr("id"));
    // The second call must not file the attribute again: the live count stays at 1, so one removal
    // is enough to clear it.
    root->setIdAttribute(XStr("id"));
    DOMAttr* const id = root->getAttributeNode(XStr("id"));
    EXPECT_TRUE(id->isId());
    EXPECT_EQ(doc->getNodeIDMap()->getLiveCount(), 1u);
    EXPECT_EQ(doc->getElementById(XStr("one")), root);

    // A registered attribute has to be refiled when its value changes, or the element would still
    // be found under "one" and not under "two".
    id->setValue(XStr("two"));
    EXPECT_EQ(doc->getElementById(XStr("two")), root);
    EXPECT_EQ(doc->getElementById(XStr("one")), nullptr);

    // Taking the attribute off its element also ends its ID status, so the map can't lead to an
    // element that no longer carries it.
    root->removeAttributeNode(id);
    EXPECT_FALSE(id->isId());
    EXPECT_EQ(doc->getNodeIDMap()->getLiveCount(), 0u);
    EXPECT_EQ(doc->getElementById(XStr("two")), nullptr);
}

TEST_F(DOMAttrImplTest, ACloneKeepsTheValueTheSpecifiedFlagAndTheID)
{
    DOMAttrImpl* const a = attr("a", "v");
    a->registerId();
    DOMAttr* const clone = static_cast<DOMAttr*>(a->cloneNode(false));
    EXPECT_EQ(u16(clone->getValue()), u"v") << "the value comes along on a shallow clone";
    EXPECT_NE(clone->getFirstChild(), a->getFirstChild());
    EXPECT_TRUE(clone->getSpecified());
    EXPECT_TRUE(clone->isId());
    // Original and clone are both filed under "v"; the map accepts two entries with the same
    // value.
    EXPECT_EQ(doc->getNodeIDMap()->getLiveCount(), 2u);
    EXPECT_TRUE(clone->isEqualNode(a));

    a->setSpecified(false);
    DOMAttr* const unspecified = static_cast<DOMAttr*>(a->cloneNode(true));
    EXPECT_FALSE(unspecified->getSpecified());

    // Registered under the value it was given, not before it had one.
    a->unregisterId();
    EXPECT_EQ(doc->getNodeIDMap()->find(XStr("v")), clone);
    a->registerId();

    // Released, the clones leave the ID map.
    clone->release();
    unspecified->release();
    // The one entry left is the original's, registered again just above.
    EXPECT_EQ(doc->getNodeIDMap()->getLiveCount(), 1u);
}

TEST_F(DOMAttrImplTest, NamespacedNamesSplitAndMapTheirPrefix)
{
    const XStr empty("");
    const struct {
        const XMLCh* uri;
        const char16_t* name;
        const char16_t* prefix;
        const char16_t* localName;
        const XMLCh* ns;
    } good[] = {
        { uri, u"p:a", u"p", u"a", uri },
        { uri, u"a", nullptr, u"a", uri },
        { nullptr, u"a", nullptr, u"a", nullptr },
        { empty, u"a", nullptr, u"a", nullptr },
        { kXmlnsNS, u"xmlns", nullptr, u"xmlns", kXmlnsNS },
        { kXmlnsNS, u"xmlns:p", u"xmlns", u"p", kXmlnsNS },
        { kXmlNS, u"xml:lang", u"xml", u"lang", kXmlNS },
    };
    // Each row is created and read back. A null and an empty URI both end up as a null namespace.
    for (const auto& c : good) {
        DOMAttr* const a = doc->createAttributeNS(c.uri, XStr(c.name));
        EXPECT_EQ(u16(a->getName()), c.name);
        EXPECT_EQ(u16(a->getPrefix()), c.prefix ? c.prefix : u"") << narrow(XStr(c.name));
        // The line above compares a missing prefix with an empty text, so it can't tell null from
        // empty; this check does. The namespace gets the same treatment below.
        EXPECT_EQ(a->getPrefix() == nullptr, c.prefix == nullptr) << narrow(XStr(c.name));
        EXPECT_EQ(u16(a->getLocalName()), c.localName);
        EXPECT_EQ(u16(a->getNamespaceURI()), u16(c.ns));
        EXPECT_EQ(a->getNamespaceURI() == nullptr, c.ns == nullptr) << narrow(XStr(c.name));
    }

    // The reserved names are tied to their URIs in both directions, and a prefix needs a
    // namespace. The code depends on where the name fails: "p:1a" has a bad part after the colon
    // and gives NAMESPACE_ERR, while "1a" is no name at all and gives INVALID_CHARACTER_ERR.
    const struct {
        const XMLCh* uri;
        const char16_t* name;
        DOMException::ExceptionCode code;
    } bad[] = {
        { uri, u"xmlns", DOMException::NAMESPACE_ERR },
        { nullptr, u"xmlns", DOMException::NAMESPACE_ERR },
        { uri, u"xmlns:p", DOMException::NAMESPACE_ERR },
        { uri, u"xml:lang", DOMException::NAMESPACE_ERR },
        { nullptr, u"p:a", DOMException::NAMESPACE_ERR },
        { empty, u"p:a", DOMException::NAMESPACE_ERR },
        { uri, u":a", DOMException::NAMESPACE_ERR },
        { uri, u"a:", DOMException::NAMESPACE_ERR },
        { uri, u"a:b:c", DOMException::NAMESPACE_ERR },
        { uri, u"p:1a", DOMException::NAMESPACE_ERR },
        { uri, u"1a", DOMException::INVALID_CHARACTER_ERR },
        { uri, u"", DOMException::INVALID_CHARACTER_ERR },
    };
    for (const auto& c : bad) {
        const XStr name(c.name);
        EXPECT_TRUE(throwsDOM([&] { doc->createAttributeNS(c.uri, name); }, c.code)) << narrow(name);
    }
    EXPECT_TRUE(throwsDOM([&] { doc->createAttributeNS(uri, 0); }, DOMException::INVALID_CHARACTER_ERR));
}

TEST_F(DOMAttrImplTest, SetPrefixFollowsTheNamespaceRules)
{
    DOMAttr* const a = doc->createAttributeNS(uri, XStr("p:a"));
    // Null drops the prefix, turning "p:a" into "a" while the local name stays.
    a->setPrefix(0);
    EXPECT_EQ(u16(a->getName()), u"a");
    EXPECT_EQ(a->getPrefix(), nullptr);
    a->setPrefix(XStr("q"));
    a->setPrefix(XStr(""));
    EXPECT_EQ(u16(a->getName()), u"a") << "an empty prefix is none";
    a->setPrefix(XStr("q"));
    EXPECT_EQ(u16(a->getName()), u"q:a");
    EXPECT_EQ(u16(a->getPrefix()), u"q");

    const struct {
        const char* prefix;
        DOMException::ExceptionCode code;
    } bad[] = {
        { "xml", DOMException::NAMESPACE_ERR },
        { "xmlns", DOMException::NAMESPACE_ERR },
        { "a:b", DOMException::NAMESPACE_ERR },
        { "1", DOMException::INVALID_CHARACTER_ERR },
    };
    for (const auto& c : bad) {
        EXPECT_TRUE(throwsDOM([&] { a->setPrefix(XStr(c.prefix)); }, c.code)) << c.prefix;
        // A refused prefix must leave the name as it was, so every row starts from "q:a".
        EXPECT_EQ(u16(a->getName()), u"q:a") << c.prefix;
    }
    // Three attributes that can't take a prefix: the xmlns declaration, one created with a null
    // namespace, and one created without namespace support.
    DOMAttr* const declaration = doc->createAttributeNS(kXmlnsNS, XStr("xmlns"));
    EXPECT_TRUE(throwsDOM([&] { declaration->setPrefix(XStr("p")); }, DOMException::NAMESPACE_ERR));
    DOMAttr* const noNamespace = doc->createAttributeNS(0, XStr("a"));
    EXPECT_TRUE(throwsDOM([&] { noNamespace->setPrefix(XStr("p")); }, DOMException::NAMESPACE_ERR));
    EXPECT_TRUE(throwsDOM([&] { attr("plain")->setPrefix(XStr("p")); }, DOMException::NAMESPACE_ERR));
    castToNodeImpl(a)->setReadOnly(true, false);
    EXPECT_TRUE(throwsDOM([&] { a->setPrefix(XStr("r")); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
}

TEST_F(DOMAttrImplTest, ANewPrefixKeepsTheElementsMapInOrder)
{
    DOMElement* const e = doc->createElement(XStr("e"));
    e->setAttribute(XStr("m"), XStr("1"));
    DOMAttr* const a = doc->createAttributeNS(uri, XStr("b:x"));
    e->setAttributeNodeNS(a);
    // The element's attributes are sorted by name. "b:x" stands before "m", but as "z:x" it
    // belongs after it, so the prefix change has to move the entry: item 0 is then "m".
    a->setPrefix(XStr("z"));
    EXPECT_EQ(e->getAttributeNode(XStr("z:x")), a);
    EXPECT_EQ(e->getAttributeNode(XStr("m"))->getNodeName(), e->getAttributes()->item(0)->getNodeName());
}

TEST_F(DOMAttrImplTest, LongNamesUseTheHeap)
{
    const std::u16string prefix(5000, u'p');
    const std::u16string local(5000, u'l');
    // The name is 5000 + 1 + 5000 = 10001 units long, and the prefix set below brings it to 10000
    // + 1 + 5000 = 15001, so both splitting and rebuilding are tried at a large size.
    DOMAttr* const a = doc->createAttributeNS(uri, XStr((prefix + u":" + local).c_str()));
    EXPECT_EQ(u16(a->getPrefix()), prefix);
    EXPECT_EQ(u16(a->getLocalName()), local);
    const std::u16string other(10000, u'q');
    a->setPrefix(XStr(other.c_str()));
    EXPECT_EQ(u16(a->getName()), other + u":" + local);
}

TEST_F(DOMAttrImplTest, AnAttachedAttributeCannotBeReleased)
{
    DOMElement* const e = doc->createElement(XStr("e"));
    DOMAttr* const a = attr("a", "v");
    e->setAttributeNode(a);
    EXPECT_EQ(a->getOwnerElement(), e);
    // An element still refers to the attribute, so freeing it here would leave the map with a
    // dangling entry. It has to be removed first.
    EXPECT_TRUE(throwsDOM([&] { a->release(); }, DOMException::INVALID_ACCESS_ERR));
    e->removeAttributeNode(a);
    EXPECT_EQ(a->getOwnerElement(), nullptr);
    a->release();
    EXPECT_EQ(doc->createAttribute(XStr("b")), a) << "the memory was parked for the next attribute";
}

TEST_F(DOMAttrImplTest, RenamingIntoANamespaceGivesTheElementANewAttribute)
{
    DOMElement* const e = doc->createElement(XStr("e"));
    e->setAttribute(XStr("a"), XStr("v"));
    DOMAttr* const a = e->getAttributeNode(XStr("a"));
    const DOMNode* const value = a->getFirstChild();
    RecordingUserDataHandler handler;
    int data = 0;
    a->setUserData(XStr("k"), &data, &handler);

    // An attribute made without a namespace can't take one in place, so the rename returns a
    // different node. Callers must go on with the result: the old attribute is left detached and
    // without children.
    DOMAttr* const renamed = static_cast<DOMAttr*>(doc->renameNode(a, uri, XStr("p:b")));
    EXPECT_NE(renamed, a);
    EXPECT_EQ(e->getAttributeNodeNS(uri, XStr("b")), renamed);
    EXPECT_EQ(e->getAttributeNode(XStr("a")), nullptr);
    EXPECT_EQ(renamed->getFirstChild(), value) << "the value's nodes moved";
    EXPECT_FALSE(a->hasChildNodes());
    EXPECT_EQ(a->getOwnerElement(), nullptr);
    // The user data moves to the new node, and the handler is told once, with the old node as
    // source and the new one as destination.
    EXPECT_EQ(renamed->getUserData(XStr("k")), &data);
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].operation, DOMUserDataHandler::NODE_RENAMED);
    EXPECT_EQ(handler.calls[0].src, a);
    EXPECT_EQ(handler.calls[0].dst, renamed);
}

TEST_F(DOMAttrImplTest, RenamingInPlaceRefilesTheAttribute)
{
    DOMElement* const e = doc->createElement(XStr("e"));
    e->setAttribute(XStr("a"), XStr("1"));
    e->setAttribute(XStr("m"), XStr("2"));
    DOMAttr* const a = e->getAttributeNode(XStr("a"));
    e->setIdAttribute(XStr("a"));
    // With no namespace involved the same node is kept, but its entry has to move: the map held
    // "a", "m" and now holds "m", "z", which puts it at index 1.
    EXPECT_EQ(doc->renameNode(a, 0, XStr("z")), a);
    EXPECT_EQ(u16(a->getName()), u"z");
    EXPECT_EQ(e->getAttributes()->item(1), a) << "z sorts after m";
    EXPECT_EQ(a->getOwnerElement(), e);
    EXPECT_FALSE(a->isId()) << "a renamed attribute is no longer an ID";
    EXPECT_EQ(doc->getElementById(XStr("1")), nullptr);

    // A refused name changes nothing.
    EXPECT_TRUE(throwsDOM([&] { doc->renameNode(a, 0, XStr("1x")); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->renameNode(a, uri, XStr("a:")); }, DOMException::NAMESPACE_ERR));
    EXPECT_EQ(e->getAttributeNode(XStr("z")), a);

    DOMAttr* const ns = doc->createAttributeNS(uri, XStr("p:x"));
    e->setAttributeNodeNS(ns);
    // An attribute that already has a namespace is renamed in place too, and is found by its new
    // local name. Dropping the namespace while keeping the prefix is refused, and the entry stays.
    EXPECT_EQ(doc->renameNode(ns, uri, XStr("q:y")), ns);
    EXPECT_EQ(e->getAttributeNodeNS(uri, XStr("y")), ns);
    EXPECT_EQ(u16(ns->getPrefix()), u"q");
    EXPECT_TRUE(throwsDOM([&] { doc->renameNode(ns, 0, XStr("q:y")); }, DOMException::NAMESPACE_ERR));
    EXPECT_EQ(e->getAttributeNodeNS(uri, XStr("y")), ns);
}

TEST_F(DOMAttrImplTest, AValueThatCannotGetItsTextNodeChangesNothing)
{
    DOMAttr* const a = attr("a", "old");
    const DOMNode* const oldChild = a->getFirstChild();
    // Use up the arena's block, so that the new text node needs a block
    // that the manager refuses.
    const std::size_t blocks = mm.allocations();
    // Ends as soon as a request opens a new block, so 8 bytes of that block are already in use.
    while (mm.allocations() == blocks)
        doc->allocate(8);
    for (int i = 0; i < 15; ++i)
        doc->allocate(4096);
    // Takes exactly what is left: the block less its header, the 8 bytes from the loop and 15 *
    // 4096 = 61440 bytes. The next request, however small, then needs a new block.
    doc->allocate(DOMDocumentImpl::kBlockSize - DOMDocumentImpl::kBlockHeaderSize - 8 - 15 * 4096);
    mm.failAfter(0);
    EXPECT_THROW(a->setValue(XStr("new")), XMLException);
    // Allocation is allowed again before the checks. The old value survives only if setValue
    // obtains its new text node before it touches the existing child.
    mm.failAfter(-1);
    EXPECT_EQ(u16(a->getValue()), u"old");
    EXPECT_EQ(a->getFirstChild(), oldChild);
}

TEST_F(DOMAttrImplTest, AnIDWhoseTextChangedBehindTheMapStillLeavesIt)
{
    DOMElement* const root = addDocumentElement();
    root->setAttribute(XStr("id"), XStr("before"));
    root->setIdAttribute(XStr("id"));
    DOMAttr* const id = root->getAttributeNode(XStr("id"));
    // Changing the text node directly bypasses the attribute's setValue, so the map still has the
    // entry filed under "before". Removal must find it even though the value now reads "after".
    id->getFirstChild()->setNodeValue(XStr("after"));
    root->removeAttributeNode(id);
    EXPECT_EQ(doc->getNodeIDMap()->getLiveCount(), 0u);
    id->release();
    DOMAttr* const reused = attr("id", "after");
    // The last check depends on the new attribute having the old one's address. A stale map entry
    // would then point at an attribute whose value is "after", and the lookup would wrongly find
    // it.
    ASSERT_EQ(reused, id);
    EXPECT_EQ(doc->getElementById(XStr("after")), nullptr);
}

TEST_F(DOMAttrImplTest, ReadOnlyAttributesAndOwnersAreNotRenamed)
{
    DOMElement* const e = doc->createElement(XStr("e"));
    e->setAttribute(XStr("a"), XStr("v"));
    DOMAttr* const a = e->getAttributeNode(XStr("a"));
    // The lock is set through the element, not the attribute. The two renames take the two
    // different routes, replacement and in place, and both must respect it.
    castToNodeImpl(e)->setReadOnly(true, false);
    EXPECT_TRUE(throwsDOM([&] { doc->renameNode(a, uri, XStr("p:b")); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->renameNode(a, 0, XStr("b")); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    castToNodeImpl(e)->setReadOnly(false, false);
    EXPECT_EQ(e->getAttributeNode(XStr("a")), a);
    EXPECT_EQ(u16(a->getValue()), u"v");
}

TEST_F(DOMAttrImplTest, AnAttributeTakesItsBudget)
{
    // 64 bytes of node and 120 of text child for a value of up to four
    // units; the name is pooled once.
    doc->createAttribute(XStr("name"))->setValue(XStr("abcd"));
    // Asking for zero bytes gives the arena's current position without using any space. The first
    // attribute has already put the name in the pool, so only the second one's node and text are
    // measured: 64 + 120 = 184. The subtraction makes sense only while both positions lie in the
    // same block.
    char* const before = static_cast<char*>(doc->allocate(0));
    doc->createAttribute(XStr("name"))->setValue(XStr("wxyz"));
    char* const after = static_cast<char*>(doc->allocate(0));
    EXPECT_EQ(after - before, 184);
    EXPECT_EQ(sizeof(DOMAttrImpl), 64u);
}

} // namespace
} // namespace tolvar::test
