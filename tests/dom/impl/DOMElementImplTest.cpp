/*
 * Checks how DOM elements keep their names, attributes, IDs, defaults, prefixes, base URIs and
 * memory. Each test takes its nodes from the fixture's document, changes them through the public
 * DOM calls or the implementation classes, and reads the result back from the element, its
 * attribute map or the document's ID map. Refusals are mostly kept in tables of calls with the
 * expected exception code; where a table runs against one shared element, a refused call has to
 * leave that element as it was. Some tests compare node addresses after a release, because the
 * document hands released memory to the next node of the same kind. In those tests the order of
 * releases and creations is part of the check.
 */
#include <tolvar/dom/DOMDocumentFragment.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMAttrMapImpl.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>

#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMComment.hpp>
#include <tolvar/dom/DOMTypeInfo.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMElementNSImpl.hpp>
#include <tolvar/dom/impl/DOMNodeIDMap.hpp>
#include <tolvar/dom/impl/XSDElementNSImpl.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>


namespace tolvar::test {
namespace {

// The helpers return nodes that are not yet attached to anything, so a test decides itself whether
// an element stands in the tree. That matters for getElementById and release, which treat the two
// cases differently.
class DOMElementImplTest : public DocumentFixture {
protected:
    DOMElementImpl* element(const char* name = "e")
    {
        // The cast is unchecked and relies on createElement making a DOMElementImpl. It gives
        // access to calls such as setReadOnly and getDefaultAttributes.
        return static_cast<DOMElementImpl*>(doc->createElement(XStr(name)));
    }

    // The flag is set after the value because, in DOM, assigning a value marks an attribute as
    // specified. In the other order a false passed in would be lost.
    DOMAttr* attr(const char* name, const char* value, bool specified = true)
    {
        DOMAttr* const a = doc->createAttribute(XStr(name));
        a->setValue(XStr(value));
        static_cast<DOMAttrImpl*>(a)->setSpecified(specified);
        return a;
    }

    // An element with a declared default d="default".
    DOMElementImpl* elementWithDefault()
    {
        // The attribute is registered unspecified, as a declared default is. A test that wants the
        // default among the element's current attributes sets d and removes it again, which brings
        // the default in.
        DOMElementImpl* const e = element();
        e->setDefaultAttributeNode(attr("d", "default", false));
        return e;
    }

    // A member lives as long as the test does. The table in NamespacedElementsSplitTheirNames
    // stores it as a bare const XMLCh pointer, which is good only while the XStr behind it exists.
    const XStr uri { "http://u" };
};

TEST_F(DOMElementImplTest, NamesItselfAndPoolsTheName)
{
    DOMElement* const e = doc->createElement(XStr("item"));
    DOMElement* const f = doc->createElement(XStr("item"));
    EXPECT_EQ(e->getNodeType(), DOMNode::ELEMENT_NODE);
    EXPECT_EQ(u16(e->getTagName()), u"item");
    // EXPECT_EQ on two XMLCh pointers compares addresses, not characters, so this and the next
    // check ask for one shared string. Where the text itself is meant, the tests convert with u16
    // first.
    EXPECT_EQ(e->getNodeName(), e->getTagName());
    EXPECT_EQ(e->getTagName(), f->getTagName()) << "a repeated name is one pooled string";
    EXPECT_EQ(e->getNodeValue(), nullptr);
    ASSERT_NE(e->getAttributes(), nullptr);
    EXPECT_EQ(e->getAttributes()->getLength(), 0u);
    EXPECT_FALSE(e->hasAttributes());
    EXPECT_EQ(e->getOwnerDocument(), doc);
    // An element without declared defaults still answers with a map of length 0, so callers need
    // no null check. AnElementTakesItsBudget shows that this first request is what creates the
    // map.
    ASSERT_NE(static_cast<DOMElementImpl*>(e)->getDefaultAttributes(), nullptr);
    EXPECT_EQ(static_cast<DOMElementImpl*>(e)->getDefaultAttributes()->getLength(), 0u);
}

TEST_F(DOMElementImplTest, FragmentsCloneAndReleaseWithTheirChildren)
{
    // The fragment is given an element that has a text child, so cloning and releasing have to go
    // two levels down.
    DOMDocumentFragment* const fragment = doc->createDocumentFragment();
    DOMElement* const e = doc->createElement(XStr("e"));
    fragment->appendChild(e);
    e->appendChild(doc->createTextNode(XStr("t")));
    EXPECT_EQ(fragment->getNodeType(), DOMNode::DOCUMENT_FRAGMENT_NODE);
    EXPECT_EQ(fragment->getOwnerDocument(), doc);
    EXPECT_EQ(e->getParentNode(), fragment);

    DOMNode* const deep = fragment->cloneNode(true);
    EXPECT_EQ(deep->getNodeType(), DOMNode::DOCUMENT_FRAGMENT_NODE);
    EXPECT_TRUE(deep->isEqualNode(fragment));
    EXPECT_EQ(childValues(deep->getFirstChild()), "t");
    DOMNode* const shallow = fragment->cloneNode(false);
    EXPECT_FALSE(shallow->hasChildNodes());

    // After this call e is an address and no longer a node. The next element has another name, x,
    // so equality with e can only come from reused memory. The deep clone is released later
    // because it holds an element of its own, whose memory could otherwise be handed out in place
    // of e's.
    fragment->release();
    EXPECT_EQ(doc->createElement(XStr("x")), e) << "the child was parked with the fragment";
    deep->release();
    shallow->release();
}

} // namespace
} // namespace tolvar::test

