/*
 * Drives the sorted node maps behind an element's attributes: lookup by name and by namespace,
 * replacement, removal, defaults, cloning and the parser's bulk put. The fixture gives each test a
 * new element and that element's own attribute map, so a change through one is seen through the
 * other. Much of what is checked is the tie between a listed node and its owner, which can be
 * cleared while the node stays in the list. The last two tests build the same content twice, put
 * by put and in bulk, and take the first as the measure for the second.
 */
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMText.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMAttrMapImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMElementImpl.hpp>
#include <tolvar/dom/impl/DOMNamedNodeMapImpl.hpp>
#include <tolvar/dom/impl/DOMNodeIDMap.hpp>
#include <tolvar/util/PlatformUtils.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <random>
#include <utility>
#include <string>
#include <vector>

namespace tolvar::test {
namespace {

// Calls the base SetUp first because doc comes from there. The casts to the implementation classes
// open up calls the public interfaces lack, such as findNamePoint and removeNamedItemAt.
class DOMNamedNodeMapImplTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        owner = static_cast<DOMElementImpl*>(doc->createElement(XStr("owner")));
        map = static_cast<DOMAttrMapImpl*>(owner->getAttributes());
    }

    // Makes an attribute without namespaces and attached to no element; tests that need a
    // namespace call createAttributeNS themselves.
    DOMAttr* attr(const char* name, const char* value = "v")
    {
        DOMAttr* const a = doc->createAttribute(XStr(name));
        a->setValue(XStr(value));
        return a;
    }

    // Joins the node names in list order, as in "a,b,c", so one comparison checks order, count and
    // content.
    static std::string names(const DOMNamedNodeMap* m)
    {
        std::string out;
        for (unsigned long i = 0; i < m->getLength(); ++i) {
            if (i)
                out += ',';
            out += narrow(m->item(i)->getNodeName());
        }
        return out;
    }

    const XStr uri { "http://u" };
    DOMElementImpl* owner = nullptr;
    DOMAttrMapImpl* map = nullptr;
};

TEST_F(DOMNamedNodeMapImplTest, NodesAreKeptInNameOrder)
{
    EXPECT_EQ(map->getLength(), 0u);
    EXPECT_EQ(map->item(0), nullptr);
    EXPECT_EQ(map->getNamedItem(XStr("a")), nullptr);
    // In an empty map a name belongs at index 0, so the answer is -1 - 0 = -1, never 0, which
    // would mean found at the front.
    EXPECT_EQ(map->findNamePoint(XStr("a")), -1);
    EXPECT_EQ(map->findNamePoint(uri, XStr("a")), -1);

    DOMAttr* const b = attr("b");
    EXPECT_EQ(map->setNamedItem(b), nullptr);
    map->setNamedItem(attr("a"));
    map->setNamedItem(attr("c"));
    EXPECT_EQ(names(map), "a,b,c");
    // Asking past the end gives null, not an exception.
    EXPECT_EQ(map->item(3), nullptr);
    EXPECT_EQ(map->getNamedItem(XStr("b")), b);
    EXPECT_EQ(b->getOwnerElement(), owner);
    // Absent names give -1 - the index where they belong.
    EXPECT_EQ(map->findNamePoint(XStr("0")), -1);
    // "bb" belongs between "b" at 1 and "c" at 2, so at index 2, which gives -1 - 2 = -3. "d"
    // belongs at the end, index 3, which gives -4. A caller gets the insertion index back as -1 -
    // result.
    EXPECT_EQ(map->findNamePoint(XStr("bb")), -3);
    EXPECT_EQ(map->findNamePoint(XStr("d")), -4);
    EXPECT_EQ(map->findNamePoint(XStr("b")), 1);
}

