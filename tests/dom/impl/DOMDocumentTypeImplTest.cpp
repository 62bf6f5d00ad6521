/*
 * Checks document type nodes made in two ways: by a document, which owns the result, and by the
 * DOMImplementation, whose result has no owner until it is inserted somewhere. Most tests take a
 * type from one of the two builders in the first fixture, change or insert it, then check its
 * owner, parent, strings and three maps (entities, notations, element definitions). A type must be
 * out of any tree when it is released, so tests either release it themselves or leave it to a
 * document. The last test needs no document and has several threads create, change, clone and
 * release ownerless types together.
 */
#include <tolvar/dom/DOMAttr.hpp>
#include <tolvar/dom/DOMElement.hpp>
#include <tolvar/dom/DOMEntity.hpp>
#include <tolvar/dom/DOMImplementation.hpp>
#include <tolvar/dom/DOMNamedNodeMap.hpp>
#include <tolvar/dom/DOMNotation.hpp>
#include <tolvar/dom/impl/DOMAttrImpl.hpp>
#include <tolvar/dom/impl/DOMCasts.hpp>
#include <tolvar/dom/impl/DOMDocumentTypeImpl.hpp>
#include <tolvar/dom/impl/DOMEntityImpl.hpp>
#include <tolvar/dom/impl/DOMNotationImpl.hpp>
#include <tolvar/util/XMLString.hpp>
#include <tolvar/util/XMLUni.hpp>

#include "support/DOMTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tolvar::test {
namespace {

// Adds two builders to the inherited doc and mm. One makes a type with no owner document, the
// other a type owned by doc with one entry in each of its maps.
class DOMDocumentTypeTest : public DocumentFixture {
protected:
    DOMImplementation* impl() { return DOMImplementation::getImplementation(); }

    // The result has no owner document, so the caller must release it or insert it into a
    // document. The default ids are the values several tests compare against later. Inside this
    // class the name hides the C library function free.
    DOMDocumentTypeImpl* free(const char* name, const char* publicId = "pub", const char* systemId = "sys")
    {
        return static_cast<DOMDocumentTypeImpl*>(impl()->createDocumentType(XStr(name), XStr(publicId),
            XStr(systemId)));
    }