namespace tolvar::test {
namespace {

TEST_F(DOMElementImplTest, MissingAttributesReadEmptyAndAreNotThere)
{
    DOMElementImpl* const e = element();
    // For a missing attribute getAttribute still returns a string and not null, while
    // getAttributeNode does return null. Absence has to be asked through hasAttribute or a node
    // lookup.
    ASSERT_NE(e->getAttribute(XStr("a")), nullptr);
    EXPECT_EQ(u16(e->getAttribute(XStr("a"))), u"");
    EXPECT_EQ(u16(e->getAttributeNS(uri, XStr("a"))), u"");
    EXPECT_EQ(e->getAttributeNode(XStr("a")), nullptr);
    EXPECT_EQ(e->getAttributeNodeNS(uri, XStr("a")), nullptr);
    EXPECT_FALSE(e->hasAttribute(XStr("a")));
    EXPECT_FALSE(e->hasAttributeNS(uri, XStr("a")));
    // Removing a name that is not there is silently accepted. removeAttributeNode is stricter and
    // throws NOT_FOUND_ERR for a node the element does not hold.
    e->removeAttribute(XStr("a"));
    e->removeAttributeNS(uri, XStr("a"));

    e->setAttribute(XStr("a"), XStr("1"));
    // The second call changes the value of the existing attribute, so the map stays at one entry.
    e->setAttribute(XStr("a"), XStr("2"));
    EXPECT_EQ(u16(e->getAttribute(XStr("a"))), u"2");
    EXPECT_TRUE(e->hasAttributes());
    EXPECT_EQ(e->getAttributes()->getLength(), 1u);
    EXPECT_EQ(e->getAttributeNode(XStr("a"))->getOwnerElement(), e);
    // A name may not start with a digit. The length check after this shows that the refused call
    // left no half-made attribute in the map.
    EXPECT_TRUE(throwsDOM([&] { e->setAttribute(XStr("1a"), XStr("v")); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_EQ(e->getAttributes()->getLength(), 1u);
}

TEST_F(DOMElementImplTest, SetAttributeNSWithAPrefixAlwaysMakesANewAttribute)
{
    DOMElementImpl* const e = element();
    // A DOMAttr pointer fetched earlier does not stay current across such a call. With p:a stored
    // under the local name a, setting q:a does not find it by its qualified name and makes a new
    // node. Storing that by URI and local name pushes the first one out and clears its owner, so
    // the length stays 1.
    e->setAttributeNS(uri, XStr("p:a"), XStr("1"));
    DOMAttr* const first = e->getAttributeNodeNS(uri, XStr("a"));
    ASSERT_NE(first, nullptr);
    e->setAttributeNS(uri, XStr("q:a"), XStr("2"));
    DOMAttr* const second = e->getAttributeNodeNS(uri, XStr("a"));
    EXPECT_NE(second, first) << "same URI and local name: replaced";
    EXPECT_EQ(first->getOwnerElement(), nullptr);
    EXPECT_EQ(u16(e->getAttributeNS(uri, XStr("a"))), u"2");
    EXPECT_EQ(e->getAttributes()->getLength(), 1u);

    // Without a prefix the qualified name is the local name, so the
    // attribute is found and set again.
    e->setAttributeNS(uri, XStr("b"), XStr("3"));
    DOMAttr* const b = e->getAttributeNodeNS(uri, XStr("b"));
    // Here the qualified name b equals the stored local name, so the same node takes the value 4
    // and b stays valid.
    e->setAttributeNS(uri, XStr("b"), XStr("4"));
    EXPECT_EQ(e->getAttributeNodeNS(uri, XStr("b")), b);
    EXPECT_EQ(u16(b->getValue()), u"4");
}

// Sets up one attribute for each relation to e: its own, one owned by another element, one owned
// by nobody and one from another document. Which error a call gives depends on that relation and
// on the call: the same text node is WRONG_DOCUMENT_ERR for setAttributeNode but
// HIERARCHY_REQUEST_ERR for setAttributeNodeNS.
TEST_F(DOMElementImplTest, AttributeOperationsRefuseWithTheirCodes)
{
    DOMElementImpl* const e = element();
    DOMElementImpl* const other = element("other");
    DOMAttr* const own = attr("own", "1");
    e->setAttributeNode(own);
    DOMAttr* const theirs = attr("theirs", "2");
    other->setAttributeNode(theirs);
    DOMAttr* const loose = attr("loose", "3");
    // This document is released by hand at the end, after the table has used its attribute. The
    // checks in between are EXPECTs, which do not return early, so a failing one does not skip the
    // release.
    DOMDocumentImpl* const otherDoc = new (&mm) DOMDocumentImpl(&mm);
    DOMAttr* const foreign = otherDoc->createAttribute(XStr("f"));
    DOMNode* const text = doc->createTextNode(XStr("t"));

    // The two setters also differ for an attribute the element already owns:
    // setAttributeNodeNS(own) is refused as in use, while setAttributeNode(own), tried after the
    // table, returns null and changes nothing.
    const struct {
        const char* what;
        std::function<void()> call;
        DOMException::ExceptionCode code;
    } cases[] = {
        { "setAttributeNode(text)", [&] { e->setAttributeNode(reinterpret_cast<DOMAttr*>(text)); },
            DOMException::WRONG_DOCUMENT_ERR },
        { "setAttributeNode(foreign)", [&] { e->setAttributeNode(foreign); }, DOMException::WRONG_DOCUMENT_ERR },
        { "setAttributeNode(theirs)", [&] { e->setAttributeNode(theirs); }, DOMException::INUSE_ATTRIBUTE_ERR },
        { "setAttributeNodeNS(own)", [&] { e->setAttributeNodeNS(own); }, DOMException::INUSE_ATTRIBUTE_ERR },
        { "setAttributeNodeNS(theirs)", [&] { e->setAttributeNodeNS(theirs); }, DOMException::INUSE_ATTRIBUTE_ERR },
        { "setAttributeNodeNS(foreign)", [&] { e->setAttributeNodeNS(foreign); }, DOMException::WRONG_DOCUMENT_ERR },
        { "setAttributeNodeNS(text)", [&] { e->setAttributeNodeNS(reinterpret_cast<DOMAttr*>(text)); },
            DOMException::HIERARCHY_REQUEST_ERR },
        { "removeAttributeNode(loose)", [&] { e->removeAttributeNode(loose); }, DOMException::NOT_FOUND_ERR },
        { "removeAttributeNode(theirs)", [&] { e->removeAttributeNode(theirs); }, DOMException::NOT_FOUND_ERR },
        { "removeAttributeNode(null)", [&] { e->removeAttributeNode(0); }, DOMException::NOT_FOUND_ERR },
        { "setIdAttribute", [&] { e->setIdAttribute(XStr("none")); }, DOMException::NOT_FOUND_ERR },
        { "setIdAttributeNS", [&] { e->setIdAttributeNS(uri, XStr("none")); }, DOMException::NOT_FOUND_ERR },
        { "setIdAttributeNode", [&] { e->setIdAttributeNode(loose); }, DOMException::NOT_FOUND_ERR },
        { "setDefaultAttributeNode(text)", [&] { e->setDefaultAttributeNode(reinterpret_cast<DOMAttr*>(text)); },
            DOMException::WRONG_DOCUMENT_ERR },
        { "setDefaultAttributeNodeNS(foreign)", [&] { e->setDefaultAttributeNodeNS(foreign); },
            DOMException::WRONG_DOCUMENT_ERR },
    };
    // The cases run one after another on the same e, so a refused call that still changed
    // something would show in the length of 1 or in the owner of theirs.
    for (const auto& c : cases)
        EXPECT_TRUE(throwsDOM(c.call, c.code)) << c.what;
    EXPECT_EQ(e->getAttributes()->getLength(), 1u);
    EXPECT_EQ(theirs->getOwnerElement(), other);

    // The element's own attribute, set again by name, stays as it is.
    EXPECT_EQ(e->setAttributeNode(own), nullptr);
    EXPECT_EQ(e->getAttributeNode(XStr("own")), own);
    EXPECT_EQ(own->getOwnerElement(), e);
    otherDoc->release();
}

TEST_F(DOMElementImplTest, AReadOnlyElementRefusesChangesButAnswersLookups)
{
    // The attribute is set before the marking, since afterwards the element would refuse it.
    DOMElementImpl* const e = element();
    e->setAttribute(XStr("a"), XStr("1"));
    DOMAttr* const a = e->getAttributeNode(XStr("a"));
    // The second argument says whether child nodes are marked too. It is false here, yet the
    // attribute and the text node holding its value become read-only with the element.
    e->setReadOnly(true, false);
    EXPECT_TRUE(castToNodeImpl(a)->isReadOnly()) << "attributes follow whatever deep says";
    EXPECT_TRUE(castToNodeImpl(a->getFirstChild())->isReadOnly());
    // The attributes passed in are made inside the calls and are writable, so the refusal comes
    // from the element. In the last entry it is the attribute itself that refuses. The null
    // namespace in removeAttributeNS finds a because setAttribute gave it none.
    const std::function<void()> changes[] = {
        [&] { e->setAttribute(XStr("b"), XStr("2")); },
        [&] { e->setAttributeNS(uri, XStr("b"), XStr("2")); },
        [&] { e->setAttributeNode(attr("b", "2")); },
        [&] { e->setAttributeNodeNS(attr("b", "2")); },
        [&] { e->removeAttribute(XStr("a")); },
        [&] { e->removeAttributeNS(0, XStr("a")); },
        [&] { e->removeAttributeNode(a); },
        [&] { e->setIdAttribute(XStr("a")); },
        [&] { e->setDefaultAttributeNode(attr("b", "2")); },
        [&] { a->setValue(XStr("2")); },
    };
    for (const auto& change : changes)
        EXPECT_TRUE(throwsDOM(change, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    EXPECT_EQ(u16(e->getAttribute(XStr("a"))), u"1");
    EXPECT_TRUE(e->hasAttribute(XStr("a")));
    e->setReadOnly(false, false);
    EXPECT_FALSE(castToNodeImpl(a)->isReadOnly());
}

TEST_F(DOMElementImplTest, ReadOnlyMarkingReachesTheAttributesOfTheSubtree)
{
    DOMElementImpl* const top = element("top");
    DOMElementImpl* const inner = element("inner");
    top->appendChild(inner);
    inner->setAttribute(XStr("a"), XStr("v"));
    // With deep true the mark goes from top to inner, from there to the attribute, and on to the
    // text under it. The attribute sits on inner and not on top, so marking the top element alone
    // would fail the checks below.
    top->setReadOnly(true, true);
    const DOMAttr* const a = inner->getAttributeNode(XStr("a"));
    EXPECT_TRUE(castToNodeImpl(inner)->isReadOnly());
    EXPECT_TRUE(castToNodeImpl(a)->isReadOnly());
    EXPECT_TRUE(castToNodeImpl(a->getFirstChild())->isReadOnly());
    // Clearing follows the same path, so looking at its far end, the attribute's text, is enough.
    top->setReadOnly(false, true);
    EXPECT_FALSE(castToNodeImpl(a->getFirstChild())->isReadOnly());
}

TEST_F(DOMElementImplTest, RemovingADefaultedAttributePutsTheDefaultBack)
{
    DOMElementImpl* const e = elementWithDefault();
    // Two attributes are set to show both outcomes: d has a declared default and comes back with
    // it, marked as not specified, while x has none and is gone after its removal.
    e->setAttribute(XStr("d"), XStr("given"));
    e->setAttribute(XStr("x"), XStr("plain"));
    e->removeAttribute(XStr("d"));
    EXPECT_EQ(u16(e->getAttribute(XStr("d"))), u"default");
    EXPECT_FALSE(e->getAttributeNode(XStr("d"))->getSpecified());
    e->removeAttribute(XStr("x"));
    EXPECT_FALSE(e->hasAttribute(XStr("x")));

    // removeAttributeNode returns the attribute and the default comes back
    // too; on a clone nothing comes back.
    e->setAttribute(XStr("d"), XStr("again"));
    // Removal by node hands back exactly the attribute passed in, and looking up d afterwards
    // finds the default. A maintainer must not take a successful removal to mean that the name is
    // absent.
    DOMAttr* const given = e->getAttributeNode(XStr("d"));
    EXPECT_EQ(e->removeAttributeNode(given), given);
    EXPECT_EQ(u16(e->getAttribute(XStr("d"))), u"default");

    e->setAttribute(XStr("d"), XStr("given"));
    // The clone copies the current value, given, so there is something to remove. It also has one
    // entry in its map of defaults; that nothing returns is therefore not due to an empty map.
    DOMElementImpl* const clone = static_cast<DOMElementImpl*>(e->cloneNode(false));
    EXPECT_EQ(u16(clone->getAttribute(XStr("d"))), u"given");
    clone->removeAttribute(XStr("d"));
    EXPECT_FALSE(clone->hasAttribute(XStr("d")));
    EXPECT_EQ(clone->getDefaultAttributes()->getLength(), 1u) << "the clone has the defaults, not attached";
}

TEST_F(DOMElementImplTest, RemovedIDsAreNoLongerFound)
{
    DOMElement* const root = addDocumentElement();
    // Three ways to take an attribute off, each of which has to take its ID registration along.
    const std::function<void(DOMElement*)> removals[] = {
        [](DOMElement* e) { e->removeAttribute(XStr("id")); },
        [](DOMElement* e) { e->removeAttributeNS(0, XStr("id")); },
        [](DOMElement* e) { e->removeAttributeNode(e->getAttributeNode(XStr("id"))); },
    };
    for (const auto& remove : removals) {
        // Attribute and ID mark are set anew each round because the previous removal took both.
        // The ASSERT proves that the lookup works first; without it the null result after the
        // removal would prove nothing.
        root->setAttribute(XStr("id"), XStr("x"));
        root->setIdAttribute(XStr("id"));
        ASSERT_EQ(doc->getElementById(XStr("x")), root);
        remove(root);
        EXPECT_EQ(doc->getElementById(XStr("x")), nullptr);
        // Null from getElementById could also mean an entry that was merely skipped. A live count
        // of 0 shows that the entry itself is gone.
        EXPECT_EQ(doc->getNodeIDMap()->getLiveCount(), 0u);
    }
}

TEST_F(DOMElementImplTest, SetIdAttributeNodeRegistersTheElementsOwnAttribute)
{
    DOMElement* const root = addDocumentElement();
    root->setAttribute(XStr("id"), XStr("mine"));
    DOMElementImpl* const other = element();
    other->setAttribute(XStr("id"), XStr("theirs"));
    // The node passed in belongs to another element and serves only to name an attribute. The call
    // finds root's own attribute called id and marks that one, so mine is registered and the
    // attribute with the value theirs stays unmarked.
    root->setIdAttributeNode(other->getAttributeNode(XStr("id")));
    EXPECT_TRUE(root->getAttributeNode(XStr("id"))->isId());
    EXPECT_FALSE(other->getAttributeNode(XStr("id"))->isId());
    EXPECT_EQ(doc->getElementById(XStr("mine")), root);

    root->setAttributeNS(uri, XStr("p:key"), XStr("k"));
    // The namespaced form goes by URI and local name, so it takes key, not p:key.
    root->setIdAttributeNS(uri, XStr("key"));
    EXPECT_EQ(doc->getElementById(XStr("k")), root);
}

TEST_F(DOMElementImplTest, ReleasedIDAttributesLeaveNothingBehind)
{
    DOMElement* const root = addDocumentElement();

    // Replaced through setAttributeNS, then released.
    root->setAttributeNS(uri, XStr("p:id"), XStr("gone"));
    root->setIdAttributeNS(uri, XStr("id"));
    DOMAttr* const replaced = root->getAttributeNodeNS(uri, XStr("id"));
    // The new prefix makes a new attribute that pushes the ID attribute out, as in
    // SetAttributeNSWithAPrefixAlwaysMakesANewAttribute. This leaves replaced without an owner,
    // ready to be released.
    root->setAttributeNS(uri, XStr("q:id"), XStr("other"));
    EXPECT_EQ(replaced->getOwnerElement(), nullptr);
    replaced->release();
    // An ID entry left behind would still point at this address. The reused attribute gets the
    // same value, gone, and is put on the same element, so such an entry would answer the lookup
    // with root although the new attribute was never marked as an ID.
    DOMAttr* const reused = doc->createAttributeNS(uri, XStr("p:id"));
    ASSERT_EQ(reused, replaced) << "the next attribute takes its memory";
    reused->setValue(XStr("gone"));
    root->removeAttributeNS(uri, XStr("id"));
    root->setAttributeNodeNS(reused);
    EXPECT_EQ(doc->getElementById(XStr("gone")), nullptr);

    // An element released with its ID attribute.
    DOMElement* const child = doc->createElement(XStr("child"));
    root->appendChild(child);
    child->setAttribute(XStr("id"), XStr("child"));
    child->setIdAttribute(XStr("id"));
    ASSERT_EQ(doc->getElementById(XStr("child")), child);
    // The child has to leave the tree first, because releasing an element that has a parent
    // throws.
    root->removeChild(child);
    child->release();
    EXPECT_EQ(doc->getElementById(XStr("child")), nullptr);
    // The same check for an element: later has the address, the parent, the attribute name and the
    // value that child had, and lacks only the setIdAttribute call. The lookup may therefore find
    // nothing.
    DOMElement* const later = doc->createElement(XStr("later"));
    ASSERT_EQ(later, child);
    root->appendChild(later);
    later->setAttribute(XStr("id"), XStr("child"));
    EXPECT_EQ(doc->getElementById(XStr("child")), nullptr) << "its attribute is no ID";
    EXPECT_EQ(doc->getNodeIDMap()->getLiveCount(), 0u);
}

TEST_F(DOMElementImplTest, ClonesOutsideTheTreeDoNotHideTheOriginal)
{
    DOMElement* const root = addDocumentElement();
    DOMElement* const holder = doc->createElement(XStr("holder"));
    root->appendChild(holder);
    holder->setAttribute(XStr("id"), XStr("x"));
    holder->setIdAttribute(XStr("id"));
    DOMNode* clones[5];
    // The loop variable is a reference to a pointer so that the assignment fills the array. The
    // clones are made, and registered, in index order, which the last check depends on.
    for (DOMNode*& clone : clones)
        clone = holder->cloneNode(true);
    EXPECT_TRUE(static_cast<DOMElement*>(clones[0])->getAttributeNode(XStr("id"))->isId());
    // Cloning copies the ID mark and registers the copy, so there are 6 live entries for x: the
    // holder and 5 clones. Only the holder is in the tree, so the lookup has to pass over the
    // clones.
    EXPECT_EQ(doc->getNodeIDMap()->getLiveCount(), 6u);
    EXPECT_EQ(doc->getElementById(XStr("x")), holder);

    // Out of the tree, the original is answered still; a clone put into
    // the tree in its place is answered instead, and of two in the tree
    // the first in probe order (the one registered first).
    root->replaceChild(clones[2], holder);
    EXPECT_EQ(doc->getElementById(XStr("x")), clones[2]);
    // Now clones[2] and clones[3] are both in the tree with the same ID. The former was registered
    // earlier and keeps being the answer.
    root->appendChild(clones[3]);
    EXPECT_EQ(doc->getElementById(XStr("x")), clones[2]);
}

TEST_F(DOMElementImplTest, TwoAttributesOfOneNamespaceAndLocalNameAreRemovedByNode)
{
    DOMElementImpl* const e = element();
    DOMAttr* const first = doc->createAttributeNS(uri, XStr("p:a"));
    DOMAttr* const second = doc->createAttributeNS(uri, XStr("q:a"));
    // setAttributeNode goes by the whole node name, and p:a differs from q:a. setAttributeNodeNS
    // would match them by URI and local name.
    e->setAttributeNode(first);
    e->setAttributeNode(second);
    EXPECT_EQ(e->getAttributes()->getLength(), 2u) << "set by name, both are kept";
    // Removal has to compare the node itself. A search by URI and local name fits both attributes
    // and could take off the first instead of the second.
    EXPECT_EQ(e->removeAttributeNode(second), second);
    EXPECT_EQ(e->getAttributeNode(XStr("p:a")), first);
    EXPECT_EQ(e->getAttributes()->getLength(), 1u);
}

TEST_F(DOMElementImplTest, ClonesCopyEveryAttributeAndCompareThem)
{
    DOMElementImpl* const e = element();
    // Set as b, then a, the reverse of the order used for the element compared below.
    e->setAttribute(XStr("b"), XStr("2"));
    e->setAttribute(XStr("a"), XStr("1"));
    e->appendChild(doc->createTextNode(XStr("t")));
    RecordingUserDataHandler handler;
    int data = 0;
    // The handler is attached to the attribute, not to the element, so a call to it shows that
    // cloning the element also clones its attributes as nodes and reports that.
    e->getAttributeNode(XStr("a"))->setUserData(XStr("k"), &data, &handler);

    DOMElement* const shallow = static_cast<DOMElement*>(e->cloneNode(false));
    EXPECT_FALSE(shallow->hasChildNodes());
    EXPECT_EQ(u16(shallow->getAttribute(XStr("a"))), u"1");
    EXPECT_NE(shallow->getAttributeNode(XStr("a")), e->getAttributeNode(XStr("a")));
    EXPECT_EQ(shallow->getAttributeNode(XStr("a"))->getOwnerElement(), shallow);
    // Counted before the deep clone is made, since that clones the attribute again. The ASSERT
    // also guards the access to the first entry.
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].operation, DOMUserDataHandler::NODE_CLONED);
    DOMElement* const deep = static_cast<DOMElement*>(e->cloneNode(true));
    EXPECT_TRUE(deep->isEqualNode(e));
    EXPECT_FALSE(shallow->isEqualNode(e)) << "the children differ";

    // Attribute order does not matter; values, and their number, do.
    DOMElementImpl* const reordered = element();
    reordered->setAttribute(XStr("a"), XStr("1"));
    reordered->setAttribute(XStr("b"), XStr("2"));
    reordered->appendChild(doc->createTextNode(XStr("t")));
    EXPECT_TRUE(reordered->isEqualNode(e));
    reordered->setAttribute(XStr("b"), XStr("3"));
    EXPECT_FALSE(reordered->isEqualNode(e));
    reordered->setAttribute(XStr("b"), XStr("2"));
    // Now reordered has a, b and c, and e has only a and b. Each attribute of e has an equal
    // partner, so a comparison that walked e's attributes alone would call them equal. That is why
    // both directions are checked.
    reordered->setAttribute(XStr("c"), XStr("2"));
    EXPECT_FALSE(reordered->isEqualNode(e));
    EXPECT_FALSE(e->isEqualNode(reordered));

    // Inside a subtree, too.
    DOMElementImpl* const left = element("p");
    DOMElementImpl* const right = element("p");
    left->appendChild(e->cloneNode(true));
    right->appendChild(reordered);
    EXPECT_FALSE(left->isEqualNode(right));
    // With c gone and b already back at 2, the element under right again equals the clone of e
    // under left.
    reordered->removeAttribute(XStr("c"));
    EXPECT_TRUE(left->isEqualNode(right));
}

TEST_F(DOMElementImplTest, RenamingIntoANamespaceReplacesTheElementInPlace)
{
    DOMElement* const root = addDocumentElement();
    DOMElementImpl* const e = elementWithDefault();
    root->appendChild(doc->createComment(XStr("before")));
    root->appendChild(e);
    root->appendChild(doc->createComment(XStr("after")));
    e->appendChild(doc->createTextNode(XStr("t")));
    e->appendChild(element("kid"));
    e->setAttribute(XStr("a"), XStr("1"));
    // Setting and removing d leaves its default in the map, unspecified. Before the renaming e
    // therefore has a=1, s=2 and the default of d.
    e->setAttribute(XStr("d"), XStr("given"));
    e->removeAttribute(XStr("d"));
    e->setAttribute(XStr("s"), XStr("2"));
    RecordingUserDataHandler handler;
    int data = 0;
    e->setUserData(XStr("k"), &data, &handler);

    // An element made without a namespace is replaced by a new node when renamed into one.
    // Children, specified attributes and user data move over, and the old element is left outside
    // the tree with its default alone. Callers have to go on with the returned node, not with e.
    DOMElement* const renamed = static_cast<DOMElement*>(doc->renameNode(e, uri, XStr("p:n")));
    EXPECT_NE(renamed, e);
    EXPECT_EQ(childNames(root), "#comment,p:n,#comment");
    EXPECT_TRUE(childLinksHold(root));
    EXPECT_EQ(childNames(renamed), "#text,kid");
    EXPECT_FALSE(e->hasChildNodes());
    EXPECT_EQ(e->getParentNode(), nullptr);
    EXPECT_EQ(u16(renamed->getNamespaceURI()), u"http://u");
    EXPECT_EQ(u16(renamed->getLocalName()), u"n");
    EXPECT_EQ(u16(renamed->getAttribute(XStr("a"))), u"1");
    EXPECT_EQ(u16(renamed->getAttribute(XStr("s"))), u"2");
    EXPECT_FALSE(renamed->hasAttribute(XStr("d"))) << "the default stays behind";
    EXPECT_EQ(u16(e->getAttribute(XStr("d"))), u"default");
    EXPECT_FALSE(e->hasAttribute(XStr("a")));
    EXPECT_EQ(renamed->getUserData(XStr("k")), &data);
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].operation, DOMUserDataHandler::NODE_RENAMED);

    // The document element keeps its place as the document element.
    DOMNode* const newRoot = doc->renameNode(root, uri, XStr("top"));
    EXPECT_EQ(doc->getDocumentElement(), newRoot);
    EXPECT_EQ(childNames(newRoot), "#comment,p:n,#comment");
}

TEST_F(DOMElementImplTest, RenamingWithoutANamespaceKeepsTheNode)
{
    DOMElementImpl* const e = elementWithDefault();
    e->setAttribute(XStr("a"), XStr("1"));
    // With a null namespace nothing has to be replaced, so the same node comes back under the new
    // name. No one set d here; the renaming itself puts its default among the attributes.
    EXPECT_EQ(doc->renameNode(e, 0, XStr("other")), e);
    EXPECT_EQ(u16(e->getTagName()), u"other");
    EXPECT_EQ(u16(e->getAttribute(XStr("a"))), u"1");
    EXPECT_EQ(u16(e->getAttribute(XStr("d"))), u"default") << "the defaults are renewed";
    EXPECT_FALSE(e->getAttributeNode(XStr("d"))->getSpecified());

    // Both names are rejected before anything changes: 1x starts with a digit and a:b:c has two
    // colons. The tag name is still other afterwards.
    EXPECT_TRUE(throwsDOM([&] { doc->renameNode(e, 0, XStr("1x")); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->renameNode(e, uri, XStr("a:b:c")); }, DOMException::NAMESPACE_ERR));
    EXPECT_EQ(u16(e->getTagName()), u"other");

    DOMElement* const ns = doc->createElementNS(uri, XStr("p:x"));
    // This element was made with a namespace, so URI and name are changed in place and the node
    // stays the same, unlike in the test before.
    EXPECT_EQ(doc->renameNode(ns, XStr("http://v"), XStr("q:y")), ns);
    EXPECT_EQ(u16(ns->getNamespaceURI()), u"http://v");
    EXPECT_EQ(u16(ns->getTagName()), u"q:y");
    EXPECT_TRUE(throwsDOM([&] { doc->renameNode(ns, 0, XStr("q:z")); }, DOMException::NAMESPACE_ERR));
    EXPECT_EQ(u16(ns->getTagName()), u"q:y");
}

TEST_F(DOMElementImplTest, SetPrefixFollowsTheNamespaceRules)
{
    DOMElement* const e = doc->createElementNS(uri, XStr("p:e"));
    // A null prefix takes off the colon too: p:e becomes e, and the next prefix is put before the
    // local name alone, giving q:e.
    e->setPrefix(0);
    EXPECT_EQ(u16(e->getNodeName()), u"e");
    EXPECT_EQ(e->getPrefix(), nullptr);
    e->setPrefix(XStr("q"));
    EXPECT_EQ(u16(e->getNodeName()), u"q:e");

    // The prefix xml belongs to the XML namespace and e is in another one, a:b contains a colon,
    // and 1 cannot start a name. Only the last counts as a character error. After each, the name
    // still has to be q:e.
    const struct {
        const char* prefix;
        DOMException::ExceptionCode code;
    } bad[] = {
        { "xml", DOMException::NAMESPACE_ERR },
        { "a:b", DOMException::NAMESPACE_ERR },
        { "1", DOMException::INVALID_CHARACTER_ERR },
    };
    for (const auto& c : bad) {
        EXPECT_TRUE(throwsDOM([&] { e->setPrefix(XStr(c.prefix)); }, c.code)) << c.prefix;
        EXPECT_EQ(u16(e->getNodeName()), u"q:e");
    }
    // The counterpart to the first bad case: in the XML namespace the prefix xml is accepted.
    DOMElement* const inXml = doc->createElementNS(XMLUni::fgXMLURIName, XStr("e"));
    inXml->setPrefix(XStr("xml"));
    EXPECT_EQ(u16(inXml->getNodeName()), u"xml:e");
    // A prefix needs a namespace, so both an element created with a null URI and one created
    // without namespace support refuse it.
    EXPECT_TRUE(throwsDOM([&] { doc->createElementNS(0, XStr("e"))->setPrefix(XStr("p")); },
        DOMException::NAMESPACE_ERR));
    EXPECT_TRUE(throwsDOM([&] { element()->setPrefix(XStr("p")); }, DOMException::NAMESPACE_ERR));
    static_cast<DOMElementImpl*>(e)->setReadOnly(true, false);
    EXPECT_TRUE(throwsDOM([&] { e->setPrefix(XStr("r")); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
}

TEST_F(DOMElementImplTest, NamespacedElementsSplitTheirNames)
{
    const XStr empty("");
    DOMElement* const e = doc->createElementNS(uri, XStr("p:local"));
    EXPECT_EQ(u16(e->getTagName()), u"p:local");
    EXPECT_EQ(u16(e->getPrefix()), u"p");
    EXPECT_EQ(u16(e->getLocalName()), u"local");
    EXPECT_EQ(u16(e->getNamespaceURI()), u"http://u");
    EXPECT_EQ(doc->createElementNS(empty, XStr("a"))->getNamespaceURI(), nullptr);
    EXPECT_EQ(u16(doc->createElementNS(uri, XStr("xmlns"))->getLocalName()), u"xmlns");
    EXPECT_EQ(u16(doc->createElementNS(uri, XStr("xmlns:a"))->getPrefix()), u"xmlns")
        << "an element only needs a URI for the xmlns prefix";
    // A null URI cannot go with a prefix, and xml cannot go with another URI. A digit at the start
    // gives a different code depending on the colon: p:1 is a malformed qualified name and so a
    // namespace error, while 1a is an invalid character.
    const struct {
        const XMLCh* uri;
        const char16_t* name;
        DOMException::ExceptionCode code;
    } bad[] = {
        { nullptr, u"p:a", DOMException::NAMESPACE_ERR },
        { uri, u"xml:a", DOMException::NAMESPACE_ERR },
        { uri, u"a:", DOMException::NAMESPACE_ERR },
        { uri, u"p:1", DOMException::NAMESPACE_ERR },
        { uri, u"1a", DOMException::INVALID_CHARACTER_ERR },
    };
    for (const auto& c : bad) {
        const XStr name(c.name);
        EXPECT_TRUE(throwsDOM([&] { doc->createElementNS(c.uri, name); }, c.code)) << narrow(name);
    }

    // Names far beyond the work buffer on the stack.
    const std::u16string prefix(10000, u'p');
    DOMElement* const longName = doc->createElementNS(uri, XStr((prefix + u":l").c_str()));
    EXPECT_EQ(u16(longName->getPrefix()), prefix);
    longName->setPrefix(XStr(std::u16string(10000, u'q').c_str()));
    EXPECT_EQ(u16(longName->getTagName()), std::u16string(10000, u'q') + u":l");
}

TEST_F(DOMElementImplTest, SchemaElementsKeepWhereTheyStarted)
{
    // The overload with line and column makes an XSDElementNSImpl, which is what permits the cast.
    // The clone has to be of the same class for the cast below to hold.
    XSDElementNSImpl* const e = static_cast<XSDElementNSImpl*>(doc->createElementNS(uri, XStr("xs:e"), 12, 34));
    EXPECT_EQ(e->getStartLine(), 12);
    EXPECT_EQ(e->getStartColumn(), 34);
    EXPECT_EQ(u16(e->getLocalName()), u"e");
    XSDElementNSImpl* const clone = static_cast<XSDElementNSImpl*>(e->cloneNode(true));
    EXPECT_EQ(clone->getStartLine(), 12);
    EXPECT_EQ(clone->getStartColumn(), 34);
    EXPECT_TRUE(clone->isEqualNode(e));
}

TEST_F(DOMElementImplTest, XmlBaseResolvesAgainstTheInheritedBase)
{
    doc->setDocumentURI(XStr("http://h/d/doc.xml"));
    DOMElement* const root = addDocumentElement();
    DOMElementImpl* const sub = element("sub");
    root->appendChild(sub);
    sub->setAttribute(XStr("xml:base"), XStr("sub/"));
    DOMElement* const inner = doc->createElementNS(uri, XStr("inner"));
    sub->appendChild(inner);
    inner->setAttributeNS(XMLUni::fgXMLURIName, XStr("xml:base"), XStr("x.xml"));
    DOMNode* const text = doc->createTextNode(XStr("t"));
    inner->appendChild(text);

    // The root has no xml:base and takes the document URI, and the text node takes the base of its
    // parent.
    EXPECT_EQ(u16(root->getBaseURI()), u"http://h/d/doc.xml");
    EXPECT_EQ(u16(sub->getBaseURI()), u"http://h/d/sub/");
    EXPECT_EQ(u16(inner->getBaseURI()), u"http://h/d/sub/x.xml");
    EXPECT_EQ(u16(text->getBaseURI()), u"http://h/d/sub/x.xml");
    sub->setAttribute(XStr("xml:base"), XStr(""));
    EXPECT_EQ(u16(inner->getBaseURI()), u"http://h/d/x.xml") << "an empty xml:base is none";

    // The base URI takes part in the comparison of subtrees.
    DOMNode* const copy = sub->cloneNode(true);
    EXPECT_TRUE(copy->isEqualNode(sub)) << "the copy is outside the tree, under the document's base too";
    static_cast<DOMElement*>(copy->getFirstChild())->setAttributeNS(XMLUni::fgXMLURIName, XStr("xml:base"),
        XStr("y.xml"));
    EXPECT_FALSE(copy->isEqualNode(sub));
}

TEST_F(DOMElementImplTest, TypeInfoIsNeverNull)
{
    DOMElementImpl* const e = element();
    // An element without a type still returns an object, whose name and namespace are null. Code
    // that asks whether a type is known must test those and not the pointer.
    ASSERT_NE(e->getTypeInfo(), nullptr);
    EXPECT_EQ(e->getTypeInfo()->getName(), nullptr);
    EXPECT_EQ(e->getTypeInfo()->getNamespace(), nullptr);
    // The arguments are the type's name and then its namespace. The clone below has to carry the
    // type along.
    e->setTypeInfo(XStr("t"), XStr("http://t"));
    EXPECT_EQ(u16(e->getTypeInfo()->getName()), u"t");
    EXPECT_EQ(u16(static_cast<DOMElement*>(e->cloneNode(false))->getTypeInfo()->getNamespace()), u"http://t");
}

TEST_F(DOMElementImplTest, AnElementInATreeCannotBeReleased)
{
    DOMElement* const root = addDocumentElement();
    DOMElement* const e = element();
    root->appendChild(e);
    // The element has to be taken out with removeChild first, as
    // ReleasedIDAttributesLeaveNothingBehind does.
    EXPECT_TRUE(throwsDOM([&] { e->release(); }, DOMException::INVALID_ACCESS_ERR));
}

TEST_F(DOMElementImplTest, AnElementTakesItsBudget)
{
    // The node and its empty attribute map; names are pooled once. The map
    // of default attributes, which the document type gives no element
    // here, is made when it is first asked for.
    element("plain");
    // This element and the one before it are made only to bring their names into the pool, so that
    // the measured ones pay for no strings. Nothing is released in this test, since a node made in
    // reused memory would not move the allocation position.
    doc->createElementNS(uri, XStr("p:ns"));
    for (const bool ns : { false, true }) {
        // Asking for zero bytes gives the current allocation position without using any. The
        // difference of two such pointers is the number of bytes taken, provided both lie in the
        // same block.
        char* const before = static_cast<char*>(doc->allocate(0));
        DOMElementImpl* const made = static_cast<DOMElementImpl*>(
            ns ? doc->createElementNS(uri, XStr("p:ns")) : element("plain"));
        char* const after = static_cast<char*>(doc->allocate(0));
        // A namespaced element costs 24 bytes more than a plain one. A new field in the node or in
        // its attribute map shows up here as a changed number.
        EXPECT_EQ(after - before, ns ? 152 : 128);
        const DOMAttrMapImpl* const defaults = made->getDefaultAttributes();
        ASSERT_NE(defaults, nullptr);
        // Measured from after, so the 32 bytes of the default map are counted apart from the
        // element. Asking for that map earlier would add them to the figure above.
        EXPECT_EQ(static_cast<char*>(doc->allocate(0)) - after, 32);
        EXPECT_EQ(made->getDefaultAttributes(), defaults) << "made once";
    }
}

} // namespace
} // namespace tolvar::test