TEST_F(DOMNamedNodeMapImplTest, SettingANameAgainReplacesAndDetachesTheListedNode)
{
    DOMAttr* const first = attr("a", "1");
    DOMAttr* const second = attr("a", "2");
    map->setNamedItem(first);
    // The displaced node is returned, and from here on it is detached and the caller's to reuse or
    // release.
    EXPECT_EQ(map->setNamedItem(second), first);
    EXPECT_EQ(first->getOwnerElement(), nullptr);
    EXPECT_FALSE(castToNodeImpl(first)->isOwned());
    EXPECT_EQ(second->getOwnerElement(), owner);
    EXPECT_EQ(map->getLength(), 1u);

    // The listed node itself stays where it is, attached.
    EXPECT_EQ(map->setNamedItem(second), nullptr);
    EXPECT_EQ(second->getOwnerElement(), owner);
    EXPECT_EQ(map->getNamedItem(XStr("a")), second);
    // A node still attached to an element refuses to be released; it has to be removed or replaced
    // first.
    EXPECT_TRUE(throwsDOM([&] { second->release(); }, DOMException::INVALID_ACCESS_ERR));
}

TEST_F(DOMNamedNodeMapImplTest, ByNamespaceANewNodeGoesBeforeItsNamesake)
{
    // Both have the node name "a" and differ just in their URI. Lookup by namespace compares URI
    // and local name, so the second put is an addition and not a replacement, and the map then
    // holds two nodes of one name.
    DOMAttr* const plain = doc->createAttributeNS(0, XStr("a"));
    DOMAttr* const spaced = doc->createAttributeNS(uri, XStr("a"));
    map->setNamedItemNS(plain);
    EXPECT_EQ(map->setNamedItemNS(spaced), nullptr);
    EXPECT_EQ(map->getLength(), 2u);
    EXPECT_EQ(map->item(0), spaced);
    EXPECT_EQ(map->item(1), plain);
    EXPECT_EQ(map->getNamedItemNS(uri, XStr("a")), spaced);
    EXPECT_EQ(map->getNamedItemNS(0, XStr("a")), plain);
    EXPECT_EQ(map->getNamedItemNS(XStr(""), XStr("a")), plain) << "an empty URI is none";

    // A replacement of another prefix goes where its name sorts.
    DOMAttr* const same = doc->createAttributeNS(uri, XStr("p:a"));
    EXPECT_EQ(map->setNamedItemNS(same), spaced);
    EXPECT_EQ(spaced->getOwnerElement(), nullptr);
    // The URI and local name match spaced, so it leaves index 0. The newcomer's node name "p:a"
    // sorts after the plain "a", so it lands at index 1 and not in the slot that was freed.
    EXPECT_EQ(names(map), "a,p:a");
    EXPECT_EQ(map->getNamedItem(XStr("p:a")), same);
    // This differs from setNamedItem, which accepts a node that is already listed and returns
    // null.
    EXPECT_TRUE(throwsDOM([&] { map->setNamedItemNS(same); }, DOMException::INUSE_ATTRIBUTE_ERR));

    // A node made without namespaces matches by its node name.
    map->setNamedItem(attr("b"));
    // The map now reads "a", "b", "p:a", so "b" is at index 1. The null URI with the name "b"
    // finds it although it was put by setNamedItem.
    EXPECT_EQ(map->findNamePoint(0, XStr("b")), 1);
}