    // A document type of doc with an entity, a notation and an element
    // definition holding one default attribute.
    DOMDocumentTypeImpl* populated()
    {
        // All the parts are made by doc as well, because a map refuses a node whose document is
        // not its own. The type itself is not inserted, so each test decides whether to append it
        // or release it.
        DOMDocumentTypeImpl* const doctype = static_cast<DOMDocumentTypeImpl*>(
            doc->createDocumentType(XStr("r"), XStr("pub"), XStr("sys")));
        DOMEntityImpl* const entity = static_cast<DOMEntityImpl*>(doc->createEntity(XStr("ent")));
        entity->setSystemId(XStr("ent.xml"));
        doctype->getEntities()->setNamedItem(entity);
        DOMNotationImpl* const notation = static_cast<DOMNotationImpl*>(doc->createNotation(XStr("gif")));
        notation->setPublicId(XStr("image/gif"));
        doctype->getNotations()->setNamedItem(notation);
        DOMElement* const definition = doc->createElement(XStr("a"));
        DOMAttr* const dflt = doc->createAttribute(XStr("x"));
        dflt->setValue(XStr("1"));
        // Setting a value marks an attribute as specified, so the flag is cleared after setValue.
        // With the two steps swapped, x would no longer count as a default.
        static_cast<DOMAttrImpl*>(dflt)->setSpecified(false);
        definition->setAttributeNode(dflt);
        // The definition is filed under its node name. With this type in doc, a later
        // createElement for "a" finds it and copies x="1" onto the new element.
        doctype->getElements()->setNamedItem(definition);
        return doctype;
    }
};

// Which names the two makers take, and what each refuses.
TEST_F(DOMDocumentTypeTest, QualifiedNamesAreCheckedByBothMakers)
{
    // The prefix alone is 5000 characters, so longName has 5002 and longBadLocal 5003. These
    // strings must outlive the case table, which holds only a pointer into longName.
    const std::u16string longPrefix(5000, u'p');
    const std::u16string longName = longPrefix + u":a";
    const std::u16string longBadLocal = longPrefix + u":1a";
    // Two kinds of refusal are kept apart. "1a" is not an XML name at all and gives
    // INVALID_CHARACTER_ERR, while "p:1a" is a legal XML name whose local part starts with a
    // digit, so it gives NAMESPACE_ERR. Empty parts around a colon, or a second colon, are
    // namespace errors too.
    const struct {
        const char16_t* name;
        int code; // 0: made
    } cases[] = {
        { u"a", 0 },
        { u"p:a", 0 },
        { u"a.b-c", 0 },
        { longName.c_str(), 0 },
        { u"a:b:c", DOMException::NAMESPACE_ERR },
        { u":a", DOMException::NAMESPACE_ERR },
        { u"a:", DOMException::NAMESPACE_ERR },
        { u"p:1a", DOMException::NAMESPACE_ERR },
        { u"1a", DOMException::INVALID_CHARACTER_ERR },
        { u"a b", DOMException::INVALID_CHARACTER_ERR },
        { u"", DOMException::INVALID_CHARACTER_ERR },
    };
    // Eleven names go through two makers, which gives 22 attempts: 8 must yield a type and 14 must
    // throw.
    for (const auto& c : cases) {
        const XStr name(c.name);
        for (const bool byDocument : { true, false }) {
            // Declared outside the lambda so that the same call can run either under throwsDOM or
            // directly, with its result still readable afterwards.
            DOMDocumentType* made = nullptr;
            const auto make = [&] {
                made = byDocument ? doc->createDocumentType(name, XStr("pub"), XStr("sys"))
                                  : impl()->createDocumentType(name, XStr("pub"), XStr("sys"));
            };
            // Cuts the name to twelve characters so that a failure on the 5002-character case
            // stays readable.
            const std::string what = narrow(name).substr(0, 12) + (byDocument ? " by a document" : " by the implementation");
            if (c.code) {
                EXPECT_TRUE(throwsDOM(make, static_cast<DOMException::ExceptionCode>(c.code))) << what;
                continue;
            }
            make();
            ASSERT_NE(made, nullptr) << what;
            EXPECT_EQ(u16(made->getName()), c.name) << what;
            EXPECT_EQ(u16(made->getNodeName()), c.name) << what;
            EXPECT_EQ(made->getNodeType(), DOMNode::DOCUMENT_TYPE_NODE);
            EXPECT_EQ(u16(made->getPublicId()), u"pub") << what;
            EXPECT_EQ(u16(made->getSystemId()), u"sys") << what;
            EXPECT_EQ(made->getInternalSubset(), nullptr);
            // This is the one visible difference between the makers' results: doc's type already
            // has an owner, the implementation's has none.
            EXPECT_EQ(made->getOwnerDocument(), byDocument ? doc : nullptr) << what;
            made->release();
        }
    }
    // A prefix past the stack buffer is still split off right.
    for (const bool byDocument : { true, false }) {
        // The whole string is a legal XML name, so the error can only come from looking at "1a"
        // after the colon at index 5000. The null ids play no part in the refusal.
        EXPECT_TRUE(throwsDOM(
            [&] {
                const XStr name(longBadLocal.c_str());
                byDocument ? doc->createDocumentType(name, 0, 0) : impl()->createDocumentType(name, 0, 0);
            },
            DOMException::NAMESPACE_ERR));
    }
    // A null name is refused with the same code as an empty one, by both makers and also when the
    // name is the only argument.
    EXPECT_TRUE(throwsDOM([&] { impl()->createDocumentType(0, 0, 0); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->createDocumentType(0, 0, 0); }, DOMException::INVALID_CHARACTER_ERR));
    EXPECT_TRUE(throwsDOM([&] { doc->createDocumentType(0); }, DOMException::INVALID_CHARACTER_ERR));
}

TEST_F(DOMDocumentTypeTest, AnImplementationMadeTypeIsAdoptedByTheDocumentItJoins)
{
    DOMDocumentTypeImpl* const doctype = free("p:r", "-//P//EN", "r.dtd");
    doctype->setInternalSubset(XStr("<!ELEMENT r ANY>"));
    // Kept for its address, not its text: once the type has joined doc, getName() must return a
    // different pointer to equal text.
    const XMLCh* const oldName = doctype->getName();
    EXPECT_EQ(doctype->getOwnerDocument(), nullptr);
    EXPECT_EQ(doctype->getParentNode(), nullptr);
    // Its maps belong to no document, so nothing goes in them yet.
    EXPECT_TRUE(throwsDOM([&] { doctype->getEntities()->setNamedItem(doc->createEntity(XStr("e"))); },
        DOMException::WRONG_DOCUMENT_ERR));

    // The root goes in first so that insertBefore has a reference child and the type's place ahead
    // of it can be checked.
    DOMElement* const root = doc->createElement(XStr("r"));
    doc->appendChild(root);
    // Insertion is what adopts the type. Owner, parent and getDoctype() all change with this one
    // call, and the strings keep their text.
    doc->insertBefore(doctype, root);
    EXPECT_EQ(doctype->getOwnerDocument(), doc);
    EXPECT_EQ(doctype->getParentNode(), doc);
    EXPECT_EQ(doc->getDoctype(), doctype);
    EXPECT_EQ(doc->getFirstChild(), doctype);
    EXPECT_EQ(u16(doctype->getName()), u"p:r");
    EXPECT_NE(doctype->getName(), oldName) << "the name is now the document's";
    // EXPECT_EQ compares the two pointers here, not the characters, so it passes only if the name
    // is the very string held in doc's pool.
    EXPECT_EQ(doctype->getName(), doc->getPooledString(XStr("p:r")));
    EXPECT_EQ(u16(doctype->getPublicId()), u"-//P//EN");
    EXPECT_EQ(u16(doctype->getSystemId()), u"r.dtd");
    EXPECT_EQ(u16(doctype->getInternalSubset()), u"<!ELEMENT r ANY>");

    // Its maps are the document's now.
    DOMEntity* const entity = doc->createEntity(XStr("e"));
    // The same kind of call threw WRONG_DOCUMENT_ERR before the insertion; what has changed since
    // is the owner of the type and its maps.
    doctype->getEntities()->setNamedItem(entity);
    EXPECT_EQ(doctype->getEntities()->getNamedItem(XStr("e")), entity);

    // One document type per document; another document's is refused.
    EXPECT_TRUE(throwsDOM([&] { doc->appendChild(doc->createDocumentType(XStr("s"))); },
        DOMException::HIERARCHY_REQUEST_ERR));
    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    DOMDocumentType* const foreign = other->createDocumentType(XStr("f"));
    // doc's own type is taken out first, so that foreign cannot be refused merely because doc
    // already has one.
    doc->removeChild(doctype);
    EXPECT_TRUE(throwsDOM([&] { doc->setDocumentType(foreign); }, DOMException::WRONG_DOCUMENT_ERR));
    EXPECT_EQ(doc->getDoctype(), nullptr);
    // setDocumentType is a second way in: a type that was removed earlier can be put back with it.
    doc->setDocumentType(doctype);
    EXPECT_EQ(doc->getDoctype(), doctype);
    doc->setDocumentType(0);
    // foreign belongs to this document, so it is released only after the last use of foreign.
    other->release();
}

// A refused insertion leaves a type of no document as it was.
TEST_F(DOMDocumentTypeTest, ARefusedInsertionDoesNotAdoptTheType)
{
    DOMDocumentTypeImpl* const doctype = free("r");
    // This element is never put in the tree, so it is not a child of doc and cannot serve as the
    // reference node.
    DOMElement* const elsewhere = doc->createElement(XStr("x"));
    EXPECT_TRUE(throwsDOM([&] { doc->insertBefore(doctype, elsewhere); }, DOMException::NOT_FOUND_ERR));
    EXPECT_EQ(doctype->getOwnerDocument(), nullptr);
    // doc is read-only for this single call and made writable again straight after, so the refusal
    // has one cause and the later steps meet a normal document.
    castToNodeImpl(doc)->setReadOnly(true, false);
    EXPECT_TRUE(throwsDOM([&] { doc->appendChild(doctype); }, DOMException::NO_MODIFICATION_ALLOWED_ERR));
    castToNodeImpl(doc)->setReadOnly(false, false);
    EXPECT_EQ(doctype->getOwnerDocument(), nullptr);
    EXPECT_EQ(doc->getDoctype(), nullptr);
    // Nothing adopted the type, so it is still the test's to release.
    doctype->release();
}

// A node sits in one place at a time: one held by another map or by a tree
// is refused by a document type's maps.
TEST_F(DOMDocumentTypeTest, ItsMapsRefuseANodeThatSitsElsewhere)
{
    DOMDocumentTypeImpl* const mine = populated();
    // Made by the same document as mine, so the refusals below cannot stem from a difference of
    // document.
    DOMDocumentTypeImpl* const theirs = static_cast<DOMDocumentTypeImpl*>(doc->createDocumentType(XStr("s")));
    EXPECT_TRUE(throwsDOM([&] { theirs->getEntities()->setNamedItem(mine->getEntities()->item(0)); },
        DOMException::INUSE_ATTRIBUTE_ERR));
    // Here the holder is the tree instead of a map, and the error code is the same.
    DOMElement* const root = addDocumentElement(u"a");
    EXPECT_TRUE(throwsDOM([&] { theirs->getElements()->setNamedItem(root); }, DOMException::INUSE_ATTRIBUTE_ERR));
    // A refused node must not be half stored: both maps are still empty.
    EXPECT_EQ(theirs->getEntities()->getLength(), 0u);
    EXPECT_EQ(theirs->getElements()->getLength(), 0u);
    // Taken out of its map, it may go in another.
    DOMNode* const entity = mine->getEntities()->removeNamedItem(XStr("ent"));
    // removeNamedItem hands the node back without an owner, which is why the same entity that was
    // refused above is now accepted.
    theirs->getEntities()->setNamedItem(entity);
    EXPECT_EQ(theirs->getEntities()->getNamedItem(XStr("ent")), entity);
    theirs->release();
    mine->release();
}

TEST_F(DOMDocumentTypeTest, ANullPublicIdIsIgnoredWhileTheOtherSettersStoreNull)
{
    // Both makers are tried because their types keep strings in different places: the document's
    // own, or the store shared by types of no document.
    for (const bool byDocument : { true, false }) {
        DOMDocumentTypeImpl* const doctype = byDocument
            ? static_cast<DOMDocumentTypeImpl*>(doc->createDocumentType(XStr("r"), XStr("pub"), XStr("sys")))
            : free("r");
        // A new type has a null subset, so it gets a value first; otherwise setting null below
        // would show nothing.
        doctype->setInternalSubset(XStr("subset"));
        doctype->setPublicId(0);
        EXPECT_EQ(u16(doctype->getPublicId()), u"pub") << byDocument;
        doctype->setSystemId(0);
        EXPECT_EQ(doctype->getSystemId(), nullptr) << byDocument;
        doctype->setInternalSubset(0);
        EXPECT_EQ(doctype->getInternalSubset(), nullptr) << byDocument;
        // Ignoring null does not freeze the public id: a real value still replaces "pub", and the
        // system id can be set again after having been null.
        doctype->setPublicId(XStr("other"));
        doctype->setSystemId(XStr("other.dtd"));
        EXPECT_EQ(u16(doctype->getPublicId()), u"other");
        EXPECT_EQ(u16(doctype->getSystemId()), u"other.dtd");
        doctype->release();
    }
}

// A clone, shallow or deep, has clones of every entity, notation and element
// definition in maps of its own, and equals its source.
TEST_F(DOMDocumentTypeTest, EveryCloneCopiesTheMaps)
{
    DOMDocumentTypeImpl* const doctype = populated();
    RecordingUserDataHandler handler;
    // The handler's address doubles as the user data, because the DOM takes null data as a request
    // to remove the entry.
    doctype->setUserData(XStr("k"), &handler, &handler);
    for (const bool deep : { false, true }) {
        DOMDocumentTypeImpl* const clone = static_cast<DOMDocumentTypeImpl*>(doctype->cloneNode(deep));
        EXPECT_EQ(clone->getOwnerDocument(), doc);
        EXPECT_EQ(clone->getParentNode(), nullptr);
        EXPECT_EQ(u16(clone->getName()), u"r");
        EXPECT_EQ(u16(clone->getPublicId()), u"pub");
        EXPECT_EQ(u16(clone->getSystemId()), u"sys");

        // Pairs each source map with its copy so that one loop can run the same checks on all
        // three. The names are those given in populated().
        const struct {
            DOMNamedNodeMap* source;
            DOMNamedNodeMap* copy;
            const char16_t* name;
        } maps[] = {
            { doctype->getEntities(), clone->getEntities(), u"ent" },
            { doctype->getNotations(), clone->getNotations(), u"gif" },
            { doctype->getElements(), clone->getElements(), u"a" },
        };
        for (const auto& m : maps) {
            EXPECT_NE(m.copy, m.source) << deep;
            ASSERT_EQ(m.copy->getLength(), 1u) << deep;
            DOMNode* const copied = m.copy->item(0);
            EXPECT_NE(copied, m.source->item(0));
            EXPECT_EQ(u16(copied->getNodeName()), m.name);
            // fOwnerNode must lead to the clone. A node merely shared with the source's map would
            // still point at doctype.
            EXPECT_EQ(castToNodeImpl(copied)->fOwnerNode, clone) << "owned by the clone's map";
            EXPECT_TRUE(copied->isEqualNode(m.source->item(0)));
        }
        // The default attribute travels with its element definition, even in a shallow clone.
        EXPECT_EQ(u16(static_cast<DOMElement*>(clone->getElements()->item(0))->getAttribute(XStr("x"))), u"1");
        EXPECT_TRUE(clone->isEqualNode(doctype));
        EXPECT_TRUE(doctype->isEqualNode(clone));
        // Guards back(), which is undefined on an empty list. The list carries over from the
        // shallow round to the deep one, so the newest entry is the one checked.
        ASSERT_FALSE(handler.calls.empty());
        EXPECT_EQ(handler.calls.back().operation, DOMUserDataHandler::NODE_CLONED);
        EXPECT_EQ(handler.calls.back().src, doctype);
        EXPECT_EQ(handler.calls.back().dst, clone);
        clone->release();
    }
    doctype->release();
}

TEST_F(DOMDocumentTypeTest, ACloneOfATypeOfNoDocumentStaysInTheSharedStore)
{
    DOMDocumentTypeImpl* const doctype = free("r");
    DOMNode* const clone = doctype->cloneNode(true);
    EXPECT_EQ(clone->getOwnerDocument(), nullptr);
    EXPECT_TRUE(clone->isEqualNode(doctype));
    // Not made on the heap, so not deleted alone; it goes with the store.
    EXPECT_TRUE(throwsDOM([&] { clone->release(); }, DOMException::INVALID_ACCESS_ERR));
    // It can still join a document.
    doc->appendChild(clone);
    // A clone is adopted on insertion just like the type it was copied from.
    EXPECT_EQ(clone->getOwnerDocument(), doc);
    doctype->release();
}

TEST_F(DOMDocumentTypeTest, EqualityLooksAtIdsSubsetsEntitiesAndNotationsButNotElementDefinitions)
{
    DOMDocumentTypeImpl* const mine = populated();
    // The two start out equal. Each step below changes one thing, compares, and mostly undoes it,
    // so that every inequality has a single cause.
    DOMDocumentTypeImpl* const theirs = static_cast<DOMDocumentTypeImpl*>(mine->cloneNode(false));
    // theirs now has two element definitions against one in mine.
    theirs->getElements()->setNamedItem(doc->createElement(XStr("other")));
    EXPECT_TRUE(mine->isEqualNode(theirs)) << "element definitions are not compared";

    theirs->setPublicId(XStr("changed"));
    EXPECT_FALSE(mine->isEqualNode(theirs));
    theirs->setPublicId(XStr("pub"));
    theirs->setInternalSubset(XStr("subset"));
    EXPECT_FALSE(mine->isEqualNode(theirs)) << "one subset against none";
    theirs->setInternalSubset(0);
    EXPECT_TRUE(mine->isEqualNode(theirs));

    // Swapping "ent" for "other" keeps the count at one, so comparing lengths is not enough:
    // entities have to be matched by name.
    theirs->getEntities()->removeNamedItem(XStr("ent"));
    theirs->getEntities()->setNamedItem(doc->createEntity(XStr("other")));
    EXPECT_FALSE(mine->isEqualNode(theirs)) << "no namesake entity";
    theirs->getEntities()->removeNamedItem(XStr("other"));
    // mine's entity is cloned because a node already held by one map cannot enter another.
    theirs->getEntities()->setNamedItem(mine->getEntities()->item(0)->cloneNode(true));
    EXPECT_TRUE(mine->isEqualNode(theirs));
    theirs->getNotations()->setNamedItem(doc->createNotation(XStr("png")));
    EXPECT_FALSE(mine->isEqualNode(theirs)) << "another notation";
    theirs->release();
    mine->release();
}

TEST_F(DOMDocumentTypeTest, ReadOnlyReachesEntitiesAndNotationsButNotElementDefinitions)
{
    DOMDocumentTypeImpl* const doctype = populated();
    // The flag reaches the entries of two maps although the second argument is false.
    doctype->setReadOnly(true, false);
    EXPECT_TRUE(castToNodeImpl(doctype)->isReadOnly());
    EXPECT_TRUE(castToNodeImpl(doctype->getEntities()->item(0))->isReadOnly());
    EXPECT_TRUE(castToNodeImpl(doctype->getNotations()->item(0))->isReadOnly());
    EXPECT_FALSE(castToNodeImpl(doctype->getElements()->item(0))->isReadOnly());
    EXPECT_TRUE(throwsDOM([&] { doctype->getNotations()->setNamedItem(doc->createNotation(XStr("n2"))); },
        DOMException::NO_MODIFICATION_ALLOWED_ERR));
    // Clearing the flag travels the same way, and the insertion just refused then works, giving
    // "gif" and "n2".
    doctype->setReadOnly(false, true);
    EXPECT_FALSE(castToNodeImpl(doctype->getNotations()->item(0))->isReadOnly());
    doctype->getNotations()->setNamedItem(doc->createNotation(XStr("n2")));
    EXPECT_EQ(doctype->getNotations()->getLength(), 2u);
    doctype->release();
}

TEST_F(DOMDocumentTypeTest, ReleaseDeletesAFreeHeapTypeAndRefusesOneInADocument)
{
    // A free implementation-made type is deleted by its release; the
    // address sanitizer's leak check sees one that is not.
    free("a")->release();

    DOMDocumentTypeImpl* const joined = free("b");
    doc->appendChild(joined);
    EXPECT_TRUE(throwsDOM([&] { joined->release(); }, DOMException::INVALID_ACCESS_ERR));
    // Being in a tree is what blocks release, so taking the type out is enough to make the next
    // call succeed.
    doc->removeChild(joined);
    joined->release();

    // One that a document made is parked, and serves the next.
    RecordingUserDataHandler handler;
    DOMDocumentType* const made = doc->createDocumentType(XStr("c"));
    made->setUserData(XStr("k"), &handler, &handler);
    made->release();
    // The release reports NODE_DELETED once, even though the node's memory is kept for reuse.
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].operation, DOMUserDataHandler::NODE_DELETED);
    // made is compared only as an address here: the type named "d" takes over the storage that "c"
    // gave up.
    EXPECT_EQ(doc->createDocumentType(XStr("d")), made);

    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    other->appendChild(other->createDocumentType(XStr("f")));
    EXPECT_TRUE(throwsDOM([&] { other->getDoctype()->release(); }, DOMException::INVALID_ACCESS_ERR));
    // The type is still in this document's tree and goes with it, so it has no release of its own.
    other->release();
}

TEST_F(DOMDocumentTypeTest, AHeapTypeInADocumentGoesWithTheDocument)
{
    DOMImplementation* const implementation = impl();
    // The new document takes over the type passed in, so the test keeps no pointer to it and must
    // not release it.
    DOMDocument* const owner = implementation->createDocument(0, XStr("r"), free("r"), &mm);
    ASSERT_NE(owner->getDoctype(), nullptr);
    EXPECT_EQ(owner->getDoctype()->getOwnerDocument(), owner);
    // The type comes before the root element, as a document requires.
    EXPECT_EQ(owner->getFirstChild(), owner->getDoctype());
    EXPECT_EQ(owner->getLastChild(), owner->getDocumentElement());
    owner->release();
}

// A refused document leaves the type it was given as it was: free,
// readable and releasable.
TEST_F(DOMDocumentTypeTest, ARefusedCreateDocumentLeavesItsTypeFree)
{
    // The rows cover a name that starts with a digit, a URI without a name, a prefix without a
    // URI, and a name with two colons.
    const struct {
        const char* uri;
        const char* name;
        DOMException::ExceptionCode code;
    } cases[] = {
        { nullptr, "1a", DOMException::INVALID_CHARACTER_ERR },
        { "urn:u", nullptr, DOMException::NAMESPACE_ERR },
        { nullptr, "p:r", DOMException::NAMESPACE_ERR },
        { "urn:u", "a:b:c", DOMException::NAMESPACE_ERR },
    };
    for (const auto& c : cases) {
        DOMDocumentTypeImpl* const doctype = free("r", "pub", "sys");
        // XStr is built from a real string in each case; the call below looks at the row again and
        // passes nullptr where the row has null.
        const XStr uri(c.uri ? c.uri : "");
        const XStr name(c.name ? c.name : "");
        EXPECT_TRUE(throwsDOM([&] { impl()->createDocument(c.uri ? uri.get() : nullptr,
                                     c.name ? name.get() : nullptr, doctype, &mm); },
            c.code))
            << (c.name ? c.name : "(null)");
        EXPECT_EQ(doctype->getOwnerDocument(), nullptr);
        EXPECT_EQ(doctype->getParentNode(), nullptr);
        EXPECT_EQ(u16(doctype->getName()), u"r");
        EXPECT_EQ(u16(doctype->getPublicId()), u"pub");
        EXPECT_EQ(u16(doctype->getSystemId()), u"sys");
        // Each round makes and releases its own type, so one that had been adopted by the failed
        // call would make this release throw.
        doctype->release();
    }

    // Another document's type: refused before anything is adopted.
    DOMDocumentType* const foreign = doc->createDocumentType(XStr("f"));
    EXPECT_TRUE(throwsDOM([&] { impl()->createDocument(0, XStr("r"), foreign, &mm); },
        DOMException::WRONG_DOCUMENT_ERR));
    EXPECT_EQ(foreign->getParentNode(), nullptr);
    EXPECT_EQ(foreign->getOwnerDocument(), doc);
}