TEST_F(DOMNamedNodeMapImplTest, RefusalsComeBeforeAnyChange)
{
    // A second document gives an attribute whose owner document differs from that of the map. It
    // is released by hand at the end.
    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    DOMElement* const elsewhere = doc->createElement(XStr("elsewhere"));
    DOMAttr* const taken = attr("t");
    elsewhere->setAttributeNode(taken);
    DOMAttr* const foreign = other->createAttribute(XStr("f"));
    DOMText* const text = doc->createTextNode(XStr("x"));
    // The map stays empty throughout, so the removals have nothing to find and any put that
    // slipped through would show in the length checked afterwards. A null node is reported as
    // belonging to the wrong document.
    const struct {
        std::function<void()> call;
        DOMException::ExceptionCode code;
    } cases[] = {
        { [&] { map->setNamedItem(foreign); }, DOMException::WRONG_DOCUMENT_ERR },
        { [&] { map->setNamedItemNS(foreign); }, DOMException::WRONG_DOCUMENT_ERR },
        { [&] { map->setNamedItem(0); }, DOMException::WRONG_DOCUMENT_ERR },
        { [&] { map->setNamedItem(taken); }, DOMException::INUSE_ATTRIBUTE_ERR },
        { [&] { map->setNamedItemNS(taken); }, DOMException::INUSE_ATTRIBUTE_ERR },
        { [&] { map->setNamedItem(text); }, DOMException::HIERARCHY_REQUEST_ERR },
        { [&] { map->setNamedItemNS(text); }, DOMException::HIERARCHY_REQUEST_ERR },
        { [&] { map->removeNamedItem(XStr("none")); }, DOMException::NOT_FOUND_ERR },
        { [&] { map->removeNamedItemNS(uri, XStr("none")); }, DOMException::NOT_FOUND_ERR },
        { [&] { map->removeNamedItemAt(0); }, DOMException::NOT_FOUND_ERR },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(throwsDOM(c.call, c.code));
    EXPECT_EQ(map->getLength(), 0u);
    // The refused attribute must still belong to the element it came from, as a put that detached
    // it before throwing would lose it.
    EXPECT_EQ(taken->getOwnerElement(), elsewhere);
    EXPECT_EQ(text->getParentNode(), nullptr);
    other->release();
}

TEST_F(DOMNamedNodeMapImplTest, APlainMapTakesAnyKindOfNode)
{
    // Built in storage taken from the document, so the test does not delete it. Unlike the
    // attribute map, which refuses a text node with HIERARCHY_REQUEST_ERR, the base class sets no
    // limit on the kind.
    DOMNamedNodeMapImpl* const plain = new (doc->allocate(sizeof(DOMNamedNodeMapImpl))) DOMNamedNodeMapImpl(owner);
    DOMText* const text = doc->createTextNode(XStr("x"));
    EXPECT_EQ(plain->setNamedItem(text), nullptr);
    // The map is keyed by node name, and for a text node that is the fixed string "#text".
    EXPECT_EQ(plain->getNamedItem(XStr("#text")), text);
    EXPECT_EQ(plain->removeNamedItem(XStr("#text")), text);
    EXPECT_FALSE(castToNodeImpl(text)->isOwned());
}

TEST_F(DOMNamedNodeMapImplTest, AReadOnlyOwnerRefusesChangesButAnswersLookups)
{
    DOMAttr* const a = attr("a");
    map->setNamedItem(a);
    // The map follows the state of its owner node: marking the owner alone is enough to make the
    // map refuse changes.
    castToNodeImpl(owner)->setReadOnly(true, false);
    // The removals name "a" or index 0, which do exist, so the exception can come just from the
    // read-only state and not from a failed lookup.
    const std::function<void()> changes[] = {
        [&] { map->setNamedItem(attr("b")); },
        [&] { map->setNamedItemNS(attr("c")); },
        [&] { map->removeNamedItem(XStr("a")); },
        [&] { map->removeNamedItemNS(0, XStr("a")); },
        [&] { map->removeNamedItemAt(0); },
    };
    for (const auto& change : changes)
        EXPECT_TRUE(throwsDOM(change, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    EXPECT_EQ(map->getNamedItem(XStr("a")), a);
    EXPECT_EQ(map->item(0), a);
    EXPECT_EQ(map->getLength(), 1u);
    castToNodeImpl(owner)->setReadOnly(false, false);
}

TEST_F(DOMNamedNodeMapImplTest, RemoveAllDetachesButKeepsTheNodesListed)
{
    DOMAttr* const a = attr("a");
    DOMAttr* const b = attr("b");
    map->setNamedItem(a);
    map->setNamedItem(b);
    // Ownership is cleared but the list is not, so finding a node in a map is no proof that it is
    // attached; getOwnerElement tells that.
    map->removeAll();
    EXPECT_EQ(map->getLength(), 2u);
    EXPECT_EQ(map->item(0), a);
    EXPECT_EQ(a->getOwnerElement(), nullptr);
    EXPECT_EQ(b->getOwnerElement(), nullptr);
    // Set again, a listed node is attached where it is.
    EXPECT_EQ(map->setNamedItem(a), nullptr);
    // The put finds the node itself under its name, displaces nothing and so returns null. It sets
    // the owner again without adding a second entry, and the length stays 2.
    EXPECT_EQ(a->getOwnerElement(), owner);
    EXPECT_EQ(map->getLength(), 2u);
}

TEST_F(DOMNamedNodeMapImplTest, ClonedMapsHoldDeepClonesInTheSourceOrder)
{
    DOMAttr* const a = attr("a", "1");
    map->setNamedItem(a);
    map->setNamedItem(attr("b", "2"));
    // Cleared on the source so that the check below can tell whether the clone carries the flag
    // over.
    static_cast<DOMAttrImpl*>(a)->setSpecified(false);
    DOMElement* const other = doc->createElement(XStr("other"));
    DOMNamedNodeMapImpl* const copy = map->cloneMap(other);
    EXPECT_EQ(names(copy), "a,b");
    DOMAttr* const copied = static_cast<DOMAttr*>(copy->item(0));
    EXPECT_NE(copied, a);
    EXPECT_EQ(u16(copied->getValue()), u"1");
    EXPECT_FALSE(copied->getSpecified());
    EXPECT_TRUE(castToNodeImpl(copied)->isOwned());
    // The clones belong to the element passed in, not to the owner of the source map.
    EXPECT_EQ(castToNodeImpl(copied)->fOwnerNode, other);

    DOMAttrMapImpl* const attrs = map->cloneAttrMap(other);
    EXPECT_EQ(names(attrs), "a,b");
    // No default was set on owner in this test, and the cloned map reports none attached.
    EXPECT_FALSE(attrs->defaultsAttached());
}

TEST_F(DOMNamedNodeMapImplTest, RemovingAnAttributeWithADefaultPutsACopyOfTheDefaultBack)
{
    DOMAttr* const def = attr("d", "default");
    static_cast<DOMAttrImpl*>(def)->setSpecified(false);
    // The default goes into the element's separate map of defaults; the attribute map is told that
    // defaults are now attached, and removal looks to them for a replacement.
    owner->setDefaultAttributeNode(def);
    EXPECT_TRUE(map->defaultsAttached());
    owner->setAttribute(XStr("d"), XStr("given"));
    owner->setAttribute(XStr("e"), XStr("no default"));
    const DOMAttr* const given = owner->getAttributeNode(XStr("d"));

    // The call returns the attribute that was removed, even though the name is present again by
    // the time it returns.
    EXPECT_EQ(map->removeNamedItem(XStr("d")), given);
    const DOMAttr* const back = owner->getAttributeNode(XStr("d"));
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, def) << "a copy, not the default itself";
    EXPECT_FALSE(back->getSpecified());
    EXPECT_EQ(u16(back->getValue()), u"default");

    // Changing the restored copy first makes the next check telling: "default" can come back just
    // from a new copy, and the default itself was not touched by this change.
    owner->getAttributeNode(XStr("d"))->setValue(XStr("again"));
    // The cast is valid because "d" is known to be listed; for an absent name the negative result
    // would turn into a huge index.
    map->removeNamedItemAt(static_cast<unsigned long>(map->findNamePoint(XStr("d"))));
    EXPECT_EQ(u16(owner->getAttribute(XStr("d"))), u"default");
    // The third way of removing, by namespace, has to restore the default as well.
    map->removeNamedItemNS(0, XStr("d"));
    EXPECT_EQ(u16(owner->getAttribute(XStr("d"))), u"default");

    map->removeNamedItem(XStr("e"));
    EXPECT_EQ(names(map), "d") << "an attribute without a default just goes";
}

TEST_F(DOMNamedNodeMapImplTest, AReplacedIDAttributeLeavesTheIDMap)
{
    DOMElement* const root = addDocumentElement();
    root->setAttribute(XStr("id"), XStr("x"));
    root->setIdAttribute(XStr("id"));
    DOMAttr* const old = root->getAttributeNode(XStr("id"));
    // The replacement goes through the map and not through an ID call on the element, so the map
    // itself must take the old attribute out of the document's ID table.
    EXPECT_EQ(root->getAttributes()->setNamedItem(attr("id", "y")), old);
    EXPECT_FALSE(old->isId());
    // Zero also shows that the new "id" attribute does not inherit the status: it shares the name
    // but was never declared an ID.
    EXPECT_EQ(doc->getNodeIDMap()->getLiveCount(), 0u);
    EXPECT_EQ(doc->getElementById(XStr("x")), nullptr);
}

TEST_F(DOMNamedNodeMapImplTest, ReconcilingKeepsSpecifiedAttributesAndRenewsTheDefaults)
{
    // Fetched before any default is set; the defaults added below appear in this same map.
    DOMAttrMapImpl* const defaults = owner->getDefaultAttributes();
    for (const char* name : { "a", "d" }) {
        DOMAttr* const def = attr(name, "default");
        static_cast<DOMAttrImpl*>(def)->setSpecified(false);
        owner->setDefaultAttributeNode(def);
    }
    owner->setAttribute(XStr("a"), XStr("mine"));
    // Unspecified and of another value than the default, this stands for a default copy that has
    // gone out of date.
    DOMAttr* const stale = attr("d", "stale");
    static_cast<DOMAttrImpl*>(stale)->setSpecified(false);
    owner->setAttributeNode(stale);
    owner->setAttribute(XStr("z"), XStr("kept"));

    // Three cases meet here. "a" is specified and has a default, so it keeps "mine". "d" is
    // unspecified, so it is dropped and a copy of the default takes its place. "z" is specified
    // and has no default, so it stays.
    map->reconcileDefaultAttributes(defaults);
    EXPECT_EQ(names(map), "a,d,z");
    EXPECT_EQ(u16(owner->getAttribute(XStr("a"))), u"mine");
    EXPECT_TRUE(owner->getAttributeNode(XStr("a"))->getSpecified());
    EXPECT_NE(owner->getAttributeNode(XStr("d")), stale);
    EXPECT_EQ(u16(owner->getAttribute(XStr("d"))), u"default");
    EXPECT_FALSE(owner->getAttributeNode(XStr("d"))->getSpecified());
    EXPECT_EQ(u16(owner->getAttribute(XStr("z"))), u"kept");
    EXPECT_TRUE(map->defaultsAttached());

    // Null means there are no defaults any more: the unspecified "d" goes with nothing to replace
    // it, while the specified "a" and "z" stay.
    map->reconcileDefaultAttributes(0);
    EXPECT_EQ(names(map), "a,z");
    EXPECT_FALSE(map->defaultsAttached());
}

TEST_F(DOMNamedNodeMapImplTest, TheFirstAttributeTakesAVectorOfTenSlots)
{
    // Uses the same names and value once beforehand, so that whatever the document stores once per
    // name is in place before measuring.
    owner->setAttribute(XStr("a"), XStr("v"));
    DOMElement* const next = doc->createElement(XStr("owner"));
    DOMAttr* const a = attr("a", "v");
    // A request for zero bytes marks the current place in the document's storage. The element and
    // the attribute are made before it, so the distance to the second mark is what the put alone
    // took.
    char* const before = static_cast<char*>(doc->allocate(0));
    next->setAttributeNode(a);
    char* const after = static_cast<char*>(doc->allocate(0));
    EXPECT_EQ(after - before, 96);
}

// The DOM parser puts many attributes at once; the map must end as the
// puts one after another leave it (order, which node won, what went),
// whatever names, prefixes and namespaces meet. Random batches over small
// pools of names make every kind of meeting.
TEST_F(DOMNamedNodeMapImplTest, PuttingManyAtOnceEndsAsPuttingThemOneByOne)
{
    // The seed is fixed, and the generator's sequence is set by the standard, so a failing round
    // can be repeated. The remainder is used instead of a library distribution, whose results may
    // differ between implementations.
    std::mt19937 random(4242);
    const char* const prefixes[] = { "", "p", "q" };
    const auto pick = [&random](const unsigned int count) { return static_cast<unsigned int>(random() % count); };
    // Describes an attribute instead of holding one, because a node can belong to just one element
    // and each of the two targets needs its own.
    struct Spec {
        std::string name;
        // 0 urn:u, 1 urn:v, 2 the empty URI; -1 made without namespaces.
        int uri;
    };
    const auto make = [this](const Spec& spec, const std::string& value) {
        DOMAttr* const a = spec.uri < 0
            ? doc->createAttribute(XStr(spec.name.c_str()))
            : doc->createAttributeNS(XStr(spec.uri == 2 ? "" : spec.uri == 0 ? "urn:u" : "urn:v"), XStr(spec.name.c_str()));
        a->setValue(XStr(value.c_str()));
        return a;
    };
    // Renders a map as text, for example "p:a3|urn:u=n5 " for one node. A "-" stands for a null
    // namespace, and a "!" after the value marks a node that is listed but not owned, so lost
    // ownership shows as a difference too.
    const auto shape = [](const DOMNamedNodeMap* m) {
        std::string out;
        for (unsigned long i = 0; i < m->getLength(); ++i) {
            const DOMNode* const n = m->item(i);
            out += narrow(n->getNodeName()) + "|" + (n->getNamespaceURI() ? narrow(n->getNamespaceURI()) : "-") + "="
                + narrow(n->getNodeValue()) + (castToNodeImpl(n)->isOwned() ? "" : "!") + " ";
        }
        return out;
    };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Few local names make many meetings; many make long maps.
        const unsigned int locals = round % 4 == 0 ? 4 : round % 4 == 1 ? 12 : 60;
        // With three prefixes, 4 local names give 12 possible node names and 60 give 180. A
        // prefixed name draws from the two real URIs, while a name without prefix may also draw
        // the empty one, since a prefix needs a namespace.
        const auto spec = [&](const bool namespaced) {
            const unsigned int prefix = pick(3);
            Spec out;
            out.name = std::string(prefixes[prefix]) + (prefix ? ":" : "") + "a" + std::to_string(pick(locals));
            out.uri = namespaced ? static_cast<int>(prefix ? pick(2) : pick(3)) : -1;
            return out;
        };
        // Listed first: namespaced or not, at random, put one by one.
        std::vector<Spec> listed;
        // Between 0 and 29 attributes, so an empty map occurs as well. In rounds divisible by 3 a
        // coin decides for each whether it has a namespace; in the others all have one.
        for (unsigned int n = pick(30); n > 0; --n)
            listed.push_back(spec(round % 3 != 0 || pick(2)));
        std::vector<Spec> added;
        // Every fifth round mixes both kinds within one batch. Otherwise even rounds are all
        // namespaced and odd rounds not at all. The batch size runs from 17 to 66.
        const bool mixed = round % 5 == 0;
        const bool namespaced = round % 2 == 0;
        for (unsigned int n = 17 + pick(50); n > 0; --n)
            added.push_back(spec(mixed ? pick(2) == 0 : namespaced));

        DOMElementImpl* const one = static_cast<DOMElementImpl*>(doc->createElement(XStr("one")));
        DOMElementImpl* const all = static_cast<DOMElementImpl*>(doc->createElement(XStr("all")));
        // Both targets get the same attributes by the same calls, so they start out equal and a
        // later difference must come from the way the batch was put.
        for (DOMElementImpl* const target : { one, all }) {
            for (std::size_t i = 0; i < listed.size(); ++i) {
                DOMAttr* const a = make(listed[i], "l" + std::to_string(i));
                DOMNode* const out = listed[i].uri < 0 ? target->getAttributes()->setNamedItem(a)
                                                       : target->getAttributes()->setNamedItemNS(a);
                // A displaced attribute is detached by now, so it may be released.
                if (out)
                    out->release();
            }
        }
        std::vector<DOMNode*> batch;
        for (std::size_t i = 0; i < added.size(); ++i) {
            DOMAttr* const a = make(added[i], "n" + std::to_string(i));
            DOMNode* const out
                = added[i].uri < 0 ? one->getAttributes()->setNamedItem(a) : one->getAttributes()->setNamedItemNS(a);
            if (out)
                out->release();
            // A twin of the attribute just put, with the same name, URI and value. The value holds
            // the position in the batch, which shows which of several namesakes won.
            batch.push_back(make(added[i], "n" + std::to_string(i)));
        }
        static_cast<DOMAttrMapImpl*>(all->getAttributes())->setNamedItemsByParser(batch.data(), batch.size());
        // Stops at the first round that differs, and the trace above names it.
        ASSERT_EQ(shape(all->getAttributes()), shape(one->getAttributes()));
    }
}

// A remembered order serves a put only when its names come exactly as the
// sorted ones did: every batch, put after the one before it through one
// order, must end as the same batch put one by one.
TEST_F(DOMNamedNodeMapImplTest, ARememberedOrderServesOnlyTheSameNamesInTheSameOrder)
{
    // Declared order is not name order: "n10" sorts before "n2".
    std::vector<std::string> base;
    for (int i = 0; i < 100; ++i)
        base.push_back("n" + std::to_string(i));
    struct Batch {
        const char* what;
        std::vector<std::string> names;
    };
    std::vector<std::string> swapped = base;
    // The same names in two other places: comparing the count or the set of names would not notice
    // this.
    std::swap(swapped[3], swapped[40]);
    std::vector<std::string> other = base;
    // The count stays 100 and one name in the middle differs, so every position has to be
    // compared.
    other[77] = "m77";
    std::vector<std::string> longer = base;
    // The second "n5" replaces the first, so 101 puts leave 100 attributes, and "n5" ends with the
    // value "100" instead of "5".
    longer.push_back("n5");
    std::vector<std::string> reversed(base.rbegin(), base.rend());
    // The first 70 names of base agree with the remembered ones as far as they go, so the length
    // has to count too.
    std::vector<std::string> fewer(base.begin(), base.begin() + 70);
    // The sequence matters, because each batch meets the order left by the one before it. A repeat
    // can use what is remembered, a changed batch must not, and base comes back after changes to
    // show that the order recovers.
    const Batch batches[] = {
        { "first", base },
        { "the same again", base },
        { "two swapped", swapped },
        { "the same as the first", base },
        { "one other name", other },
        { "one name twice", longer },
        { "reversed", reversed },
        { "fewer", fewer },
        { "the first after fewer", base },
    };
    // Lives outside the loop so that it carries over from batch to batch, although each batch goes
    // into a new element.
    DOMNamedNodeMapImpl::NameOrder order(XMLPlatformUtils::fgMemoryManager);
    for (const Batch& batch : batches) {
        SCOPED_TRACE(batch.what);
        DOMElementImpl* const one = static_cast<DOMElementImpl*>(doc->createElement(XStr("one")));
        DOMElementImpl* const all = static_cast<DOMElementImpl*>(doc->createElement(XStr("all")));
        std::vector<DOMNode*> nodes;
        for (std::size_t i = 0; i < batch.names.size(); ++i) {
            // The value is the position in the batch, so that the comparison by value below tells
            // which node won and not merely which name is present.
            const std::string value = std::to_string(i);
            if (DOMNode* const out = one->getAttributes()->setNamedItem(attr(batch.names[i].c_str(), value.c_str())))
                out->release();
            nodes.push_back(attr(batch.names[i].c_str(), value.c_str()));
        }
        static_cast<DOMAttrMapImpl*>(all->getAttributes())->setNamedItemsByParser(nodes.data(), nodes.size(), &order);
        // An assertion because the loop below runs to the length of one map and indexes both;
        // equal names make sure that the lengths agree.
        ASSERT_EQ(names(all->getAttributes()), names(one->getAttributes()));
        for (unsigned long i = 0; i < one->getAttributes()->getLength(); ++i)
            EXPECT_EQ(narrow(all->getAttributes()->item(i)->getNodeValue()),
                narrow(one->getAttributes()->item(i)->getNodeValue()));
    }
}

} // namespace
} // namespace tolvar::test