TEST_F(DOMDocumentTypeTest, ImportRefusesATypeButADocumentCloneCopiesIt)
{
    DOMDocumentTypeImpl* const doctype = populated();
    // Set so that the null subset of the copy further down means it was dropped, not that there
    // was none to copy.
    doctype->setInternalSubset(XStr("<!ENTITY ent SYSTEM 'ent.xml'>"));
    doc->appendChild(doctype);
    addDocumentElement(u"r");

    DOMDocumentImpl* const other = new (&mm) DOMDocumentImpl(&mm);
    // The deep flag makes no difference: a document type cannot be imported either way.
    EXPECT_TRUE(throwsDOM([&] { other->importNode(doctype, true); }, DOMException::NOT_SUPPORTED_ERR));
    EXPECT_TRUE(throwsDOM([&] { other->importNode(doctype, false); }, DOMException::NOT_SUPPORTED_ERR));
    other->release();

    // Copying the document takes the type along by another route than cloneNode on the type
    // itself, and with another result: the subset and the element definitions are left out.
    DOMDocument* const clone = static_cast<DOMDocument*>(doc->cloneNode(true));
    DOMDocumentType* const copied = clone->getDoctype();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getOwnerDocument(), clone);
    EXPECT_EQ(clone->getFirstChild(), copied);
    EXPECT_EQ(u16(copied->getName()), u"r");
    EXPECT_EQ(u16(copied->getPublicId()), u"pub");
    EXPECT_EQ(u16(copied->getSystemId()), u"sys");
    EXPECT_EQ(copied->getInternalSubset(), nullptr) << "the subset stays behind";
    ASSERT_EQ(copied->getEntities()->getLength(), 1u);
    EXPECT_EQ(u16(static_cast<DOMEntity*>(copied->getEntities()->item(0))->getSystemId()), u"ent.xml");
    // The copied entries must belong to the new document as well, not just the type that holds
    // them.
    EXPECT_EQ(copied->getEntities()->item(0)->getOwnerDocument(), clone);
    ASSERT_EQ(copied->getNotations()->getLength(), 1u);
    EXPECT_EQ(u16(static_cast<DOMNotation*>(copied->getNotations()->item(0))->getPublicId()), u"image/gif");
    EXPECT_EQ(static_cast<DOMDocumentTypeImpl*>(copied)->getElements()->getLength(), 0u)
        << "element definitions stay behind";
    EXPECT_EQ(u16(clone->getDocumentElement()->getNodeName()), u"r");
    clone->release();
}

TEST_F(DOMDocumentTypeTest, AnElementMadeAfterTheTypeDeclaresDefaultsCarriesThemUnspecified)
{
    // Made while doc has no type, so there is no definition to take x from; joining a type later
    // does not add it to existing elements.
    DOMElement* const before = doc->createElement(XStr("a"));
    doc->appendChild(populated());
    // The definition of "a" is looked up at creation, and this element gets its own attribute,
    // with itself as owner element.
    DOMElement* const after = doc->createElement(XStr("a"));
    DOMAttr* const dflt = after->getAttributeNode(XStr("x"));
    ASSERT_NE(dflt, nullptr);
    EXPECT_FALSE(dflt->getSpecified());
    EXPECT_EQ(u16(dflt->getValue()), u"1");
    EXPECT_EQ(dflt->getOwnerElement(), after);
    EXPECT_FALSE(before->hasAttribute(XStr("x")));
    // Defaults go by element name: "b" has no definition and gets nothing.
    EXPECT_FALSE(doc->createElement(XStr("b"))->hasAttribute(XStr("x")));

    // A removed default comes back unspecified; a set value is specified.
    after->setAttribute(XStr("x"), XStr("2"));
    EXPECT_TRUE(after->getAttributeNode(XStr("x"))->getSpecified());
    after->removeAttribute(XStr("x"));
    // The explicit "2" is gone, and removal has put "1" back from the definition. The null check
    // stops the test before the pointer is used.
    ASSERT_NE(after->getAttributeNode(XStr("x")), nullptr);
    EXPECT_FALSE(after->getAttributeNode(XStr("x"))->getSpecified());
    EXPECT_EQ(u16(after->getAttribute(XStr("x"))), u"1");
}

} // namespace
} // namespace tolvar::test

namespace tolvar::test {
namespace {

// Sets up the library without a document, since types with no owner need none.
class DOMSharedDoctypeStoreTest : public LibraryFixture {};

// Document types of no document keep their strings and maps in one store
// that every thread shares; eight threads making them at once each read
// back what they made.
TEST_F(DOMSharedDoctypeStoreTest, EightThreadsMakeTypesOfNoDocumentAtOnce)
{
    // Eight threads with 10000 types each make 80000 types, all drawing on the one store.
    constexpr int kThreads = 8;
    constexpr int kPerThread = 10000;
    DOMImplementation* const impl = DOMImplementation::getImplementation();
    // Each thread appends only to its own string and the vector is never resized, so no lock is
    // needed. The assertions wait for the main thread.
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while threads are starting; the rest
        // is captured by reference and outlives them, thanks to the joins below.
        threads.emplace_back([&, t] {
            std::vector<DOMDocumentType*> made;
            made.reserve(kPerThread);
            // Builds a text that no other thread or index uses, such as "n3_42" for thread 3 and
            // index 42, so a string mixed up between threads shows. The XStr is a temporary, so
            // the type must hold its own copy by the time it is read back.
            const auto text = [t](const char* what, int i) {
                return XStr((std::string(what) + std::to_string(t) + "_" + std::to_string(i)).c_str());
            };
            for (int i = 0; i < kPerThread; ++i)
                made.push_back(impl->createDocumentType(text("n", i), text("p", i), text("s", i)));
            // Setters and clones use the store too.
            for (int i = 0; i < kPerThread; i += 100) {
                // Every hundredth type gets a new system id, which makes 100 setter calls and 100
                // clones per thread. The clones are not released, because they live in the shared
                // store and refuse it.
                static_cast<DOMDocumentTypeImpl*>(made[i])->setSystemId(text("t", i));
                if (!made[i]->cloneNode(false)->isEqualNode(made[i]))
                    failures[t] += "clone " + std::to_string(i) + "\n";
            }
            // Reading back starts only after this thread has made all its types, so damage done by
            // later allocations is caught too.
            for (int i = 0; i < kPerThread; ++i) {
                const DOMDocumentType* const doctype = made[i];
                // Must match the step of the loop above: thread 3 expects "t3_200" at index 200
                // but "s3_201" at index 201.
                const bool changed = i % 100 == 0;
                if (!XMLString::equals(doctype->getName(), text("n", i))
                    || !XMLString::equals(doctype->getPublicId(), text("p", i))
                    || !XMLString::equals(doctype->getSystemId(), text(changed ? "t" : "s", i))
                    || doctype->getOwnerDocument())
                    failures[t] += "type " + std::to_string(i) + "\n";
            }
            // Released inside the worker, so that deletions also overlap with the other threads'
            // work.
            for (DOMDocumentType* const doctype : made)
                doctype->release();
        });
    }
    // All threads must have ended before failures is read and before the locals they refer to go
    // out of scope.
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], "") << "thread " << t;
}

} // namespace
} // namespace tolvar::test
